/*
 * Sorts a key press into a keystroke, a full-screen switch, nothing, or text left to the keyboard
 * layout. The tests run from the most specific to the most general, and the first that fits
 * decides: Enter, the keypad, named and function keys, then letters and brackets with Alt or Ctrl.
 * What none of them claims is text, so ordinary typing never gets a code here.
 */
#include "platform/key_meaning.h"

#include "platform/key_codes.h"

namespace qd {

namespace {

// The editing and cursor keys: scan code alone and with Ctrl.
struct NavigationKey {
    NamedKey key;
    int plain;
    int withCtrl;
};
// Both columns are scan codes. Where they are equal, as for Up or Insert, Ctrl makes no
// difference.
constexpr NavigationKey kNavigationKeys[] = {
    {NamedKey::Up, kUp, kUp},
    {NamedKey::Down, kDown, kDown},
    {NamedKey::Left, kLeft, kCtrlLeft},
    {NamedKey::Right, kRight, kCtrlRight},
    {NamedKey::Home, kHome, kCtrlHome},
    {NamedKey::End, kEnd, kCtrlEnd},
    {NamedKey::PageUp, kPgUp, kCtrlPgUp},
    {NamedKey::PageDown, kPgDn, kCtrlPgDn},
    {NamedKey::Insert, kIns, kIns},
    {NamedKey::Delete, kDel, kDel},
};
const NavigationKey* navigationKey(NamedKey key) {
    for (const NavigationKey& nav : kNavigationKeys)
        if (nav.key == key) return &nav;
    return nullptr;
}

// The cursor key printed on a keypad key under its digit, used while NumLock is off.
NamedKey keypadNavigation(char label) {
    switch (label) {
        case '8':
            return NamedKey::Up;
        case '2':
            return NamedKey::Down;
        case '4':
            return NamedKey::Left;
        case '6':
            return NamedKey::Right;
        case '7':
            return NamedKey::Home;
        case '1':
            return NamedKey::End;
        case '9':
            return NamedKey::PageUp;
        case '3':
            return NamedKey::PageDown;
        case '0':
            return NamedKey::Insert;
        case '.':
            return NamedKey::Delete;
        default:
            return NamedKey::None;
    }
}

KeyMeaning keystroke(const KeyString& key) {
    return {KeyMeaning::Kind::Keystroke, key};
}
KeyMeaning nothing() {
    return {KeyMeaning::Kind::Nothing, {}};
}
KeyMeaning text() {
    return {KeyMeaning::Kind::Text, {}};
}

}  // namespace

KeyMeaning meaningOf(const KeyPress& press) {
    if (press.named == NamedKey::Modifier) return text();
    const bool altOnly = press.alt && !press.ctrl;
    const bool ctrlOnly = press.ctrl && !press.alt;
    // The lookup result is used unchecked, so only keys listed in kNavigationKeys may be passed
    // in.
    auto navigation = [&](NamedKey key) {
        const NavigationKey* nav = navigationKey(key);
        return keystroke(keyExtended(press.ctrl ? nav->withCtrl : nav->plain));
    };

    // Tested before the keypad block, which would take the keypad's Enter as a plain character and
    // lose Alt+Enter.
    if (press.named == NamedKey::Enter || press.keypad == '\r') {
        if (press.alt) return {KeyMeaning::Kind::FullScreen, {}};
        return keystroke(keyChar(kEnter));
    }

    if (press.keypad != 0) {
        const char pad = press.keypad;
        const bool isDigitKey = (pad >= '0' && pad <= '9') || pad == '.';
        if (!isDigitKey) return keystroke(keyChar(pad));
        // Shift turns NumLock round for the keypad, as on the PC.
        const bool numLock = press.shift ? !press.numLock : press.numLock;
        // With NumLock off, Shift+8 types "8" and 8 alone is Up; with NumLock on it is the other
        // way round.
        if (numLock) return keystroke(keyChar(pad));
        // The 5 has no cursor key under it, and must leave here because navigation would find no
        // table entry for it.
        if (pad == '5') return nothing();
        return navigation(keypadNavigation(pad));
    }

    switch (press.named) {
        case NamedKey::Escape:
            return keystroke(keyChar(kEsc));
        case NamedKey::Backspace:
            return keystroke(keyChar(kBackspace));
        case NamedKey::Tab:
            return keystroke(keyChar(kTab));
        default:
            break;
    }
    if (navigationKey(press.named) != nullptr) return navigation(press.named);
    // Shift, Ctrl and Alt do not change the code. F10 gives 59 + 10 - 1 = 68.
    if (press.function >= 1 && press.function <= kFunctionKeyCount)
        return keystroke(keyExtended(kF1 + press.function - 1));

    if (altOnly) {
        if (press.letter != 0) {
            // The code depends on the letter alone, not its case: Alt+A is character 0 and scan
            // code 30.
            const KeyString altKey = keyExtended(letterScanCode(press.letter));
            if (press.leftAlt) return keystroke(altKey);
            return {KeyMeaning::Kind::AltLetterOrText, altKey};
        }
        // Alt with any other key types nothing; right Alt may be AltGr, so its text stays.
        return press.leftAlt ? nothing() : text();
    }
    // Ctrl+C gives character 3. With Ctrl and Alt both held, neither this block nor the Alt one
    // applies and the press stays text, which keeps characters typed with AltGr where it is
    // reported as Ctrl+Alt.
    if (ctrlOnly) {
        if (press.letter != 0) return keystroke(keyChar(ctrlKey(press.letter)));
        switch (press.named) {
            case NamedKey::LeftBracket:
                return keystroke(keyChar(kCtrlLeftBracket));
            case NamedKey::Backslash:
                return keystroke(keyChar(kCtrlBackslash));
            case NamedKey::RightBracket:
                return keystroke(keyChar(kCtrlRightBracket));
            default:
                return nothing();
        }
    }
    // Everything else that types something arrives as text.
    return text();
}

}  // namespace qd
