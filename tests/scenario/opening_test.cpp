#include <gtest/gtest.h>

#include <fstream>

#include "resources/builtin_resources.h"
#include "scenario_support.h"
#include "screen/image_block.h"

namespace qd {
namespace {

using scenario::ScenarioRun;

double totalSeconds(const std::vector<Tone>& tones, std::size_t from, std::size_t to) {
    double t = 0;
    for (std::size_t i = from; i < to; ++i) t += tones[i].soundSeconds + tones[i].silentSeconds;
    return t;
}

std::vector<int> frequencies(const std::vector<Tone>& tones, std::size_t from, std::size_t count) {
    std::vector<int> f;
    for (std::size_t i = from; i < from + count; ++i) f.push_back(tones[i].frequencyHz);
    return f;
}

TEST(Opening, TheTunePlaysItsIntroductionAndEndlessPartUntilAKey) {
    TempFolder dir{"scenario"};
    ScenarioRun run("<Space> {wait 30000} <F1> <F1>", dir.path());
    EXPECT_EQ(run.status, 0);
    const auto& tones = run.platform.tonesPlayed();
    // Introduction: 34 sixteenth notes; one pass of the endless part: 130.
    ASSERT_GT(tones.size(), 34u + 130u);
    EXPECT_DOUBLE_EQ(totalSeconds(tones, 0, 34), 4.25);
    EXPECT_DOUBLE_EQ(totalSeconds(tones, 34, 34 + 130), 16.25);
    for (std::size_t i = 0; i < 34 + 130; ++i) {
        ASSERT_GT(tones[i].frequencyHz, 0) << i;
        ASSERT_DOUBLE_EQ(tones[i].soundSeconds, 0.09375) << i;  // staccato
    }
    // A1 starts G1 G1 F2; B2 (after B1's 11 notes) starts in the octave B1 left: D3 G1 G1 C3 D3 A4.
    EXPECT_EQ(frequencies(tones, 0, 3), (std::vector<int>{196, 196, 349}));
    EXPECT_EQ(frequencies(tones, 34 + 11, 6), (std::vector<int>{587, 196, 196, 523, 587, 1760}));
    // The second pass repeats the first exactly.
    ASSERT_GT(tones.size(), 34u + 130u + 60u);
    EXPECT_EQ(frequencies(tones, 34, 60), frequencies(tones, 34 + 130, 60));
    // The F1 came at the first key check after 30 s of music.
    double music = 0;
    std::size_t notes = 0;
    while (notes < tones.size() && tones[notes].frequencyHz > 0) {
        music += tones[notes].soundSeconds + tones[notes].silentSeconds;
        ++notes;
    }
    EXPECT_GE(music, 30.0);
    EXPECT_LT(music, 30.0 + 1.5);
}

TEST(Opening, AKeyDuringTheTuneEndsItAtTheNextKeyCheckAndIsDiscarded) {
    TempFolder dir{"scenario"};
    // The F1 is due at 1 s; the next key check comes after A1 and A2 (2.625 s).
    ScenarioRun once("<Space> {wait 1000} <F1>", dir.path());
    const auto& tones = once.platform.tonesPlayed();
    std::size_t notes = 0;
    while (notes < tones.size() && tones[notes].frequencyHz > 0) ++notes;
    EXPECT_EQ(notes, 21u);
    EXPECT_DOUBLE_EQ(totalSeconds(tones, 0, notes), 2.625);
    // That F1 ended only the tune: the opening picture is still up, band and all.
    int bandPixels = 0;
    for (int x = 0; x < 640; ++x) bandPixels += once.program.screen.readPixel(x, 190) != 0;
    EXPECT_GT(bandPixels, 0);

    ScenarioRun twice("<Space> {wait 1000} <F1> <F1>", dir.path());
    for (int x = 0; x < 640; ++x) ASSERT_EQ(twice.program.screen.readPixel(x, 190), 0) << x;
}

TEST(Opening, LeavesTheInitialPaintingOnTheScreenAndInScreenSave) {
    TempFolder dir{"scenario"};
    // Right after the opening the Select Area Menu opens by itself; Esc closes it.
    ScenarioRun run("<Space> <F1> <F1> <Esc>", dir.path());
    Program& p = run.program;
    const Screen& screen = p.screen;
    EXPECT_EQ(screen.mode(), Screen::Mode::Graphics);
    // The top text row is blank (apart from the Magic Box drawn at the top right).
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 576; ++x) ASSERT_EQ(screen.readPixel(x, y), 0) << x << "," << y;
    // The band at the bottom is black where the fill from (0,190) reached.
    EXPECT_EQ(screen.readPixel(0, 190), 0);
    EXPECT_EQ(screen.readPixel(0, 199), 0);
    // The notice image is at (484,72).
    ImageBuffer notice("notice", 3164);
    const BuiltinFile c5 = builtinResource("C5.QD");
    ASSERT_GT(c5.size, 7u);
    notice.allocate();
    std::copy(c5.bytes + 7, c5.bytes + c5.size, notice.data());
    Screen copy = screen;
    put(copy, 484, 72, notice, RasterOp::Xor);
    for (int y = 72; y < 72 + notice.height(); ++y)
        for (int x = 484; x < 484 + notice.width(); ++x)
            ASSERT_EQ(copy.readPixel(x, y), 0) << x << "," << y;
    // screenSave holds the screen without the Magic Box.
    Screen saved = screen;
    put(saved, 0, 0, p.buffers.screenSave, RasterOp::Copy);
    Screen shown = screen;
    put(shown, 576, 0, p.buffers.boxUnder, RasterOp::Copy);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(saved.readPixel(x, y), shown.readPixel(x, y)) << x << "," << y;
    // The notice buffers are released; Paste before any Cut has the piece at (220,65).
    EXPECT_FALSE(p.buffers.noticeImage.allocated());
    EXPECT_FALSE(p.buffers.noticeAltImage.allocated());
    EXPECT_FALSE(p.buffers.noticeTitleStrip.allocated());
    EXPECT_EQ(p.buffers.clipboard.width(), 64);
    EXPECT_EQ(p.buffers.clipboard.height(), 40);
}

TEST(StartUp, CursorSlotFourteenIsItsSliceOfP0) {
    TempFolder dir{"scenario"};
    ScenarioRun run("<Space> <F1> <F1>", dir.path());
    const BuiltinFile p0 = builtinResource("P0.QD");
    ASSERT_EQ(p0.size, 7u + 4672u);
    const ImageBuffer& slot = run.program.buffers.cursorImages[14];
    ASSERT_TRUE(slot.allocated());
    EXPECT_TRUE(std::equal(slot.data(), slot.data() + 292, p0.bytes + 7 + 4088));
    const ImageBuffer& inUse = run.program.buffers.cursorImage;
    EXPECT_TRUE(std::equal(inUse.data(), inUse.data() + 292, slot.data()));
    EXPECT_FALSE(run.program.buffers.cursorLoad.allocated());
}

TEST(StartUp, ABrokenResourceFileFallsBackToTheBuiltInOneWithAMessage) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"short", std::string("\xFD\0\xA0\0\0\x3C\x2E", 7) + std::string(100, '\1')},
        {"too long for its buffer",
         std::string("\xFD\0\xA0\0\0\xFF\xFF", 7) + std::string(65535, '\1')},
        {"wrong shape", std::string("\xFD\0\xA0\0\0\x3C\x2E", 7) + std::string("\x10\0\x10\0", 4) +
                            std::string(11832, '\0')},
    };
    for (const auto& c : cases) {
        TempFolder dir{"scenario"};
        std::ofstream(dir.path() / "C1.QD", std::ios::binary) << c.bytes;
        ScenarioRun run("<Space> <F1> <F1>", dir.path());
        EXPECT_EQ(run.status, 0) << c.what;
        EXPECT_NE(run.errors.str().find("C1.QD"), std::string::npos)
            << c.what << ": " << run.errors.str();
        const BuiltinFile c1 = builtinResource("C1.QD");
        const ImageBuffer& palette = run.program.buffers.paletteImage;
        EXPECT_TRUE(std::equal(palette.data(), palette.data() + 11836, c1.bytes + 7)) << c.what;
    }
}

