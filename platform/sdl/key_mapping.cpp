#include "platform/sdl/key_mapping.h"

#include <SDL.h>

#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "platform/key_meaning.h"
#include "platform/utf8.h"

namespace qd {

namespace {

// What a keypad key is labelled with ('0'..'9', '.', '+', '-', '*', '/', '\r' for Enter), or 0 for
// any other key. The physical key decides; the key code is the fallback.
char keypadLabel(const SDL_Keysym& key) {
    SDL_Scancode scan = key.scancode;
    if ((scan < SDL_SCANCODE_KP_DIVIDE || scan > SDL_SCANCODE_KP_PERIOD) &&
        (key.sym & SDLK_SCANCODE_MASK) != 0)
        scan = static_cast<SDL_Scancode>(key.sym & ~SDLK_SCANCODE_MASK);
    switch (scan) {
        case SDL_SCANCODE_KP_DIVIDE:
            return '/';
        case SDL_SCANCODE_KP_MULTIPLY:
            return '*';
        case SDL_SCANCODE_KP_MINUS:
            return '-';
        case SDL_SCANCODE_KP_PLUS:
            return '+';
        case SDL_SCANCODE_KP_ENTER:
            return '\r';
        case SDL_SCANCODE_KP_1:
            return '1';
        case SDL_SCANCODE_KP_2:
            return '2';
        case SDL_SCANCODE_KP_3:
            return '3';
        case SDL_SCANCODE_KP_4:
            return '4';
        case SDL_SCANCODE_KP_5:
            return '5';
        case SDL_SCANCODE_KP_6:
            return '6';
        case SDL_SCANCODE_KP_7:
            return '7';
        case SDL_SCANCODE_KP_8:
            return '8';
        case SDL_SCANCODE_KP_9:
            return '9';
        case SDL_SCANCODE_KP_0:
            return '0';
        case SDL_SCANCODE_KP_PERIOD:
            return '.';
        default:
            return 0;
    }
}

// The letter a key types in the current layout, or, when the layout puts something other than
// Latin letters and ASCII on it, the letter at its position on a US keyboard; 0 for no letter.
char letterOf(const SDL_Keysym& key) {
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return static_cast<char>('a' + (key.sym - SDLK_a));
    const bool asciiKey = key.sym > 0 && key.sym < 128;
    if (!asciiKey && key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
        return static_cast<char>('a' + (key.scancode - SDL_SCANCODE_A));
    return 0;
}

bool isModifierKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_CAPSLOCK:
        case SDLK_SCROLLLOCK:
            return true;
        default:
            return false;
    }
}

NamedKey namedKeyOf(SDL_Keycode sym) {
    if (isModifierKey(sym)) return NamedKey::Modifier;
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_RETURN2:
            return NamedKey::Enter;
        case SDLK_ESCAPE:
            return NamedKey::Escape;
        case SDLK_BACKSPACE:
            return NamedKey::Backspace;
        case SDLK_TAB:
            return NamedKey::Tab;
        case SDLK_UP:
            return NamedKey::Up;
        case SDLK_DOWN:
            return NamedKey::Down;
        case SDLK_LEFT:
            return NamedKey::Left;
        case SDLK_RIGHT:
            return NamedKey::Right;
        case SDLK_HOME:
            return NamedKey::Home;
        case SDLK_END:
            return NamedKey::End;
        case SDLK_PAGEUP:
            return NamedKey::PageUp;
        case SDLK_PAGEDOWN:
            return NamedKey::PageDown;
        case SDLK_INSERT:
            return NamedKey::Insert;
        case SDLK_DELETE:
            return NamedKey::Delete;
        case SDLK_LEFTBRACKET:
            return NamedKey::LeftBracket;
        case SDLK_BACKSLASH:
            return NamedKey::Backslash;
        case SDLK_RIGHTBRACKET:
            return NamedKey::RightBracket;
        default:
            return NamedKey::None;
    }
}

KeyPress pressOf(const SDL_Keysym& key) {
    KeyPress press;
    press.named = namedKeyOf(key.sym);
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) press.function = 1 + (key.sym - SDLK_F1);
    press.keypad = keypadLabel(key);
    press.letter = letterOf(key);
    press.ctrl = (key.mod & KMOD_CTRL) != 0;
    press.alt = (key.mod & KMOD_ALT) != 0;
    press.leftAlt = (key.mod & KMOD_LALT) != 0;
    press.shift = (key.mod & KMOD_SHIFT) != 0;
    press.numLock = (key.mod & KMOD_NUM) != 0;
    return press;
}

// The characters of the text, without the bytes that make none.
std::vector<char32_t> decodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    while (!text.empty()) {
        const Utf8Char decoded = decodeUtf8Front(text);
        text.remove_prefix(decoded.length);
        if (decoded.valid) out.push_back(decoded.codePoint);
    }
    return out;
}

}  // namespace

KeyTranslation KeyMapping::translate(const SDL_Event& event) {
    KeyTranslation out;
    switch (event.type) {
        case SDL_KEYDOWN:
            flushPendingAlt(out);
            keyDown(event.key.keysym, out);
            break;
        case SDL_KEYUP:
            flushPendingAlt(out);
            break;
        case SDL_TEXTINPUT:
            textInput(event.text.text, out);
            break;
        default:
            break;
    }
    return out;
}

void KeyMapping::flushPendingAlt(KeyTranslation& out) {
    if (pendingAltScanCode_ == 0) return;
    out.keys.push_back(keyExtended(pendingAltScanCode_));
    pendingAltScanCode_ = 0;
    pendingAltLetter_ = 0;
    suppressText_ = true;
}

void KeyMapping::keyDown(const SDL_Keysym& key, KeyTranslation& out) {
    // A new press: whatever text comes next belongs to it.
    suppressText_ = false;
    const KeyPress press = pressOf(key);
    const KeyMeaning meaning = meaningOf(press);
    switch (meaning.kind) {
        case KeyMeaning::Kind::Keystroke:
            out.keys.push_back(meaning.key);
            suppressText_ = true;
            break;
        case KeyMeaning::Kind::Nothing:
            suppressText_ = true;
            break;
        case KeyMeaning::Kind::FullScreen:
            out.toggleFullScreen = true;
            suppressText_ = true;
            break;
        case KeyMeaning::Kind::AltLetterOrText:
            // Wait for the text of the press: on layouts where the right Alt key is AltGr it
            // types a character of its own, which wins.
            pendingAltScanCode_ = static_cast<unsigned char>(meaning.key[1]);
            pendingAltLetter_ = press.letter;
            break;
        case KeyMeaning::Kind::Text:
            break;
    }
}

void KeyMapping::textInput(const char* utf8, KeyTranslation& out) {
    const std::vector<char32_t> codes = decodeUtf8(utf8);
    if (pendingAltScanCode_ != 0) {
        const bool sameLetter =
            codes.size() == 1 && (codes[0] == static_cast<char32_t>(pendingAltLetter_) ||
                                  codes[0] == static_cast<char32_t>(pendingAltLetter_ - 'a' + 'A'));
        if (sameLetter) {
            flushPendingAlt(out);
            return;
        }
        // The right Alt key made a character of its own: it is AltGr, and the character counts.
        pendingAltScanCode_ = 0;
        pendingAltLetter_ = 0;
        suppressText_ = false;
    }
    if (suppressText_) return;
    for (char32_t code : codes) {
        const int cp = cp437FromUnicode(code);
        // The control range belongs to the keys above; characters without a code are dropped.
        if (cp >= 32 && cp <= 255) out.keys.push_back(keyChar(cp));
    }
}

}  // namespace qd
