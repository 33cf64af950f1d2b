// The headless machine's timing rules, screenshots and sound.
#include <gtest/gtest.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/headless/headless_platform.h"
#include "platform/headless/wav_writer.h"
#include "platform/key_codes.h"
#include "screen/keyboard.h"
#include "screen/music.h"
#include "screen/screen.h"
#include "tests/support/failing_file_ops.h"
#include "tests/support/program_end.h"
#include "tests/support/test_files.h"
#include "tests/temp_folder.h"

namespace qd {
namespace {

struct Machine {
    explicit Machine(const char* script, FileOps& files = systemFileOps())
        : platform(parseScript(script), true, files) {
        platform.attach(screen);
        (void)screen.setGraphicsMode();
    }
    HeadlessPlatform platform;
    Screen screen{platform};
    MusicPlayer music{platform};
    Keyboard keyboard{platform, screen, music};

    // Polls as a mode loop does until a key comes; draws between polls when asked to.
    KeyString pollUntilKey(bool drawBetween, int limit = 100) {
        for (int i = 0; i < limit; ++i) {
            KeyString k = keyboard.pollKey();
            if (!k.empty()) return k;
            if (drawBetween) screen.plot(i % 640, 0, i % 16);
        }
        return {};
    }
};

TEST(Harness, KeysComeOnlyWhenTheProgramWaits) {
    Machine m("<Esc>");
    // Drawing between every poll: the program never waits, so the key is kept back.
    EXPECT_EQ(m.pollUntilKey(true), "");
    // Two polls with nothing drawn between them: now it waits and the key is typed.
    EXPECT_EQ(m.keyboard.pollKey(), "");
    EXPECT_EQ(m.keyboard.pollKey(), keyChar(27));
}

TEST(Harness, AGroupIsTypedAheadOfTheProgram) {
    Machine m("[<Enter> <Esc>] <Space>");
    EXPECT_EQ(m.keyboard.waitKey(), 13);
    // The Esc is already in the buffer: a poll right after drawing finds it.
    m.screen.plot(1, 1, 3);
    EXPECT_EQ(m.keyboard.pollKey(), keyChar(27));
    m.screen.plot(1, 1, 4);
    EXPECT_EQ(m.keyboard.pollKey(), "");
}

TEST(Harness, FlushDropsOnlyKeysAlreadyTyped) {
    Machine m("[<Enter> <Esc>] <Space>");
    m.keyboard.waitKeyPress();
    m.keyboard.flushKeyboard();
    EXPECT_EQ(m.keyboard.waitKey(), 32);
}

TEST(Harness, PointerEventsComeInOrderWithKeys) {
    Machine m("{click 10 20} <Esc> {right-click 639 199}");
    Input first;
    for (int i = 0; i < 3 && first.none(); ++i) first = m.keyboard.pollInput();
    ASSERT_TRUE(first.pointer);
    EXPECT_TRUE(first.pointer->leftPress());
    EXPECT_EQ(first.pointer->x, 10);
    EXPECT_EQ(first.pointer->y, 20);
    // A screen that only knows keys drops the release in front of the Esc.
    EXPECT_EQ(m.keyboard.waitKey(), 27);
    // A wait for a key press ends on a button press and leaves it in the buffer.
    m.keyboard.waitKeyPress();
    const Input press = m.keyboard.pollInput();
    ASSERT_TRUE(press.pointer);
    EXPECT_EQ(press.pointer->kind, PointerEvent::Kind::Press);
    EXPECT_EQ(press.pointer->button, PointerEvent::Button::Right);
    EXPECT_EQ(press.pointer->x, 639);
}

TEST(Harness, WaitMovesTheClockWhenTheProgramIdles) {
    Machine m("<Enter> {wait 1500} <Esc>");
    EXPECT_EQ(m.keyboard.waitKey(), 13);
    EXPECT_DOUBLE_EQ(m.platform.nowSeconds(), 0);
    EXPECT_EQ(m.keyboard.waitKey(), 27);
    EXPECT_DOUBLE_EQ(m.platform.nowSeconds(), 1.5);
}

// Waits add up without overflowing: two of the longest come to exactly their sum.
TEST(Harness, TheLongestWaitsAddUp) {
    Machine m("<Enter> {wait 4294967295} {wait 4294967295} <Esc>");
    EXPECT_EQ(m.keyboard.waitKey(), 13);
    EXPECT_EQ(m.keyboard.waitKey(), 27);
    EXPECT_DOUBLE_EQ(m.platform.nowSeconds(), 2 * 4294967.295);
}

TEST(Harness, DuringMusicAKeyArrivesAtTheFirstKeyCheckAfterItsTime) {
    Machine m("<Enter> {wait 300} <Esc>");
    EXPECT_EQ(m.keyboard.waitKey(), 13);
    m.music.playMusic("mfmst120 l16");
    int notes = 0;
    KeyString key;
    while (key.empty() && notes < 20) {
        m.music.playMusic("c");  // 0.125 s each
        ++notes;
        key = m.keyboard.pollKey();
    }
    EXPECT_EQ(key, keyChar(27));
    EXPECT_EQ(notes, 3);  // 0.25 s is too early, 0.375 s is the first check after 0.3 s
    EXPECT_DOUBLE_EQ(m.platform.nowSeconds(), 0.375);
}

TEST(Harness, AUsedUpScriptEndsTheRunAtTheNextWait) {
    Machine m("<Enter>");
    EXPECT_EQ(m.keyboard.waitKey(), 13);
    m.screen.plot(0, 0, 1);
    EXPECT_EQ(m.keyboard.pollKey(), "");  // not waiting yet: the run goes on
    EXPECT_EQ(support::runUntilReturnOrEnd([&] { m.keyboard.pollKey(); }), 0)
        << "the run did not end";
}

TEST(Harness, ACloseRequestComesInsteadOfAKeyAndWaitsToBeTaken) {
    Machine m("<Enter> {close} <Esc>");
    EXPECT_FALSE(m.platform.takeCloseRequest());
    EXPECT_EQ(m.keyboard.waitKey(), 13);
    EXPECT_FALSE(m.keyboard.takeCloseRequest());
    // The poll that finds the program waiting gets the request, and no key with it.
    EXPECT_EQ(m.keyboard.pollKey(), "");
    EXPECT_EQ(m.keyboard.pollKey(), "");
    // A wait for a key goes past it to the next key; the request stays until it is taken.
    EXPECT_EQ(m.keyboard.waitKey(), 27);
    EXPECT_TRUE(m.keyboard.takeCloseRequest());
    EXPECT_FALSE(m.keyboard.takeCloseRequest());
}

// Reads a PNG back: its size, colour type, palette and pixel values.
struct Png {
    int width = 0, height = 0, colourType = -1, bitDepth = 0, paletteSize = 0;
    png_color palette[256];
    std::vector<std::uint8_t> pixels;
};

bool readPngFrom(FILE* in, Png& result) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, in);
    png_read_info(png, info);
    result.width = static_cast<int>(png_get_image_width(png, info));
    result.height = static_cast<int>(png_get_image_height(png, info));
    result.colourType = png_get_color_type(png, info);
    result.bitDepth = png_get_bit_depth(png, info);
    png_colorp palette = nullptr;
    png_get_PLTE(png, info, &palette, &result.paletteSize);
    std::copy(palette, palette + result.paletteSize, result.palette);
    result.pixels.resize(static_cast<std::size_t>(result.width * result.height));
    for (int y = 0; y < result.height; ++y)
        png_read_row(png, result.pixels.data() + y * result.width, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

Png readPng(const std::filesystem::path& file) {
    Png result;
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return result;
    if (!readPngFrom(in, result)) result = Png{};
    std::fclose(in);
    return result;
}

TEST(Harness, ScreenshotIsAnIndexedPngOfColourNumbers) {
    const TempFolder dir("harness");
    const auto file = dir.path() / "shot.png";
    const std::string script = "{png " + file.string() + "} <Esc>";
    Machine m(script.c_str());
    m.screen.plot(5, 7, 12);
    m.screen.plot(639, 199, 9);
    EXPECT_EQ(m.keyboard.waitKey(), 27);
    const Png png = readPng(file);
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 200);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.bitDepth, 8);
    ASSERT_EQ(png.paletteSize, 16);
    EXPECT_EQ(png.palette[9].red, 0x55);
    EXPECT_EQ(png.palette[9].blue, 0xFF);
    EXPECT_EQ(png.palette[6].green, 0x55);  // brown, not dark yellow
    EXPECT_EQ(png.pixels[7 * 640 + 5], 12);
    EXPECT_EQ(png.pixels[199 * 640 + 639], 9);
    EXPECT_EQ(png.pixels[100 * 640 + 100], 0);
}

