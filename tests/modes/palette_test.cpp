// Select Color: the palette with its shadow, the pointer's places and wrap-around, and the
// chosen colour with its cursor picture.

#include "modes/palette.h"

#include <algorithm>

#include "tests/modes/modes_test_support.h"
#include "tests/support/program_end.h"

namespace qd::test {
namespace {

class PaletteTest : public ModesTest {
protected:
    void prepare(const std::string& script, int paintColor) {
        start(script);
        p().state.paintColor = paintColor;
        // The Paint Cursor's picture is the one of the current colour.
        const ImageBuffer& slot =
            p().buffers.cursorImages[static_cast<std::size_t>((paintColor + 15) % 16)];
        std::copy(slot.data(), slot.data() + slot.capacity(), p().buffers.cursorImage.data());
    }

    // True when selectColor returned; false when the script ran out while it waited.
    bool runSelectColor() {
        return !support::runUntilReturnOrEnd([&] { selectColor(p()); });
    }

    // The screen with the palette and its shadow over the painting and no pointer.
    Pixels paletteOverPainting() {
        Program& q = p();
        const Pixels current = snapshot(q);
        put(q.screen, 107, 65, q.buffers.paletteUnder, RasterOp::Copy);
        put(q.screen, 119, 65, q.buffers.paletteImage, RasterOp::Copy);
        for (int y = 71; y <= 129; ++y) {
            for (int x = 107; x <= 118; ++x) q.screen.plot(x, y, 0);
        }
        for (int y = 123; y <= 129; ++y) {
            for (int x = 107; x <= 509; ++x) q.screen.plot(x, y, 0);
        }
        Pixels expected = snapshot(q);
        // Back as it was, for the caller's further checks.
        for (int y = 0; y < Screen::kHeight; ++y) {
            for (int x = 0; x < Screen::kWidth; ++x) q.screen.plot(x, y, at(current, x, y));
        }
        return expected;
    }
};

struct Pointer {
    const char* name;
    int paintColor;
    std::string script;
    int x, y;
    int colour;  // of the swatch under the pointer
};

class PalettePointer : public PaletteTest, public ::testing::WithParamInterface<Pointer> {};

TEST_P(PalettePointer, RestsOnItsSwatchInThatSwatchsPicture) {
    const Pointer& c = GetParam();
    prepare(c.script, c.paintColor);
    EXPECT_FALSE(runSelectColor());
    EXPECT_TRUE(showsCursorPicture(p(), c.x, c.y, (c.colour + 15) % 16));
    // Without the pointer the screen is the palette over the painting.
    put(p().screen, c.x, c.y, p().buffers.paletteCursorUnder, RasterOp::Copy);
    const Pixels shown = snapshot(p());
    EXPECT_EQ(differences(shown, paletteOverPainting()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Moves, PalettePointer,
    ::testing::Values(
        // Where the pointer starts.
        Pointer{"StartsOnWhite", 15, "", 436, 102, 15},
        Pointer{"StartsOnBlack", 0, "", 483, 102, 0},
        Pointer{"StartsOnDarkGrey", 8, "", 483, 79, 8}, Pointer{"StartsOnBlue", 1, "", 154, 79, 1},
        Pointer{"StartsOnBrightBlue", 9, "", 154, 102, 9},
        // The arrows, going round at the ends of the rows and between the rows.
        Pointer{"RightAtTheEndOfTheTopRow", 8, "<Right>", 154, 79, 1},
        Pointer{"RightAtTheEndOfTheBottomRow", 0, "<Right>", 154, 102, 9},
        Pointer{"LeftAtTheStartOfTheRow", 1, "<Left>", 483, 79, 8},
        Pointer{"UpFromTheTopRow", 1, "<Up>", 154, 102, 9},
        Pointer{"DownFromTheBottomRow", 9, "<Down>", 154, 79, 1},
        Pointer{"RightOntoBlack", 15, "<Right>", 483, 102, 0},
        Pointer{"SeveralSteps", 3, "<Down> <Right> <Right>", 342, 102, 13},
        Pointer{"DiagonalsAndLettersDoNotMove", 5, "<Home> <PgUp> <End> <PgDn> \"x\"", 342, 79, 5}),
    [](const ::testing::TestParamInfo<Pointer>& info) { return std::string(info.param.name); });

struct Choice {
    const char* name;
    int paintColor;
    std::string script;
    int chosen;
};

class PaletteChoice : public PaletteTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(PaletteChoice, EscTakesTheSwatchUnderThePointer) {
    const Choice& c = GetParam();
    prepare(c.script, c.paintColor);
    const Pixels painting = snapshot(p());
    ASSERT_TRUE(runSelectColor());
    EXPECT_EQ(p().state.paintColor, c.chosen);
    EXPECT_EQ(p().buffers.cursorImage.block(),
              p().buffers.cursorImages[static_cast<std::size_t>((c.chosen + 15) % 16)].block());
    // The pointer is gone, the palette still up; the caller's restore gives the painting back.
    const Pixels shown = snapshot(p());
    EXPECT_EQ(differences(shown, paletteOverPainting()), "");
    put(p().screen, 107, 65, p().buffers.paletteUnder, RasterOp::Copy);
    EXPECT_EQ(differences(snapshot(p()), painting), "");
}

INSTANTIATE_TEST_SUITE_P(
    Colours, PaletteChoice,
    ::testing::Values(Choice{"EscAtOnceKeepsTheColour", 15, "<Esc>", 15},
                      Choice{"Black", 15, "<Right> <Esc>", 0},
                      Choice{"AroundTheTopRow", 8, "<Right> <Right> <Esc>", 2},
                      Choice{"OtherRow", 4, "<Up> <Esc>", 12},
                      Choice{"BackAndForth", 7, "<Left> <Right> <Down> <Up> <Esc>", 7}),
    [](const ::testing::TestParamInfo<Choice>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qd::test
