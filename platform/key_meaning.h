// What a key press means to the program, whichever machine reports it. The window and the browser
// each say which key went down and which modifiers were held; this one table turns that into the
// program's keystrokes: control codes, and character 0 plus the PC scan code for the keys without a
// character. Keys that type a character are left to the machine's text, in the current layout.
#pragma once

#include "platform/platform.h"

namespace qd {

enum class NamedKey {
    None,  // a key that types a character, or one the program has no use for
    Enter,
    Escape,
    Backspace,
    Tab,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    LeftBracket,
    Backslash,
    RightBracket,
    Modifier,  // Shift, Ctrl, Alt, the lock keys and the like, pressed alone
};

struct KeyPress {
    NamedKey named = NamedKey::None;
    int function = 0;  // 1..10 for F1..F10
    // The label of a keypad key: '0'..'9', '.', '+', '-', '*', '/', or '\r' for its Enter; 0 for a
    // key off the keypad.
    char keypad = 0;
    // The letter 'a'..'z' of a letter key, 0 for any other key.
    char letter = 0;
    bool ctrl = false;
    bool alt = false;
    bool leftAlt = false;  // the Alt held is the left one (the right one may be AltGr)
    bool shift = false;
    bool numLock = false;
};

struct KeyMeaning {
    enum class Kind {
        Keystroke,   // the press is the keystroke `key`, and the text it makes is dropped
        Nothing,     // the press gives nothing, and the text it makes is dropped
        Text,        // the press counts only through the text it makes
        FullScreen,  // Alt+Enter: full screen on or off
        // Right Alt plus a letter: where the right Alt key is AltGr and the press makes a
        // character of its own, the character counts; otherwise it is the Alt keystroke `key`.
        AltLetterOrText,
    };
    Kind kind = Kind::Text;
    KeyString key;
};

KeyMeaning meaningOf(const KeyPress& press);

}  // namespace qd
