// The one display: a 640 x 200 plane of colours 0..15 with an opaque 80 x 25 text grid over it,
// a pen for turtle drawing, and a plain 80 x 25 text mode.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "platform/simd.h"

namespace qd {

class Screen : public FrameSource {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 200;
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;

    enum class Mode { Text, Graphics };

    // The block operations on this screen use the vector instructions of simd: the fastest kind
    // this processor has unless told otherwise (to compare the kinds side by side).
    explicit Screen(Display& display, Simd simd = bestSimd());

    // Fails (returns false, nothing changes) when the display cannot provide the mode.
    [[nodiscard]] bool setGraphicsMode();
    void setTextMode();
    void clear();
    void locate(int row, int column);
    // Text in code page 437 bytes, one cell per character.
    void print(std::string_view text, bool newline);
    void plot(int x, int y, int colour);
    int readPixel(int x, int y) const;

    Mode mode() const { return mode_; }
    Simd simd() const { return simd_; }
    void setSimd(Simd simd) { simd_ = simd; }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    // The character in a cell of the text mode.
    std::uint8_t textCell(int row, int column) const;

    // The pen of the turtle strings.
    int penX() const { return penX_; }
    int penY() const { return penY_; }
    int penColour() const { return penColour_; }
    void movePen(int x, int y) { penX_ = x, penY_ = y; }
    void setPenColour(int colour) { penColour_ = colour; }
    // Sets one pixel, if it lies on the screen, without touching the pen.
    void setPixel(int x, int y, int colour);

    // Raw rows of the plane for block operations; markRowsDrawn() after writing through them.
    std::uint8_t* planeRow(int y) { return plane_.data() + y * kWidth; }
    const std::uint8_t* planeRow(int y) const { return plane_.data() + y * kWidth; }
    // Rows first..last (clamped to the screen) have changed.
    void markRowsDrawn(int first, int last) {
        ++version_;
        for (int y = first < 0 ? 0 : first; y <= last && y < kHeight; ++y)
            rowVersions_[static_cast<std::size_t>(y)] = version_;
    }

    // FrameSource: the plane, or the text mode rendered with the font.
    const std::uint8_t* framePixels() override;
    std::uint64_t frameVersion() const override { return version_; }
    std::uint64_t rowVersion(int y) const override;

private:
    void drawGlyph(int row, int column, std::uint8_t code);

    Display& display_;
    Simd simd_;
    Mode mode_ = Mode::Text;
    // Every row starts on a cache line, so the wide stores of a whole row never straddle two.
    alignas(64) std::array<std::uint8_t, kWidth * kHeight> plane_{};
    std::array<std::uint8_t, kRows * kColumns> text_{};
    std::array<std::uint8_t, kWidth * kHeight> textFrame_{};
    std::uint64_t textFrameVersion_ = ~0ULL;
    int row_ = 1;
    int column_ = 1;
    int penX_ = 0;
    int penY_ = 0;
    int penColour_ = 15;
    std::uint64_t version_ = 0;
    std::array<std::uint64_t, kHeight> rowVersions_{};
};

}  // namespace qd
