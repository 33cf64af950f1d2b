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
    request.waiting = blocking || idlePoll || afterMusic;
    source_.collect(request, *this);
}

KeyString Keyboard::take() {
    KeyString key = buffer_.front();
    buffer_.pop_front();
    source_.keyTaken();
    return key;
}

KeyString Keyboard::pollKey() {
    collect(false);
    lastCall_ = LastCall::Poll;
    frameVersionAtLastCall_ = screen_.frameVersion();
    musicAtLastCall_ = music_.playCount();
    if (buffer_.empty()) return {};
    return take();
}

int Keyboard::waitKey() {
    while (buffer_.empty()) collect(true);
    lastCall_ = LastCall::Other;
    musicAtLastCall_ = music_.playCount();
    return static_cast<unsigned char>(take()[0]);
}

void Keyboard::waitKeyPress() {
    while (buffer_.empty()) collect(true);
    lastCall_ = LastCall::Other;
    musicAtLastCall_ = music_.playCount();
}

void Keyboard::flushKeyboard() {
    // Keys the machine has already received count as typed ahead and are dropped too.
    source_.collect(KeyRequest{}, *this);
    buffer_.clear();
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
    if (!key.empty() && buffer_.size() < kBufferSize) buffer_.push_back(key);
}

}  // namespace qd
