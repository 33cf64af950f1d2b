#include "platform/web/browser_keys.h"

#include <string_view>

#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "platform/key_meaning.h"

namespace qd {

namespace {

struct NamedByBrowser {
    std::string_view name;
    NamedKey key;
};
// KeyboardEvent.key names of the keys without a character.
constexpr NamedByBrowser kNamedKeys[] = {
    {"Enter", NamedKey::Enter},       {"Escape", NamedKey::Escape},
    {"Esc", NamedKey::Escape},        {"Backspace", NamedKey::Backspace},
    {"Tab", NamedKey::Tab},           {"ArrowUp", NamedKey::Up},
    {"ArrowDown", NamedKey::Down},    {"ArrowLeft", NamedKey::Left},
    {"ArrowRight", NamedKey::Right},  {"Home", NamedKey::Home},
    {"End", NamedKey::End},           {"PageUp", NamedKey::PageUp},
    {"PageDown", NamedKey::PageDown}, {"Insert", NamedKey::Insert},
    {"Delete", NamedKey::Delete},     {"Shift", NamedKey::Modifier},
    {"Control", NamedKey::Modifier},  {"Alt", NamedKey::Modifier},
    {"AltGraph", NamedKey::Modifier}, {"Meta", NamedKey::Modifier},
    {"OS", NamedKey::Modifier},       {"CapsLock", NamedKey::Modifier},
    {"NumLock", NamedKey::Modifier},  {"ScrollLock", NamedKey::Modifier},
    {"Fn", NamedKey::Modifier},
};
// KeyboardEvent.code of the keys Ctrl gives control codes with, wherever the layout puts them.
constexpr NamedByBrowser kPhysicalKeys[] = {
    {"BracketLeft", NamedKey::LeftBracket},
    {"Backslash", NamedKey::Backslash},
    {"BracketRight", NamedKey::RightBracket},
};

NamedKey namedKeyOf(const BrowserKeyEvent& event) {
    if (event.character == 0) {
        for (const NamedByBrowser& named : kNamedKeys)
            if (named.name == event.key) return named.key;
    }
    for (const NamedByBrowser& physical : kPhysicalKeys)
        if (physical.name == event.code) return physical.key;
    return NamedKey::None;
}

int functionKeyOf(const BrowserKeyEvent& event) {
    const std::string_view key = event.key;
    if (event.character != 0 || key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
    int number = 0;
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number >= 1 && number <= 10 ? number : 0;
}

// The label of a keypad key, by its physical key.
char keypadLabelOf(std::string_view code) {
    constexpr std::string_view prefix = "Numpad";
    if (code.substr(0, prefix.size()) != prefix) return 0;
    const std::string_view rest = code.substr(prefix.size());
    if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9') return rest[0];
    if (rest == "Decimal") return '.';
    if (rest == "Add") return '+';
    if (rest == "Subtract") return '-';
    if (rest == "Multiply") return '*';
    if (rest == "Divide") return '/';
    if (rest == "Enter") return '\r';
    return 0;
}

// The letter the key types in the current layout, or, when the layout puts something other than
// Latin letters and ASCII on it, the letter at its place on a US keyboard; 0 for no letter.
char letterOf(const BrowserKeyEvent& event) {
    const char32_t c = event.character;
    if (c >= 'a' && c <= 'z') return static_cast<char>(c);
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    const bool asciiKey = c > 0 && c < 128;
    const std::string_view code = event.code;
    if (!asciiKey && code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' &&
        code[3] <= 'Z')
        return static_cast<char>(code[3] - 'A' + 'a');
    return 0;
}

void addCharacter(char32_t c, BrowserKeys& out) {
    const int cp = c == 0 ? -1 : cp437FromUnicode(c);
    // The control range belongs to the named keys; characters without a code are dropped.
    if (cp >= 32 && cp <= 255) out.keys.push_back(keyChar(cp));
}

}  // namespace

BrowserKeys translateBrowserKey(const BrowserKeyEvent& event) {
    KeyPress press;
    press.named = namedKeyOf(event);
    press.function = functionKeyOf(event);
    press.keypad = keypadLabelOf(event.code);
    press.letter = letterOf(event);
    // AltGr types characters; on some systems it also reports Ctrl and Alt.
    press.ctrl = event.ctrl && !event.altGraph;
    press.alt = event.alt && !event.altGraph;
    // The browser tells AltGr apart itself, so any other Alt acts as the left one.
    press.leftAlt = press.alt;
    // The browser has already applied NumLock and Shift to the keypad: a digit came out of it
    // exactly when the key counts as a digit.
    press.numLock = event.character != 0;
    press.shift = false;

    BrowserKeys out;
    const KeyMeaning meaning = meaningOf(press);
    switch (meaning.kind) {
        case KeyMeaning::Kind::Keystroke:
            out.keys.push_back(meaning.key);
            break;
        case KeyMeaning::Kind::Nothing:
            break;
        case KeyMeaning::Kind::FullScreen:
            out.toggleFullScreen = true;
            break;
        case KeyMeaning::Kind::AltLetterOrText: {
            const bool sameLetter =
                event.character == static_cast<char32_t>(press.letter) ||
                event.character == static_cast<char32_t>(press.letter - 'a' + 'A');
            if (sameLetter)
                out.keys.push_back(meaning.key);
            else
                addCharacter(event.character, out);
            break;
        }
        case KeyMeaning::Kind::Text:
            addCharacter(event.character, out);
            break;
    }
    return out;
}

}  // namespace qd
