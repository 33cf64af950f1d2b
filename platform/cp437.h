// Code page 437: the character set of the screen's text and of the keyboard.
#pragma once

#include <string>
#include <string_view>

namespace qd {

// The code page 437 character of a Unicode code point, or -1 when it has none.
int cp437FromUnicode(char32_t codePoint);

// The Unicode code point shown by a code page 437 character.
char32_t unicodeFromCp437(unsigned char code);

// Converts UTF-8 text (as the program's sources write its screen texts) to code page 437 bytes.
// Characters without a code page 437 form become '?'.
std::string cp437(std::string_view utf8);

}  // namespace qd
