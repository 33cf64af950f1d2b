// Turns the page's key events into the keystrokes of the program's keyboard, through the same
// table as the window (platform/key_meaning.h). Pure translation, so the browser's events can be
// tested on any machine.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace qd {

// One keydown event as the browser reports it.
struct BrowserKeyEvent {
    std::string key;  // KeyboardEvent.key: the character typed, or a name ("ArrowUp", "F1", "Dead")
    std::string code;  // KeyboardEvent.code: the physical key ("KeyA", "Numpad8", "BracketLeft")
    // The one character `key` is, or 0 when it is a name.
    char32_t character = 0;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool altGraph = false;  // the AltGr key is held (it types characters, it is no Alt)
};

struct BrowserKeys {
    std::vector<KeyString> keys;
    // Alt+Enter was pressed: the page switches full screen on or off.
    bool toggleFullScreen = false;
};

BrowserKeys translateBrowserKey(const BrowserKeyEvent& event);

}  // namespace qd