TEST(Harness, TextModeScreenshotsShowTheFont) {
    const TempFolder dir("harness");
    const auto file = dir.path() / "text.png";
    Machine m("");
    m.screen.setTextMode();
    m.screen.print("\xDB", false);  // a full block
    std::string error;
    ASSERT_TRUE(m.platform.writeScreenshot(file.string(), error)) << error;
    const Png png = readPng(file);
    ASSERT_EQ(png.width, 640);
    EXPECT_NE(png.pixels[3 * 640 + 3], 0);
    EXPECT_EQ(png.pixels[3 * 640 + 11], 0);
}

// The WAV file: header, sample count and the pitch of a square wave.
TEST(Harness, WavHoldsEveryNoteAndRestAtItsPitch) {
    Machine m("");
    m.music.playMusic("mfmst120 l16 o2 a p4 o4 a");  // 440 Hz, rest, 1760 Hz
    const auto& samples = m.platform.samples();
    // 0.125 + 0.5 + 0.125 s
    EXPECT_EQ(samples.size(), 33075u);
    auto crossings = [&](std::size_t from, std::size_t to) {
        int n = 0;
        for (std::size_t i = from + 1; i < to; ++i)
            if ((samples[i - 1] > 0) != (samples[i] > 0) && samples[i] != 0 && samples[i - 1] != 0)
                ++n;
        return n;
    };
    // 0.09375 s sound: 440 Hz gives about 82 sign changes, 1760 Hz four times that.
    EXPECT_NEAR(crossings(0, 4134), 2 * 440 * 0.09375, 2);
    EXPECT_NEAR(crossings(27563, 27563 + 4134), 2 * 1760 * 0.09375, 2);
    for (std::size_t i = 4135; i < 27562; ++i) ASSERT_EQ(samples[i], 0) << i;

    const TempFolder dir("harness");
    const auto file = dir.path() / "tune.wav";
    std::string error;
    ASSERT_TRUE(writeWav(file.string(), m.platform.tonesPlayed(), error)) << error;
    const std::string bytes = support::fileBytes(file);
    ASSERT_EQ(bytes.size(), 44 + 2 * samples.size());
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    auto word = [&](std::size_t at) {
        return static_cast<unsigned char>(bytes[at]) |
               (static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    EXPECT_EQ(word(22), 1);                         // mono
    EXPECT_EQ(word(24) | (word(26) << 16), 44100);  // sample rate
    EXPECT_EQ(word(34), 16);                        // bits
    // The data, written a note at a time, are the samples.
    for (std::size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(static_cast<std::int16_t>(word(44 + 2 * i)), samples[i]) << i;
}

// The screenshot and the sound go to a temporary file first: when the disk is full or the device
// fails, an older file of that name stays whole and the message says why.
TEST(Harness, AFailedScreenshotOrSoundKeepsTheOlderFile) {
    TempFolder folder{"outputs"};
    const auto& dir = folder.path();
    const struct {
        FileStep step;
        int reason;
    } cases[] = {{FileStep::Write, ENOSPC}, {FileStep::Sync, EIO}, {FileStep::Rename, EROFS}};
    for (const auto& c : cases) {
        for (const char* name : {"shot.png", "tune.wav"}) {
            SCOPED_TRACE(std::string(name) + " " + fileStepName(c.step));
            const auto file = dir / name;
            std::ofstream(file, std::ios::binary) << "an older good file";
            FailingFileOps files(c.step, 1, c.reason);
            Machine m("", files);
            m.music.playMusic("mfmst120 l16 o2 a");
            std::string error;
            const bool written =
                name[0] == 's' ? m.platform.writeScreenshot(file.string(), error)
                               : writeWav(file.string(), m.platform.tonesPlayed(), error, files);
            EXPECT_FALSE(written);
            EXPECT_EQ(error, "cannot write " + file.string() + ": " + std::strerror(c.reason));
            EXPECT_EQ(support::fileBytes(file), "an older good file");
            EXPECT_EQ(support::folderNames(dir).size(), 1u);
            std::filesystem::remove(file);
        }
    }
}

TEST(Harness, SameScriptSameSound) {
    auto run = [] {
        Machine m("");
        m.music.playMusic("mfmst120 l16 o2 <gg>f<gg>f p15 >>cde");
        return m.platform.samples();
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace qd
