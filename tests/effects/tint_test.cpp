// Tint: the preview of every colour and option, its status lines and keys, the help page from
// inside it, and keeping or dropping the tint.
#include "effects/tint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/tint_preview.h"
#include "help/help_texts.h"
#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "program/message_box.h"
#include "program/program.h"
#include "program/screen_save.h"
#include "screen/image_block.h"
#include "tests/dialog_test_support.h"
#include "tests/test_names.h"

namespace qd::test {
namespace {

// The Magic Box of these tests, off the screen as Tint finds it.
constexpr int kBoxX = 200;
constexpr int kBoxY = 80;

// The painting combined with the tint colour, pixel by pixel, as the option's row of the table
// says: t OR p, t XOR p, t AND p.
Pixels tinted(const Pixels& painting, int colour, int option) {
    Pixels out = painting;
    for (std::uint8_t& c : out) {
        c = static_cast<std::uint8_t>(option == 1   ? (c | colour)
                                      : option == 2 ? (c ^ colour)
                                                    : (c & colour));
    }
    return out;
}

// The status lines take columns 1 to 25 of rows 22 to 25; their text is checked cell by cell.
Pixels withoutStatusLines(Pixels pixels) {
    for (int y = 21 * 8; y < Screen::kHeight; ++y)
        for (int x = 0; x < 25 * 8; ++x) pixels[y * Screen::kWidth + x] = 0;
    return pixels;
}

class TintTest : public DialogTest {
protected:
    void prepare(Program& p) override {
        p.keyboard.setSoftKey(1, keyChar(kMenuKey));  // as at start-up
    }

    // Runs Tint as Select Area Mode calls it: the Magic Box off the screen and the painting
    // captured into screenSave. True when Tint returned; otherwise the script ran out while it
    // waited and the screen shows where.
    bool runTint(const std::string& script, bool workChanged = false) {
        start(script);
        Program& p = this->p();
        p.state.boxX = kBoxX;
        p.state.boxY = kBoxY;
        p.state.workChanged = workChanged;
        capture(p.screen, kBoxX, kBoxY, kBoxX + 63, kBoxY + 39, p.buffers.boxUnder);
        captureScreenSave(p);
        int status = -1;
        return runDialog(tint, status);
    }

