// Keystrokes and pointer events the machine has received and not yet handed to the program, in
// the order they came.
#pragma once

#include <deque>
#include <variant>

#include "platform/platform.h"

namespace qd {

class KeyQueue {
public:
    void push(const KeyString& key) { entries_.emplace_back(key); }
    void push(const PointerEvent& event) { entries_.emplace_back(event); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    // Hands everything to the sink; returns how many went.
    int handTo(KeySink& sink) {
        int count = 0;
        while (!entries_.empty()) {
            const Entry entry = entries_.front();
            entries_.pop_front();
            if (const auto* key = std::get_if<KeyString>(&entry))
                sink.typed(*key);
            else
                sink.pointed(std::get<PointerEvent>(entry));
            ++count;
        }
        return count;
    }

private:
    using Entry = std::variant<KeyString, PointerEvent>;
    std::deque<Entry> entries_;
};

}  // namespace qd
