#include "screen/keyboard.h"

#include "platform/key_codes.h"
#include "screen/music.h"
#include "screen/screen.h"

namespace qd {

Keyboard::Keyboard(KeySource& source, const Screen& screen, const MusicPlayer& music)
    : source_(source), screen_(screen), music_(music) {}

void Keyboard::collect(bool blocking) {
    const bool musicSinceLastCall = music_.playCount() != musicAtLastCall_;
    const bool idlePoll =
        lastCall_ == LastCall::Poll && screen_.frameVersion() == frameVersionAtLastCall_;
    // Two key checks in a row between the same pieces of music are both key checks of the tune.
    const bool afterMusic = musicSinceLastCall || (idlePoll && lastPollFollowedMusic_);
    lastPollFollowedMusic_ = !blocking && musicSinceLastCall;
    KeyRequest request;
    request.blocking = blocking;
    request.afterMusic = afterMusic;
    // With input still in the buffer the program is not waiting: it takes that first (a pointer
    // move or an ignored key draws nothing, and what came with it must not wait for more).
    request.waiting = blocking || ((idlePoll || afterMusic) && buffer_.empty());
    source_.collect(request, *this);
}

namespace {

bool keepNothing(const PointerEvent&) {
    return false;
}

// What ends a wait for a key press: a button going down or the wheel.
bool isPress(const PointerEvent& event) {
    return event.kind != PointerEvent::Kind::Move && event.kind != PointerEvent::Kind::Release;
}

}  // namespace

Input Keyboard::take() {
    Input input = buffer_.front();
    buffer_.pop_front();
    if (!input.pointer) --keysBuffered_;
    source_.keyTaken();
    return input;
}

void Keyboard::dropPointer(bool (*keep)(const PointerEvent&)) {
    while (!buffer_.empty() && buffer_.front().pointer && !keep(*buffer_.front().pointer)) take();
}

Input Keyboard::pollInput() {
    collect(false);
    lastCall_ = LastCall::Poll;
    frameVersionAtLastCall_ = screen_.frameVersion();
    musicAtLastCall_ = music_.playCount();
    if (buffer_.empty()) return {};
    return take();
}

KeyString Keyboard::pollKey() {
    collect(false);
    lastCall_ = LastCall::Poll;
    frameVersionAtLastCall_ = screen_.frameVersion();
    musicAtLastCall_ = music_.playCount();
    dropPointer(keepNothing);
    if (buffer_.empty()) return {};
    return take().key;
}

int Keyboard::waitKey() {
    for (dropPointer(keepNothing); buffer_.empty(); dropPointer(keepNothing)) collect(true);
    lastCall_ = LastCall::Other;
    musicAtLastCall_ = music_.playCount();
    return static_cast<unsigned char>(take().key[0]);
}

void Keyboard::waitKeyPress() {
    for (dropPointer(isPress); buffer_.empty(); dropPointer(isPress)) collect(true);
    lastCall_ = LastCall::Other;
    musicAtLastCall_ = music_.playCount();
}

void Keyboard::flushKeyboard() {
    // Keys the machine has already received count as typed ahead and are dropped too.
    source_.collect(KeyRequest{}, *this);
    buffer_.clear();
    keysBuffered_ = 0;
    lastCall_ = LastCall::Other;
    musicAtLastCall_ = music_.playCount();
}

void Keyboard::setSoftKey(int key, const std::string& text) {
    if (key < 1 || key > kSoftKeyCount) return;
    softKeys_[static_cast<std::size_t>(key - 1)] = text.substr(0, kSoftKeyLength);
}

void Keyboard::typed(const KeyString& key) {
    if (key.size() == 2 && key[0] == '\0') {
        const int scan = static_cast<unsigned char>(key[1]);
        if (scan >= kF1 && scan < kF1 + kSoftKeyCount) {
            const std::string& text = softKeys_[static_cast<std::size_t>(scan - kF1)];
            if (!text.empty()) {
                for (char c : text) push(KeyString(1, c));
                return;
            }
        }
    }
    push(key);
}

void Keyboard::push(const KeyString& key) {
    // A full buffer drops further keystrokes, as the machine's keyboard did.
    if (key.empty() || keysBuffered_ >= kBufferSize) return;
    buffer_.push_back(Input{key, std::nullopt});
    ++keysBuffered_;
}

void Keyboard::pointed(const PointerEvent& event) {
    if (event.kind == PointerEvent::Kind::Move && !buffer_.empty() && buffer_.back().pointer &&
        buffer_.back().pointer->kind == PointerEvent::Kind::Move) {
        buffer_.back().pointer = event;  // only where the pointer is now counts
        return;
    }
    if (buffer_.size() - keysBuffered_ >= kPointerBufferSize) return;
    buffer_.push_back(Input{{}, event});
}

}  // namespace qd