    const Screen& screen() { return p().screen; }
};

struct Combination {
    int colour, option;
};

class TintPreview : public TintTest, public ::testing::WithParamInterface<Combination> {};

TEST_P(TintPreview, ShowsEveryPixelCombinedWithTheTintColour) {
    const auto [colour, option] = GetParam();
    ASSERT_FALSE(runTint(repeated("\"+\"", option - 1) + repeated("<Up>", colour - 1)));
    EXPECT_EQ(differences(withoutStatusLines(snapshot(p())),
                          withoutStatusLines(tinted(painting_, colour, option))),
              "");
    if (colour == 1 && option == 1) return;  // no key yet: the entry lines, checked below
    EXPECT_EQ(textAt(screen(), 22, 16, 3), (colour < 10 ? " " : "") + std::to_string(colour) + " ");
    EXPECT_EQ(textAt(screen(), 23, 16, 3), " " + std::to_string(option) + " ");
}

std::vector<Combination> allCombinations() {
    std::vector<Combination> all;
    for (int option = 1; option <= 3; ++option)
        for (int colour = 1; colour <= 15; ++colour) all.push_back({colour, option});
    return all;
}

std::string nameOfCombination(const ::testing::TestParamInfo<Combination>& info) {
    const char* ops[] = {"Or", "Xor", "And"};
    return ops[info.param.option - 1] + std::to_string(info.param.colour);
}

INSTANTIATE_TEST_SUITE_P(AllColoursAndOptions, TintPreview, ::testing::ValuesIn(allCombinations()),
                         nameOfCombination);

TEST_F(TintTest, ColourFifteenGivesWhiteTheNegativeOrThePaintingItself) {
    const struct {
        const char* keys;
        int (*expected)(int painting);
    } cases[] = {
        {"<Down>", [](int) { return 15; }},
        {"\"+\" <Down>", [](int c) { return 15 - c; }},
        {"\"-\" <Down>", [](int c) { return c; }},
    };
    for (const auto& c : cases) {
        runTint(c.keys);
        Pixels expected = painting_;
        for (std::uint8_t& colour : expected)
            colour = static_cast<std::uint8_t>(c.expected(colour));
        EXPECT_EQ(differences(withoutStatusLines(snapshot(p())), withoutStatusLines(expected)), "")
            << c.keys;
    }
}

TEST_F(TintTest, EntryShowsColourOneByOrWithTheArrowOnTheColourLine) {
    ASSERT_FALSE(runTint(""));
    EXPECT_EQ(
        differences(withoutStatusLines(snapshot(p())), withoutStatusLines(tinted(painting_, 1, 1))),
        "");
    EXPECT_EQ(textAt(screen(), 22, 1, 25), cp437("→ Tint color:  1   (↑ ↓) "));
    EXPECT_EQ(textAt(screen(), 23, 1, 25), "  Tint option: 1   (+ -) ");
    EXPECT_EQ(textAt(screen(), 24, 1, 25), "  <F1> for Help.         ");
    EXPECT_EQ(textAt(screen(), 25, 1, 25), "  <ESC> when done. . .   ");
}

struct StatusCase {
    const char* keys;
    const char* colourField;
    const char* optionField;
    char colourMark, optionMark;  // column 1 of rows 22 and 23: '>' for the arrow
};

class TintStatusLines : public TintTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(TintStatusLines, ShowTheValuesAndMarkTheLineTheLastKeyChanged) {
    const StatusCase& c = GetParam();
    ASSERT_FALSE(runTint(c.keys));
    const std::string arrow = cp437("→");
    EXPECT_EQ(textAt(screen(), 22, 1, 1), c.colourMark == '>' ? arrow : " ");
    EXPECT_EQ(textAt(screen(), 23, 1, 1), c.optionMark == '>' ? arrow : " ");
    EXPECT_EQ(textAt(screen(), 22, 2, 24),
              cp437(" Tint color:  ") + c.colourField + cp437(" (↑ ↓) "));
    EXPECT_EQ(textAt(screen(), 23, 2, 24),
              std::string(" Tint option: ") + c.optionField + " (+ -) ");
    EXPECT_EQ(textAt(screen(), 24, 1, 25), "  <F1> for Help.         ");
    EXPECT_EQ(textAt(screen(), 25, 1, 25), "  <ESC> when done. . .   ");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TintStatusLines,
    ::testing::Values(StatusCase{"<Up>", " 2 ", " 1 ", '>', ' '},
                      StatusCase{"<Down>", "15 ", " 1 ", '>', ' '},       // below 1 goes to 15
                      StatusCase{"<Down> <Up>", " 1 ", " 1 ", '>', ' '},  // above 15 goes to 1
                      StatusCase{"\"-\"", " 1 ", " 3 ", ' ', '>'},        // below 1 goes to 3
                      StatusCase{"\"+\" \"+\" \"+\"", " 1 ", " 1 ", ' ', '>'},  // above 3 to 1
                      StatusCase{"\"+\" <Up>", " 2 ", " 2 ", '>', ' '},
                      StatusCase{"<Up> \"+\"", " 2 ", " 2 ", ' ', '>'},
                      StatusCase{"<KP8> <Up> <Up> <Up> <Up> <Up> <Up> <Up> <Up> <Up>", "10 ", " 1 ",
                                 '>', ' '},
                      // After the help page neither line carries the arrow.
                      StatusCase{"<Up> \"+\" <F1> <Esc>", " 2 ", " 2 ", ' ', ' '},
                      // Keys outside the set change nothing.
                      StatusCase{"<Up> <Left> <Right> \"a\" <Enter> <F2> <Ctrl+T> <Space>", " 2 ",
                                 " 1 ", '>', ' '}),
    [](const ::testing::TestParamInfo<StatusCase>& info) {
        return "Case" + std::to_string(info.index) + "_" + nameFromText(info.param.keys);
    });

TEST_F(TintTest, IgnoredKeysRedrawNothing) {
    runTint("<Up>");
    const auto once = screen().frameVersion();
    runTint("<Up> <Left> \"a\" <F2> <Home> <Enter>");
    EXPECT_EQ(screen().frameVersion(), once);
}

TEST_F(TintTest, F1ShowsTheTintingPageInTheHelpFrameOverThePreview) {
    ASSERT_FALSE(runTint("<Up> <F1>"));
    EXPECT_EQ(textAt(screen(), 1, 5, 71), boxLine(BoxLine::Top));
    for (int row = 2; row <= 23; ++row) {
        EXPECT_EQ(textAt(screen(), row, 5, 1), cp437("║")) << row;
        EXPECT_EQ(textAt(screen(), row, 75, 1), cp437("║")) << row;
    }
    EXPECT_EQ(textAt(screen(), 24, 5, 71), boxLine(BoxLine::Bottom));
    const HelpPage& page = helpPage(HelpPageId::Tinting);
    const std::string title = std::string(21, ' ') + std::string(page.title);
    EXPECT_EQ(textAt(screen(), 3, 8, title), title);
    EXPECT_EQ(textAt(screen(), 5, 8, cp437(page.lines.front())), cp437(page.lines.front()));
    // The preview stays around the frame, the last status line too.
    EXPECT_EQ(textAt(screen(), 25, 1, 25), "  <ESC> when done. . .   ");
    const Pixels shown = snapshot(p());
    const Pixels expected = tinted(painting_, 2, 1);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(at(shown, x, y), at(expected, x, y));
}

TEST_F(TintTest, AfterTheHelpPageThePreviewIsRedrawnWithTheSameValues) {
    ASSERT_FALSE(runTint("\"+\" <Up> <Up> <F1> <ext 72>"));
    EXPECT_EQ(
        differences(withoutStatusLines(snapshot(p())), withoutStatusLines(tinted(painting_, 3, 2))),
        "");
}

TEST_F(TintTest, EscAsksWhetherToKeepTheTintOverThePreview) {
    ASSERT_FALSE(runTint("<Up> <Esc>"));
    EXPECT_EQ(textAt(screen(), 5, 3, 71), boxLine(BoxLine::Top));
    EXPECT_EQ(textAt(screen(), 6, 3, 71), boxLine(BoxLine::Blank));
    EXPECT_EQ(textAt(screen(), 7, 3, 71), messageLine("  Keep tint Y/N?"));
    EXPECT_EQ(textAt(screen(), 8, 3, 71), boxLine(BoxLine::Blank));
    EXPECT_EQ(textAt(screen(), 9, 3, 71), boxLine(BoxLine::Bottom));
    // Above and below the box the preview stays.
    const Pixels shown = snapshot(p());
    const Pixels expected = tinted(painting_, 2, 1);
    for (int x = 0; x < Screen::kWidth; ++x) {
        ASSERT_EQ(at(shown, x, 31), at(expected, x, 31));
        ASSERT_EQ(at(shown, x, 72), at(expected, x, 72));
    }
}

struct KeepCase {
    const char* keys;
    bool workChangedBefore;
    bool kept;
    int colour, option;
};

class KeepTint : public TintTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepTint, YKeepsTheTintedPaintingAndNPutsTheOldOneBack) {
    const KeepCase& c = GetParam();
    ASSERT_TRUE(runTint(c.keys, c.workChangedBefore));
    Program& p = this->p();
    const Pixels expected = c.kept ? tinted(painting_, c.colour, c.option) : painting_;
    // The whole screen: the status lines and the box never stay on it.
    EXPECT_EQ(differences(snapshot(p), expected), "");
    EXPECT_EQ(p.state.workChanged, c.kept || c.workChangedBefore);
    // boxUnder and screenSave hold the painting the screen now shows.
    put(p.screen, kBoxX, kBoxY, p.buffers.boxUnder, RasterOp::Copy);
    EXPECT_EQ(differences(snapshot(p), expected), "") << "boxUnder";
    p.screen.clear();
    putScreenSaveBack(p);
    EXPECT_EQ(differences(snapshot(p), expected), "") << "screenSave";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, KeepTint,
    ::testing::Values(
        KeepCase{"\"+\" <Down> <Esc> \"Y\"", false, true, 15, 2},
        KeepCase{"<Up> <Up> <Esc> \"y\"", false, true, 3, 1},
        // Esc and other keys do not answer the question.
        KeepCase{"\"-\" <Up> <Esc> <Esc> \"q\" <Enter> <Up> \"+\" \"Y\"", false, true, 2, 3},
        // Kept with And and colour 15: the picture is the same, but it counts as a change.
        KeepCase{"\"-\" <Down> <Esc> \"Y\"", false, true, 15, 3},
        KeepCase{"\"+\" <Down> <Esc> \"N\"", false, false, 0, 0},
        KeepCase{"<Up> <F1> <Space> <Esc> <Esc> \"n\"", false, false, 0, 0},
        KeepCase{"\"+\" <Esc> \"n\"", true, false, 0, 0}),
    [](const ::testing::TestParamInfo<KeepCase>& info) {
        return "Case" + std::to_string(info.index) + "_" + nameFromText(info.param.keys);
    });

}  // namespace
}  // namespace qd::test
