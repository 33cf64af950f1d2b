// UTF-8, strictly: the program's own texts and the text the keyboard types are read the same way.
#pragma once

#include <cstddef>
#include <string_view>

namespace qd {

struct Utf8Char {
    char32_t codePoint = 0;
    std::size_t length = 0;  // bytes taken from the text
    bool valid = false;
};

// Decodes the character at the front of a non-empty text. Overlong forms, surrogates and code
// points past U+10FFFF are not valid. A broken sequence ends at the first byte that cannot
// continue it, so the character after it is read as usual.
Utf8Char decodeUtf8Front(std::string_view text);

}  // namespace qd
