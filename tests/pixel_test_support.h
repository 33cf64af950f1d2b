// Pixel checks shared by the tests of the modes and the dialogs: the screen as a list of colours,
// where two screens differ, a painting whose neighbouring pixels differ, text as printing shows it
// and text read back from the screen, and key scripts built by repetition.
#pragma once

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "program/program.h"
#include "screen/font.h"
#include "screen/screen.h"

namespace qd::test {

using Pixels = std::vector<std::uint8_t>;

inline Pixels snapshot(const Screen& s) {
    Pixels pixels;
    pixels.reserve(Screen::kWidth * Screen::kHeight);
    for (int y = 0; y < Screen::kHeight; ++y) {
        const std::uint8_t* row = s.planeRow(y);
        pixels.insert(pixels.end(), row, row + Screen::kWidth);
    }
    return pixels;
}

inline Pixels snapshot(const Program& p) {
    return snapshot(p.screen);
}

inline int at(const Pixels& pixels, int x, int y) {
    return pixels[y * Screen::kWidth + x];
}

// The pixels where two screens differ, as "(x,y)" for readable failures; at most a few.
inline std::string differences(const Pixels& a, const Pixels& b, std::size_t most = 8) {
    std::ostringstream out;
    std::size_t found = 0;
    for (int y = 0; y < Screen::kHeight; ++y) {
        for (int x = 0; x < Screen::kWidth; ++x) {
            if (at(a, x, y) != at(b, x, y)) {
                if (found < most) out << "(" << x << "," << y << ") ";
                ++found;
            }
        }
    }
    if (found > most) out << "and " << (found - most) << " more";
    return out.str();
}

// A painting in which neighbouring pixels differ and no colour runs on for long.
inline int patternColour(int x, int y) {
    return (x * 7 + y * 3 + x / 5 + y / 3) % 16;
}

inline void paintPattern(Program& p) {
    for (int y = 0; y < Screen::kHeight; ++y) {
        for (int x = 0; x < Screen::kWidth; ++x) p.screen.plot(x, y, patternColour(x, y));
    }
}

// Renders text on a fresh screen, to compare the cells of a row with what printing gives.
inline bool showsText(const Program& p, int row, int column, const std::string& text) {
    HeadlessPlatform platform({});
    Program reference(platform, std::filesystem::temp_directory_path());
    (void)reference.screen.setGraphicsMode();
    reference.screen.locate(row, column);
    reference.screen.print(text, false);
    const int x1 = 8 * (column - 1);
    const int x2 = 8 * (column - 1 + static_cast<int>(text.size())) - 1;
    for (int y = 8 * (row - 1); y < 8 * row; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (p.screen.readPixel(x, y) != reference.screen.readPixel(x, y)) return false;
        }
    }
    return true;
}

// The code page 437 character that the cell at (row, column) shows, its glyph in colour 15 over
// any other colour; '\0' when the cell shows no glyph. A blank cell reads as a blank.
inline char cellText(const Screen& s, int row, int column) {
    Glyph shown{};
    for (int r = 0; r < 8; ++r) {
        for (int b = 0; b < 8; ++b) {
            if (s.readPixel(8 * (column - 1) + b, 8 * (row - 1) + r) == 15)
                shown[static_cast<std::size_t>(r)] |= static_cast<std::uint8_t>(0x80 >> b);
        }
    }
    if (shown == glyph(' ')) return ' ';
    for (int code = 1; code < 256; ++code) {
        if (shown == glyph(static_cast<std::uint8_t>(code))) return static_cast<char>(code);
    }
    return '\0';
}

// The characters that length cells from (row, column) on show, for readable failures.
inline std::string textAt(const Screen& s, int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length && c <= Screen::kColumns; ++c)
        text += cellText(s, row, c);
    return text;
}

// The text the cells from (row, column) on show, as long as the expected text.
inline std::string textAt(const Screen& s, int row, int column, const std::string& expected) {
    return textAt(s, row, column, static_cast<int>(expected.size()));
}

// A key of the script language typed a number of times: repeated("<Up>", 3).
inline std::string repeated(const std::string& key, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += key + " ";
    return out;
}

}  // namespace qd::test
