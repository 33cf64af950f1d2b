// Shared fixture of the dialog tests (prompts, name entry, save, load, new painting): the painting
// modes' fixture with the highlight bar loaded, runs that end when the key script is used up,
// the text of a screen row read back from its pixels, and painting files written and read back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "program/program.h"
#include "resources/resource_loader.h"
#include "screen/block_file.h"
#include "screen/image_block.h"
#include "tests/modes/modes_test_support.h"
#include "tests/support/program_end.h"
#include "tests/support/test_files.h"

namespace qd::test {

using support::fileBytes;

// The characters of a text row as the screen shows them, one per cell, in code page 437; a cell
// that shows no character of the font on black is '\0'.
class ScreenText {
public:
    ScreenText() : reference_(platform_, std::filesystem::temp_directory_path()) {
        (void)reference_.screen.setGraphicsMode();
        // All 256 characters, 32 to a row, on rows 1 to 8.
        for (int code = 0; code < 256; ++code) {
            reference_.screen.locate(1 + code / 32, 1 + code % 32);
            reference_.screen.print(std::string(1, static_cast<char>(code)), false);
        }
    }

    std::string row(const Program& p, int row) const {
        std::string text;
        for (int column = 1; column <= Screen::kColumns; ++column) text += cell(p, row, column);
        return text;
    }

private:
    bool sameCell(const Program& p, int row, int column, int code) const {
        const int x0 = 8 * (column - 1), y0 = 8 * (row - 1);
        const int rx = 8 * (code % 32), ry = 8 * (code / 32);
        for (int dy = 0; dy < 8; ++dy)
            for (int dx = 0; dx < 8; ++dx)
                if (p.screen.readPixel(x0 + dx, y0 + dy) !=
                    reference_.screen.readPixel(rx + dx, ry + dy))
                    return false;
        return true;
    }
    char cell(const Program& p, int row, int column) const {
        // A blank is taken for a blank, not for one of the other empty-looking characters.
        if (sameCell(p, row, column, ' ')) return ' ';
        for (int code = 1; code < 256; ++code)
            if (sameCell(p, row, column, code)) return static_cast<char>(code);
        return '\0';
    }

    HeadlessPlatform platform_{{}};
    Program reference_;
};

// The screen as a painting file holds it: header checked, block put on a fresh screen.
inline Pixels pictureOfFile(const std::filesystem::path& file) {
    const std::string bytes = fileBytes(file);
    EXPECT_EQ(bytes.size(), 64011u) << file;
    if (bytes.size() != 64011u) return {};
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFD);
    EXPECT_EQ(static_cast<unsigned char>(bytes[5]), 0x04);
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 0xFA);
    ImageBuffer block("block", 64004);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_TRUE(readBlockBytes(data, bytes.size(), block).ok());
    HeadlessPlatform platform({});
    Program shown(platform, std::filesystem::temp_directory_path());
    (void)shown.screen.setGraphicsMode();
    put(shown.screen, 0, 0, block, RasterOp::Copy);
    return snapshot(shown);
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The bytes of a painting file whose every pixel has the colour the function gives.
inline std::string paintingBytes(const std::function<int(int, int)>& colour) {
    HeadlessPlatform platform({});
    Program drawn(platform, std::filesystem::temp_directory_path());
    (void)drawn.screen.setGraphicsMode();
    for (int y = 0; y < Screen::kHeight; ++y)
        for (int x = 0; x < Screen::kWidth; ++x) drawn.screen.plot(x, y, colour(x, y));
    ImageBuffer block("block", 64004);
    block.allocate();
    capture(drawn.screen, 0, 0, Screen::kWidth - 1, Screen::kHeight - 1, block);
    return blockFileBytes(block.data(), 64004);
}

class FileDialogTest : public ModesTest {
protected:
    // A fresh program on the script, in a fresh empty folder.
    void begin(const std::string& script) {
        start(script);
        loadResourceImage(dir_, "C3.QD", p().buffers.menuBar, errors_);
        p().state.selectMenuShown = true;
        p().state.topMode = TopMode::SelectArea;
    }

    // Runs the dialog until it returns (true) or until the script is used up while it waits for a
    // key (false): then the screen shows what it shows while it waits.
    bool runs(const std::function<void(Program&)>& dialog) {
        return !support::runUntilReturnOrEnd([&] { dialog(p()); });
    }

    std::string row(int r) const { return text_.row(*program_, r); }
    // The cells from column on hold the text (code page 437; cp437() converts a UTF-8 literal).
    bool rowShows(int r, int column, const std::string& text) const {
        return row(r).compare(static_cast<std::size_t>(column - 1), text.size(), text) == 0;
    }
    bool rowContains(int r, const std::string& text) const {
        return row(r).find(text) != std::string::npos;
    }
    // What a notice at column 5 says on the rows, its lines joined by single blanks.
    std::string noticeText(int firstRow, int lastRow) const {
        std::string text;
        for (int r = firstRow; r <= lastRow; ++r) {
            std::string inside = row(r).substr(5, 69);
            inside.erase(0, inside.find_first_not_of(' '));
            inside.erase(inside.find_last_not_of(' ') + 1);
            if (!inside.empty()) text += (text.empty() ? "" : " ") + inside;
        }
        return text;
    }

    // A file in the program's folder; there is none before begin().
    std::filesystem::path file(const std::string& name) const {
        if (dir_.empty()) throw std::logic_error("the folder is made by begin()");
        return dir_ / name;
    }

    ScreenText text_;
};

}  // namespace qd::test
