// The mode banner on row 2 of the text box.

#include "tests/modes/modes_test_support.h"
#include "tests/test_names.h"

namespace qd::test {
namespace {

// Checks where the mode banner goes and which text it shows, on a fresh screen with a known
// painting. The cases pair the left edge of the area with the column expected for it, so the
// switch between 282 and 283 is pinned from both sides, and a full scan shows that the painting
// around the text stays untouched. The last test draws the banners over each other, because one
// text is shorter than the other.
struct BannerCase {
    const char* name;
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
    // The text starts two columns left of bannerColumn: 8 gives column 6 and 51 gives column 49.
    const int column = c.bannerColumn - 2;
    EXPECT_TRUE(showsText(p(), 2, column, c.text));
    // Nothing but the banner's own cells changes.
    const Pixels after = snapshot(p());
    // Text columns count from 1 and are 8 pixels wide, so 28 characters at column 6 cover x 40 to
    // 263; row 2 is y 8 to 15.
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
    ::testing::Values(
        BannerCase{"Paint", BannerMode::Paint, 283, 8, kPaintBanner},
        BannerCase{"Paint", BannerMode::Paint, 282, 51, kPaintBanner},
        BannerCase{"SelectColor", BannerMode::SelectColor, 283, 8, "  MODE: SELECT COLOR <ESC>  "},
        BannerCase{"SelectColor", BannerMode::SelectColor, 0, 51, "  MODE: SELECT COLOR <ESC>  "},
        BannerCase{"Drag", BannerMode::Drag, 576, 8, "       MODE: DRAG <ESC>     "},
        BannerCase{"Drag", BannerMode::Drag, 100, 51, "       MODE: DRAG <ESC>     "},
        BannerCase{"LineFill", BannerMode::LineFill, 283, 8, kLineFillBanner},
        BannerCase{"LineFill", BannerMode::LineFill, 282, 51, kLineFillBanner}),
    [](const ::testing::TestParamInfo<BannerCase>& info) {
        return std::string(info.param.name) + "Box" + std::to_string(info.param.boxX);
    });

TEST_F(ModesTest, LineFillBannerIsTwoCellsShorterAndPaintCoversItsArrows) {
    start();
    ModeState& s = p().state;
    s.boxX = 300;
    s.bannerMode = BannerMode::Paint;
    showBanner(p());
    const Pixels paint = snapshot(p());
    s.bannerMode = BannerMode::LineFill;
    showBanner(p());
    ASSERT_EQ(std::string(kLineFillBanner).size(), 26u);
    // The two cells after the arrows keep what the Paint banner had there.
    for (int y = 8; y <= 15; ++y) {
        // The 26 characters from column 6 end in column 31, which leaves columns 32 and 33, x 248
        // to 263, from the 28 of the Paint banner.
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
