// Turns the window's keyboard events into the keystrokes of the program's keyboard: characters in
// code page 437, control codes, and character 0 plus the PC scan code for the extended keys (the
// table in platform/key_meaning.h, which the browser shares). Pure translation: no window and no
// SDL_Init are needed, so it can be fed made-up events.
#pragma once

#include <vector>

#include "platform/platform.h"

union SDL_Event;
struct SDL_Keysym;

namespace qd {

struct KeyTranslation {
    std::vector<KeyString> keys;
    // Alt+Enter was pressed: the window switches between full screen and windowed.
    bool toggleFullScreen = false;
};

class KeyMapping {
public:
    // One event in, zero or more keystrokes out. Events other than key presses, key releases and
    // text input give nothing.
    KeyTranslation translate(const SDL_Event& event);

private:
    void keyDown(const SDL_Keysym& key, KeyTranslation& out);
    void textInput(const char* utf8, KeyTranslation& out);
    void flushPendingAlt(KeyTranslation& out);

    // The key press just handled has been turned into keystrokes (or deliberately into nothing),
    // so the text SDL makes for that same press must not come through as well.
    bool suppressText_ = false;
    // Right Alt plus a letter waits for the text of the press: on layouts where the right Alt key
    // is AltGr it types a character of its own, which wins; otherwise it is Alt plus the letter.
    int pendingAltScanCode_ = 0;
    char pendingAltLetter_ = 0;
};

}  // namespace qd
