// Shared fixture of the painting-mode tests: a Program on the headless machine with a known
// painting, its buffers, simple cursor pictures, and the opening of the Exploded Canvas as the
// main loop does it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "modes/attach_modes.h"
#include "modes/banner.h"
#include "modes/exploded_canvas.h"
#include "modes/main_loop.h"
#include "modes/paint_cursor.h"
#include "program/program.h"
#include "resources/resource_loader.h"
#include "screen/image_block.h"
#include "tests/pixel_test_support.h"
#include "tests/support/headless_program.h"
#include "tests/temp_folder.h"

namespace qd::test {

// A cursor picture for each slot: a 17 x 12 arrow in the slot's colour on a frame of that colour
// xor 8, so that each slot is told apart from the others and from the painting.
inline void makeCursorImages(Program& p) {
    for (std::size_t k = 0; k < 16; ++k) {
        const int colour = static_cast<int>((k + 1) % 16);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 17; ++x) p.screen.plot(x, y, x <= y ? colour : colour ^ 8);
        }
        p.buffers.cursorImages[k].allocate();
        capture(p.screen, 0, 0, 16, 11, p.buffers.cursorImages[k]);
    }
    // Colour 15, as at start-up.
    p.buffers.cursorImage.allocate();
    const ImageBuffer& white = p.buffers.cursorImages[14];
    std::copy(white.data(), white.data() + white.capacity(), p.buffers.cursorImage.data());
}

// True when the 17 x 12 rectangle at (x, y) shows the picture of the given slot.
inline bool showsCursorPicture(const Program& p, int x, int y, int slot) {
    const int colour = (slot + 1) % 16;
    for (int dy = 0; dy < 12; ++dy) {
        for (int dx = 0; dx < 17; ++dx) {
            if (p.screen.readPixel(x + dx, y + dy) != (dx <= dy ? colour : colour ^ 8))
                return false;
        }
    }
    return true;
}

// A headless Program with every buffer of the painting modes allocated, the resource pictures
// it needs loaded, and a known painting on the screen.
class ModesTest : public ::testing::Test {
protected:
    void start(const std::string& script = "") {
        run_.reset();
        folder_ = std::make_unique<TempFolder>("modes");
        dir_ = folder_->path();
        run_ = std::make_unique<support::HeadlessProgram>(script, dir_);
        platform_ = &run_->platform;
        program_ = &run_->program;
        Program& p = *program_;
        attachPaintingModes(p);
        ImageBuffers& b = p.buffers;
        b.allocateFixed();
        (void)p.screen.setGraphicsMode();
        capture(p.screen, 0, 0, 170, 4, b.blankStrip);
        loadResourceImage(dir_, "C4.QD", b.canvasPicture, errors_);
        loadResourceImage(dir_, "C1.QD", b.paletteImage, errors_);
        makeCursorImages(p);
        paintPattern(p);
        // As after start-up, screenSave holds the painting while it has no unsaved changes.
        capture(p.screen, 0, 0, Screen::kWidth - 1, Screen::kHeight - 1, b.screenSave);
        painting_ = snapshot(p);
    }

    void TearDown() override {
        run_.reset();
        folder_.reset();
    }

    Program& p() { return *program_; }

    // Opens the Exploded Canvas over the area at (boxX, boxY) as the main loop does, up to the
    // fill; false when Esc stopped the fill and the panel was closed again.
    bool openCanvas(int boxX, int boxY) {
        Program& p = *program_;
        ModeState& s = p.state;
        s.boxX = boxX;
        s.boxY = boxY;
        if (!openExplodedCanvas(p)) return false;
        canvasView_ = snapshot(p);
        showCursor(p);
        return true;
    }

    // The painting pixel (i, j) of the selected area on the canvas: its 4 x 4 cell.
    bool cellHasColour(int i, int j, int colour) {
        const ModeState& s = program_->state;
        for (int dy = 0; dy < 4; ++dy) {
            for (int dx = 0; dx < 4; ++dx) {
                const int x = s.canvasX + 4 * i + dx;
                const int y = 25 + 4 * j + dy;
                if (program_->screen.readPixel(x, y) != colour) return false;
            }
        }
        return true;
    }

    std::unique_ptr<TempFolder> folder_;
    std::filesystem::path dir_;
    std::ostringstream errors_;  // what the resource pictures a test loads say
    std::unique_ptr<support::HeadlessProgram> run_;
    HeadlessPlatform* platform_ = nullptr;  // run_'s
    Program* program_ = nullptr;            // run_'s
    Pixels painting_;                       // the painting before anything was laid over it
    Pixels canvasView_;  // the screen with the panel open and filled, banner shown, no cursor
};

// The banners of Paint and Line Fill: the arrows are characters 24, 27, 25 and 26.
constexpr const char* kPaintBanner = "         MODE: PAINT        ";
constexpr const char* kLineFillBanner = "   MODE: LINE FILL \x18 \x1b \x19 \x1a";

}  // namespace qd::test
