#include "effects/tint_preview.h"

#include <string>
#include <string_view>

#include "program/message_box.h"
#include "program/program.h"

namespace qd {

namespace {

// In code page 437: 26 (\x1A) the arrow that marks the line whose value the last key changed, 24
// and 25 (\x18, \x19) the up and down arrows. Written as bytes, since each render prints them
// again.
constexpr char kMarker = '\x1A';
constexpr std::string_view kColourLine = "  Tint color:      (\x18 \x19) ";
constexpr std::string_view kOptionLine = "  Tint option:     (+ -) ";
constexpr std::string_view kHelpLine = "  <F1> for Help.         ";
constexpr std::string_view kDoneLine = "  <ESC> when done. . .   ";

// A status line with its value in columns 16 to 18: the number, a blank after it, and one before
// it when it has one digit; and the marker in column 1 when the line is marked.
std::string valueLine(std::string_view line, int value, bool marked) {
    std::string out(line);
    out[15] = value < 10 ? ' ' : static_cast<char>('0' + value / 10);
    out[16] = static_cast<char>('0' + value % 10);
    if (marked) out[0] = kMarker;
    return out;
}

}  // namespace

RasterOp tintRasterOp(int option) {
    switch (option) {
        case 2:
            return RasterOp::Xor;
        case 3:
            return RasterOp::And;
        default:
            return RasterOp::Or;
    }
}

void drawTintedPainting(Program& p, const TintChoice& choice) {
    // The painting on a screen filled with the tint colour. The screen save holds the whole
    // screen, so the put reaches every pixel: it is made over the colour straight away, and the
    // screen is not filled first.
    p.screen.locate(1, 1);
    putOver(p.screen, 0, 0, p.buffers.screenSave, tintRasterOp(choice.option), choice.colour);
}

void drawTintStatus(Program& p, const TintChoice& choice, TintStatus status) {
    if (status == TintStatus::OnEntry) {
        // The first values stand one column further left than those of later renders.
        writeAt(p, 22, 1, "\x1A Tint color:  1   (\x18 \x19) ");
        writeAt(p, 23, 1, "  Tint option: 1   (+ -) ");
        writeAt(p, 24, 1, kHelpLine, false);
        writeAt(p, 25, 1, kDoneLine, false);
        return;
    }
    // Each line whole, with its value and marker: the same cells as the line with blanks, the
    // values over it and the marker last. The marked line goes last, so that the text cursor is
    // left below it as the marker would leave it.
    const std::string colourLine =
        valueLine(kColourLine, choice.colour, status == TintStatus::ColourMarked);
    const std::string optionLine =
        valueLine(kOptionLine, choice.option, status == TintStatus::OptionMarked);
    if (status != TintStatus::ColourMarked) writeAt(p, 22, 1, colourLine);
    if (status == TintStatus::NoMarker) writeAt(p, 23, 1, optionLine);
    writeAt(p, 24, 1, kHelpLine, false);
    writeAt(p, 25, 1, kDoneLine, false);
    if (status == TintStatus::OptionMarked) writeAt(p, 23, 1, optionLine);
    if (status == TintStatus::ColourMarked) {
        writeAt(p, 23, 1, optionLine);
        writeAt(p, 22, 1, colourLine);
    }
}

void renderTintPreview(Program& p, const TintChoice& choice, TintStatus status) {
    drawTintedPainting(p, choice);
    drawTintStatus(p, choice, status);
}

}  // namespace qd
