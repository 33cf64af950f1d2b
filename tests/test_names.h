// Readable names for the cases of parameterised tests, the same in every build.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace qd::test {

// The letters and digits of a text: "<Ctrl+A> <Esc>" gives "CtrlAEsc"; "Empty" when it has none.
inline std::string nameFromText(std::string_view text) {
    std::string name;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    }
    return name.empty() ? "Empty" : name;
}

// A keystroke as "Chr65" or, for character 0 and a scan code, "Ext72".
inline std::string nameOfKey(std::string_view key) {
    if (key.size() == 2 && key[0] == '\0')
        return "Ext" + std::to_string(static_cast<unsigned char>(key[1]));
    return "Chr" + std::to_string(key.empty() ? 0 : static_cast<unsigned char>(key[0]));
}

// A position as "400x100".
inline std::string nameOfPoint(int x, int y) {
    return std::to_string(x) + "x" + std::to_string(y);
}

}  // namespace qd::test
