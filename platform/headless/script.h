// The key script of the headless harness.
//
//   # comment to the end of the line
//   <Esc> <Enter> <Space> <Up> <F1> <Ctrl+A> <Alt+X> <KP8> <chr 65> <ext 72> ...   one key each
//   "text"          types each character (\" and \\ inside)
//   [ ... ]         types the keys inside all at once, ahead of the program
//   {wait MS}       the next key comes no sooner than MS ms of virtual time after the previous one
//                   was taken
//   {png FILE}      the next time the program waits for input, the screen is written to FILE
//   {close}         the next time the program waits for input, the user asks to close the program
//                   (as with the window's close button) instead of typing a key
//   {click X Y}     the left button pressed and let go at pixel (X, Y) of the 640 x 200 picture
//   {right-click X Y}         the same with the right button
//   {double-click X Y}        two left clicks, the second making a double click
//   {drag X1 Y1 X2 Y2}        the left button pressed at (X1, Y1), the pointer moved through every
//                   pixel of the straight line to (X2, Y2), and let go there
//                   Each button press, move and release comes when the program waits for input,
//                   as a key does. X is 0..639 and Y 0..199.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace qd {

// A parsed script, kept small: a step takes 8 bytes and a key in a group 2 more, so a script of a
// million keys needs a few megabytes, not the hundreds that a string per key would.
class Script {
public:
    enum class Kind : std::uint8_t { Keys, Wait, Png, Close, Pointer };
    static constexpr std::uint32_t kLongestWaitMs = 4294967295u;
    static constexpr std::size_t kLargestGroup = 65535;

    std::size_t size() const { return steps_.size(); }
    bool empty() const { return steps_.empty(); }
    Kind kind(std::size_t step) const { return steps_[step].kind; }
    // A Keys step typed all at once.
    bool group(std::size_t step) const { return steps_[step].group; }
    // The keys of a Keys step: one, or a whole group; none for the other steps.
    std::vector<KeyString> keys(std::size_t step) const;
    std::uint32_t waitMs(std::size_t step) const { return steps_[step].value; }
    const std::string& file(std::size_t step) const { return files_[steps_[step].value]; }
    PointerEvent pointer(std::size_t step) const;

    // Building one. A key is a KeyString of one character 1..255 or of 0 and a scan code.
    void addKey(const KeyString& key);
    void beginGroup();
    // false when the group is already full.
    bool addToGroup(const KeyString& key);
    void addWait(std::uint32_t ms);
    void addPng(std::string file);
    void addClose();
    // x 0..639, y 0..199.
    void addPointer(const PointerEvent& event);
    // Gives back the room the vectors grew into.
    void shrink();
    // The memory the script holds, in bytes.
    std::size_t bytes() const;

private:
    struct Step {
        Kind kind = Kind::Keys;
        bool group = false;
        std::uint16_t count = 0;  // keys of a group
        // The key, the group's first key, the wait, the file's index or the pointer event.
        std::uint32_t value = 0;
    };
    static_assert(sizeof(Step) == 8);

    std::vector<Step> steps_;
    std::vector<std::uint16_t> groupKeys_;
    std::vector<std::string> files_;
};

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ScriptError naming the line of the first mistake.
Script parseScript(std::string_view text);

// The KeyString of a key name without its angle brackets ("Esc", "Ctrl+A", "chr 65"), or throws.
KeyString keyByName(std::string_view name);

// The text as a message shows it: a NUL, another control character or a byte above 127 as \x00.
std::string escapedText(std::string_view text);

}  // namespace qd
