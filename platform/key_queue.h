// Keystrokes the machine has received and not yet handed to the program, in the order typed.
#pragma once

#include <deque>

#include "platform/platform.h"

namespace qd {

class KeyQueue {
public:
    void push(const KeyString& key) { keys_.push_back(key); }
    bool empty() const { return keys_.empty(); }
    void clear() { keys_.clear(); }

    // Hands every key to the sink; returns how many went.
    int handTo(KeySink& sink) {
        int count = 0;
        while (!keys_.empty()) {
            const KeyString key = keys_.front();
            keys_.pop_front();
            sink.typed(key);
            ++count;
        }
        return count;
    }

private:
    std::deque<KeyString> keys_;
};

}  // namespace qd
