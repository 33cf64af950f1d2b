// The keyboard as the program sees it: KeyStrings from a bounded type-ahead buffer, function-key
// settings, polling and waiting.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace qd {

class Screen;
class MusicPlayer;

// One entry of the buffer: a keystroke, or the pointer.
struct Input {
    KeyString key;
    std::optional<PointerEvent> pointer;

    bool none() const { return key.empty() && !pointer; }
};

class Keyboard : public KeySink {
public:
    // Keystrokes the buffer holds, as on the machine the program was made for.
    static constexpr std::size_t kBufferSize = 15;
    // Pointer events it holds besides; moves in a row are one.
    static constexpr std::size_t kPointerBufferSize = 64;
    static constexpr int kSoftKeyCount = 10;
    static constexpr std::size_t kSoftKeyLength = 15;

    Keyboard(KeySource& source, const Screen& screen, const MusicPlayer& music);

    // The next keystroke; pointer events before it are taken and dropped, as a screen that only
    // knows keys drops them.
    KeyString pollKey();
    // As pollKey, for the screens that point too: the next keystroke or pointer event.
    Input pollInput();
    // Waits for a keystroke and returns its first character (the scan code of an extended key is
    // dropped).
    int waitKey();
    // Waits until a key is pressed without taking it. A button press or a turn of the wheel ends
    // the wait too; pointer moves and releases are dropped.
    void waitKeyPress();
    void flushKeyboard();
    // A close request of the window or a signal since the last call (see KeySource).
    bool takeCloseRequest() { return source_.takeCloseRequest(); }
    // No keystroke waiting in the buffer, and the user has stopped for now (see KeySource).
    bool quiet() { return buffer_.empty() && source_.quiet(); }
    // Key 1..10 is F1..F10; text of at most 15 characters.
    void setSoftKey(int key, const std::string& text);

    // KeySink
    void typed(const KeyString& key) override;
    void pointed(const PointerEvent& event) override;
    bool bufferEmpty() const override { return buffer_.empty(); }

private:
    enum class LastCall { None, Poll, Other };
    void collect(bool blocking);
    void push(const KeyString& key);
    Input take();
    // Takes and drops the pointer events at the front of the buffer that keep is false for.
    void dropPointer(bool (*keep)(const PointerEvent&));

    KeySource& source_;
    const Screen& screen_;
    const MusicPlayer& music_;
    std::deque<Input> buffer_;
    std::size_t keysBuffered_ = 0;
    std::array<std::string, kSoftKeyCount> softKeys_;
    LastCall lastCall_ = LastCall::None;
    std::uint64_t frameVersionAtLastCall_ = 0;
    std::uint64_t musicAtLastCall_ = 0;
    bool lastPollFollowedMusic_ = false;
};

}  // namespace qd
