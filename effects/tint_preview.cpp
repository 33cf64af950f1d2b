#include "effects/tint_preview.h"

#include <string>

#include "platform/cp437.h"
#include "program/message_box.h"
#include "program/program.h"

namespace qd {

namespace {

// Three characters: the number, a blank after it, and one before it when it has one digit.
std::string valueField(int value) {
    return (value < 10 ? " " : "") + std::to_string(value) + " ";
}

// Marks the line whose value the last key changed.
std::string arrow() {
    return cp437("→");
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
        writeAt(p, 22, 1, arrow() + cp437(" Tint color:  1   (↑ ↓) "));
        writeAt(p, 23, 1, "  Tint option: 1   (+ -) ");
    } else {
        writeAt(p, 22, 1, cp437("  Tint color:      (↑ ↓) "));
        writeAt(p, 23, 1, "  Tint option:     (+ -) ");
        writeAt(p, 22, 16, valueField(choice.colour));
        writeAt(p, 23, 16, valueField(choice.option));
    }
    writeAt(p, 24, 1, "  <F1> for Help.         ", false);
    writeAt(p, 25, 1, "  <ESC> when done. . .   ", false);
    if (status == TintStatus::ColourMarked) writeAt(p, 22, 1, arrow());
    if (status == TintStatus::OptionMarked) writeAt(p, 23, 1, arrow());
}

void renderTintPreview(Program& p, const TintChoice& choice, TintStatus status) {
    drawTintedPainting(p, choice);
    drawTintStatus(p, choice, status);
}

}  // namespace qd
