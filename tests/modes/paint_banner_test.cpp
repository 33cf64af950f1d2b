// The mode banner on row 2 of the text box.

#include "tests/modes/modes_test_support.h"

namespace qd::test {
namespace {

std::string lineFillBanner() {
    std::string text = "   MODE: LINE FILL ";
    for (int code : {24, 32, 27, 32, 25, 32, 26}) text += static_cast<char>(code);
    return text;
}

struct BannerCase {
    BannerMode mode;
    int boxX;
    int bannerColumn;
    std::string text;
};

class Banner : public ModesTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(Banner, PrintsTheTextOfTheModeOnRowTwoInsideTheTextBox) {
    start();
    const BannerCase& c = GetParam();
    p().state.boxX = c.boxX;
    p().state.bannerMode = c.mode;
    showBanner(p());
    EXPECT_EQ(p().state.bannerColumn, c.bannerColumn);
    const int column = c.bannerColumn - 2;
    EXPECT_TRUE(showsText(p(), 2, column, c.text));
    // Nothing but the banner's own cells changes.
    const Pixels after = snapshot(p());
    const int x1 = 8 * (column - 1);
    const int x2 = 8 * (column - 1 + static_cast<int>(c.text.size())) - 1;
    for (int y = 0; y < Screen::kHeight; ++y) {
        for (int x = 0; x < Screen::kWidth; ++x) {
            if (y >= 8 && y <= 15 && x >= x1 && x <= x2) continue;
            ASSERT_EQ(at(after, x, y), at(painting_, x, y)) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Banner,
    ::testing::Values(BannerCase{BannerMode::Paint, 283, 8, "         MODE: PAINT        "},
                      BannerCase{BannerMode::Paint, 282, 51, "         MODE: PAINT        "},
                      BannerCase{BannerMode::SelectColor, 283, 8, "  MODE: SELECT COLOR <ESC>  "},
                      BannerCase{BannerMode::SelectColor, 0, 51, "  MODE: SELECT COLOR <ESC>  "},
                      BannerCase{BannerMode::Drag, 576, 8, "       MODE: DRAG <ESC>     "},
                      BannerCase{BannerMode::Drag, 100, 51, "       MODE: DRAG <ESC>     "},
                      BannerCase{BannerMode::LineFill, 283, 8, lineFillBanner()},
                      BannerCase{BannerMode::LineFill, 282, 51, lineFillBanner()}));

TEST_F(ModesTest, LineFillBannerIsTwoCellsShorterAndPaintCoversItsArrows) {
    start();
    ModeState& s = p().state;
    s.boxX = 300;
    s.bannerMode = BannerMode::Paint;
    showBanner(p());
    const Pixels paint = snapshot(p());
    s.bannerMode = BannerMode::LineFill;
    showBanner(p());
    ASSERT_EQ(lineFillBanner().size(), 26u);
    // The two cells after the arrows keep what the Paint banner had there.
    for (int y = 8; y <= 15; ++y) {
        for (int x = 8 * (6 + 26 - 1); x < 8 * (6 + 28 - 1); ++x) {
            EXPECT_EQ(p().screen.readPixel(x, y), at(paint, x, y));
        }
    }
    s.bannerMode = BannerMode::Paint;
    showBanner(p());
    EXPECT_EQ(differences(snapshot(p()), paint), "");
}

}  // namespace
}  // namespace qd::test
