/*
 * Translates characters between Unicode and code page 437 with two tables built at compile time.
 * One is indexed by code and answers the way to Unicode directly; the other holds the non-ASCII
 * symbols sorted by code point, for a binary search on the way back. The UTF-8 conversion decodes
 * one character at a time and sends it through that search.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/utf8.h"

namespace qd {

namespace {

// What codes 1..31 show: the control codes have pictures of their own on this screen.
constexpr std::u32string_view kLowSymbols =
    U"☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼";

// Codes 128..255, sixteen to a line.
constexpr std::u32string_view kHighSymbols =
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

static_assert(kLowSymbols.size() == 31);
static_assert(kHighSymbols.size() == 128);

constexpr char32_t kHouse = U'⌂';  // code 127

// Entry 0 stays U+0000 from the value initialisation, since the first loop starts at 1. The symbol
// strings start at index 0, hence the offsets: code 130 reads kHighSymbols[2], 'é'.
constexpr std::array<char32_t, 256> kUnicode = [] {
    std::array<char32_t, 256> table{};
    for (std::size_t code = 1; code < 32; ++code) table[code] = kLowSymbols[code - 1];
    for (std::size_t code = 32; code < 127; ++code) table[code] = static_cast<char32_t>(code);
    table[127] = kHouse;
    for (std::size_t code = 128; code < 256; ++code) table[code] = kHighSymbols[code - 128];
    return table;
}();

// The symbols of codes 1..31 and 127..255 by code point, for looking characters up.
struct Symbol {
    char32_t codePoint;
    unsigned char code;
};

// 31 low codes, then code 127 and the 128 high ones.
constexpr std::size_t kSymbolCount = 31 + 129;

constexpr std::array<Symbol, kSymbolCount> kSymbolsByCodePoint = [] {
    std::array<Symbol, kSymbolCount> symbols{};
    std::size_t next = 0;
    for (std::size_t code = 1; code < 256; ++code) {
        if (code >= 32 && code < 127) continue;
        symbols[next++] = {kUnicode[code], static_cast<unsigned char>(code)};
    }
    // lower_bound needs this order, and it puts equal code points side by side, so
    // symbolsAreDistinct() finds a duplicate by comparing neighbours.
    std::sort(symbols.begin(), symbols.end(),
              [](const Symbol& a, const Symbol& b) { return a.codePoint < b.codePoint; });
    return symbols;
}();

constexpr bool symbolsAreDistinct() {
    for (std::size_t i = 1; i < kSymbolsByCodePoint.size(); ++i) {
        if (kSymbolsByCodePoint[i - 1].codePoint == kSymbolsByCodePoint[i].codePoint) return false;
        if (kSymbolsByCodePoint[i].codePoint < 0x80) return false;
    }
    return kSymbolsByCodePoint[0].codePoint >= 0x80;
}

static_assert(symbolsAreDistinct(), "each symbol stands for one code and none is ASCII");

}  // namespace

// Not a strict inverse of unicodeFromCp437(): code point 1 and U+263A both give code 1, which
// turns back into U+263A.
int cp437FromUnicode(char32_t codePoint) {
    // ASCII, its control codes included, is the same in both.
    if (codePoint < 0x80) return static_cast<int>(codePoint);
    const auto found = std::lower_bound(
        kSymbolsByCodePoint.begin(), kSymbolsByCodePoint.end(), codePoint,
        [](const Symbol& symbol, char32_t wanted) { return symbol.codePoint < wanted; });
    if (found == kSymbolsByCodePoint.end() || found->codePoint != codePoint) return -1;
    return found->code;
}

char32_t unicodeFromCp437(unsigned char code) {
    return kUnicode[code];
}

std::string cp437(std::string_view utf8) {
    std::string result;
    result.reserve(utf8.size());
    while (!utf8.empty()) {
        const Utf8Char decoded = decodeUtf8Front(utf8);
        utf8.remove_prefix(decoded.length);
        const int code = decoded.valid ? cp437FromUnicode(decoded.codePoint) : -1;
        // Malformed UTF-8 and characters without a code both arrive as -1; code 0 is a real
        // character and is kept.
        result.push_back(code < 0 ? '?' : static_cast<char>(static_cast<unsigned char>(code)));
    }
    return result;
}

}  // namespace qd