TEST(StartUp, AResourceFileInTheDirectoryIsUsed) {
    TempFolder dir{"scenario"};
    // A 64 x 40 block of colour 5 as the cut picture.
    ImageBuffer block("cutFill", 1284);
    block.allocate();
    block.data()[0] = 64;
    block.data()[2] = 40;
    for (int row = 0; row < 40; ++row)
        for (int plane : {0, 2})
            for (int j = 0; j < 8; ++j) block.data()[4 + row * 32 + plane * 8 + j] = 0xFF;
    std::ofstream(dir.path() / "C2.QD", std::ios::binary)
        << std::string("\xFD\0\xA0\0\0\x04\x05", 7)
        << std::string(reinterpret_cast<char*>(block.data()), 1284);
    ScenarioRun run("<Space> <F1> <F1> <Esc> <Ctrl+C>", dir.path());
    EXPECT_EQ(run.errors.str(), "");
    EXPECT_EQ(run.program.screen.readPixel(600, 20), 5);
}

TEST(StartUp, WithoutGraphicsTheVideoMessageIsShownAndTheProgramEnds) {
    TempFolder dir{"scenario"};
    support::HeadlessProgram run("", dir.path(), false);
    Program& p = run.program;
    EXPECT_EQ(support::runUntilReturnOrEnd([&] { runProgram(p); }), 1);
    const std::string text = run.out.str();
    EXPECT_EQ(
        text.rfind("Quilla-Dotwork is not supported by your Video system. The program requires\n",
                   0),
        0u);
    EXPECT_NE(text.find("\n\nThank you very much for trying this product. \n"), std::string::npos);
    EXPECT_EQ(p.screen.mode(), Screen::Mode::Text);
}

}  // namespace
}  // namespace qd
