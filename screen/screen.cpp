/*
 * Holds the graphics plane and the text grid behind one cursor, and hands out a frame of one byte
 * a pixel from whichever the mode selects. Printing, clearing and setting pixels call
 * markRowsDrawn(), which raises the version and stamps the rows touched. The graphics frame is the
 * plane itself, while the text frame is rendered on demand and reused until the version moves.
 */
#include "screen/screen.h"

#include <algorithm>
#include <cstring>

#include "screen/bit_spread.h"
#include "screen/font.h"

namespace qd {

Screen::Screen(Display& display, Simd simd) : display_(display), simd_(simd) {
    text_.fill(' ');
}

bool Screen::setGraphicsMode() {
    if (!display_.graphicsAvailable()) return false;
    // Set before clear(), which wipes only the buffer of the mode in force.
    mode_ = Mode::Graphics;
    clear();
    return true;
}

void Screen::setTextMode() {
    mode_ = Mode::Text;
    clear();
}

void Screen::clear() {
    if (mode_ == Mode::Graphics) {
        plane_.fill(0);
    } else {
        text_.fill(' ');
    }
    row_ = 1;
    column_ = 1;
    markRowsDrawn(0, kHeight - 1);
}

void Screen::locate(int row, int column) {
    row_ = std::clamp(row, 1, kRows);
    column_ = std::clamp(column, 1, kColumns);
}

void Screen::print(std::string_view text, bool newline) {
    // Text row 1 is pixel rows 0 to 7, row 25 is 192 to 199.
    markRowsDrawn(8 * (row_ - 1), 8 * row_ - 1);
    for (char c : text) {
        // Nothing the program prints passes column 80; should it, the rest of the text is cut off.
        if (column_ <= kColumns) {
            const auto code = static_cast<std::uint8_t>(c);
            if (mode_ == Mode::Graphics) {
                drawGlyph(row_, column_, code);
            } else {
                text_[(row_ - 1) * kColumns + (column_ - 1)] = code;
            }
        }
        // Counts on past 80, so text printed next without a newline or locate() is cut off too.
        ++column_;
    }
    if (newline) {
        column_ = 1;
        if (row_ < kRows) ++row_;
    }
}

void Screen::drawGlyph(int row, int column, std::uint8_t code) {
    const Glyph& g = glyph(code);
    const int x0 = 8 * (column - 1);
    const int y0 = 8 * (row - 1);
    for (int r = 0; r < 8; ++r) {
        std::uint8_t* p = planeRow(y0 + r) + x0;
        // Glyph pixels are colour 15, the rest of the cell colour 0.
        const std::uint64_t pixels = kSpread[g[r]] * 15;
        std::memcpy(p, &pixels, 8);
    }
}

void Screen::setPixel(int x, int y, int colour) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
    plane_[y * kWidth + x] = static_cast<std::uint8_t>(colour & 15);
    markRowsDrawn(y, y);
}

// A row off the screen answers with the newest version, as if it changed with each drawing.
std::uint64_t Screen::rowVersion(int y) const {
    if (y < 0 || y >= kHeight) return version_;
    return rowVersions_[static_cast<std::size_t>(y)];
}

// The pen moves even when the point is off the screen and setPixel() drops it.
void Screen::plot(int x, int y, int colour) {
    setPixel(x, y, colour);
    penX_ = x;
    penY_ = y;
    penColour_ = colour & 15;
}

int Screen::readPixel(int x, int y) const {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
    return plane_[y * kWidth + x];
}

// Row and column count from 1 and must be in range: (25, 80) is index 1999, the last cell.
std::uint8_t Screen::textCell(int row, int column) const {
    return text_[(row - 1) * kColumns + (column - 1)];
}

const std::uint8_t* Screen::framePixels() {
    if (mode_ == Mode::Graphics) return plane_.data();
    // textFrameVersion_ starts at all ones and version_ at 0, so the first call renders.
    if (textFrameVersion_ != version_) {
        // The text mode shows light grey characters on black, like the machine's text screen.
        for (int row = 1; row <= kRows; ++row) {
            for (int column = 1; column <= kColumns; ++column) {
                const Glyph& g = glyph(textCell(row, column));
                for (int r = 0; r < 8; ++r) {
                    std::uint8_t* p =
                        textFrame_.data() + (8 * (row - 1) + r) * kWidth + 8 * (column - 1);
                    // The top bit is the leftmost pixel: 0xC0 gives 7, 7 and six zeros.
                    for (int b = 0; b < 8; ++b) p[b] = (g[r] & (0x80 >> b)) ? 7 : 0;
                }
            }
        }
        textFrameVersion_ = version_;
    }
    return textFrame_.data();
}

}  // namespace qd
