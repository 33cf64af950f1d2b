// The keystrokes by name: the characters of the keys the program reacts to, the PC scan codes of
// the extended keys, the codes the menus hand back, and the two ways of building a KeyString.
// The window's key table, the key script, the modes and the tests all speak these names.
#pragma once

#include <array>

#include "platform/platform.h"

namespace qd {

// A one-character keystroke.
inline KeyString keyChar(int code) {
    return KeyString(1, static_cast<char>(code));
}
// An extended keystroke: character 0 followed by the scan code.
inline KeyString keyExtended(int scanCode) {
    return KeyString{'\0', static_cast<char>(scanCode)};
}

// Characters.
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kSpace = 32;

// Ctrl+A .. Ctrl+Z deliver 1 .. 26; letter is 'A'..'Z' or 'a'..'z'.
constexpr int ctrlKey(char letter) {
    return (letter >= 'a' ? letter - 'a' : letter - 'A') + 1;
}
// Ctrl+[, Ctrl+\ and Ctrl+] deliver the three codes after Ctrl+Z.
constexpr int kCtrlLeftBracket = 27;
constexpr int kCtrlBackslash = 28;
constexpr int kCtrlRightBracket = 29;

// Scan codes of the extended keys.
constexpr int kUp = 72;
constexpr int kDown = 80;
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kHome = 71;
constexpr int kEnd = 79;
constexpr int kPgUp = 73;
constexpr int kPgDn = 81;
constexpr int kIns = 82;
constexpr int kDel = 83;
constexpr int kCtrlLeft = 115;
constexpr int kCtrlRight = 116;
constexpr int kCtrlHome = 119;
constexpr int kCtrlEnd = 117;
constexpr int kCtrlPgUp = 132;
constexpr int kCtrlPgDn = 118;
// F1 .. F10 are 59 .. 68.
constexpr int kF1 = 59;
constexpr int kFunctionKeyCount = 10;

// Scan codes of the letter keys, 'a' to 'z', as Alt+letter sends them.
constexpr std::array<int, 26> kLetterScanCodes{30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                               49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr int letterScanCode(char letter) {
    return kLetterScanCodes[static_cast<std::size_t>(letter >= 'a' ? letter - 'a' : letter - 'A')];
}

// The character F1 delivers once the program has set it: it opens the mode's menu. The menus hand
// back these codes for the items without a key of their own.
constexpr int kMenuKey = 180;
constexpr int kSaveFileCode = 181;
constexpr int kLoadFileCode = 182;
constexpr int kNewCode = 183;
constexpr int kSaveFileAsCode = 184;
constexpr int kHelpCode = 185;

}  // namespace qd
