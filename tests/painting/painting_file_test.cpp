// The painting file check: a whole painting is read, everything else is refused with its reason
// and the buffer left as it was.
#include "painting/painting_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/builtin_resources.h"
#include "screen/block_file.h"
#include "tests/support/test_files.h"
#include "tests/temp_folder.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class PaintingFileTest : public testing::Test {
protected:
    void SetUp() override {
        const BuiltinFile eyes = builtinResource("EYES.QD1");
        sample.assign(eyes.bytes, eyes.bytes + eyes.size);
    }
    fs::path write(const std::string& name, const Bytes& bytes) {
        const fs::path file = dir / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is returned. Binary mode keeps bytes of value 10
        // from being changed on Windows.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    TempFolder temp{"painting_file"};
    // Refers into temp, and members are initialised in the order they are declared, so temp has to
    // stay above this line.
    const fs::path& dir = temp.path();
    Bytes sample;  // the sample painting, a whole painting file
};

TEST_F(PaintingFileTest, TheSamplePaintingIsAWholePainting) {
    // 7 header bytes and a block of 64,004: two size words, then 640 x 200 pixels at 4 bits, which
    // is 64,000 bytes.
    ASSERT_EQ(sample.size(), 64011u);
    EXPECT_EQ(paintingFileProblem(sample.data(), sample.size()), "");
    ImageBuffer painting("painting", 64004);
    EXPECT_EQ(readPaintingFile(write("EYES.QD1", sample), painting), "");
    EXPECT_TRUE(std::equal(sample.begin() + 7, sample.end(), painting.data()));
}

TEST_F(PaintingFileTest, EveryOtherFileIsRefusedWithItsReason) {
    // Works on a copy, so each case has one wrong byte and sample stays whole for the next.
    auto changed = [this](std::size_t at, std::uint8_t value) {
        Bytes b = sample;
        b[at] = value;
        return b;
    };
    Bytes shorter(sample.begin(), sample.end() - 1);
    Bytes longer = sample;
    longer.push_back(0);
    // A 64 x 40 block file: the right kind of file, but not a painting.
    Bytes area = {0xFD, 0, 0, 0, 0, 0x04, 0x05, 64, 0, 40, 0};
    // The length word 04 05 is low byte first, 0x0504 = 1,284: 4 bytes of sizes and 64 x 40 / 2 =
    // 1,280 of pixels. With the 7 header bytes the file has 1,291.
    area.resize(7 + 1284);
    // The rows also fix the order of the checks. The PNG start is just 8 bytes long but is refused
    // for its first byte, and the small area is refused for its file length before its picture
    // size is looked at.
    const struct {
        const char* what;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "empty"},
        {"a PNG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}, "begins with the byte 89 instead of FD"},
        {"one byte short", shorter, "64,010 bytes long, a painting file 64,011"},
        {"one byte long", longer, "64,012 bytes long, a painting file 64,011"},
        {"an area's block file", area, "1,291 bytes long"},
        {"length word 64,003", changed(5, 0x03), "gives 64,003 data bytes, a painting has 64,004"},
        {"width 641", changed(7, 0x81), "picture of 641 x 200 pixels, a painting is 640 x 200"},
        {"height 199", changed(9, 199), "picture of 640 x 199 pixels"},
    };
    for (const auto& c : cases) {
        const std::string problem = paintingFileProblem(c.bytes.data(), c.bytes.size());
        EXPECT_NE(problem.find(c.reason), std::string::npos) << c.what << ": " << problem;
        // Read from a file: the same reason, and the buffer untouched.
        ImageBuffer painting("painting", 64004);
        // Byte 0 of a painting's block is 0x80, the low byte of 640, so a refused file copied even
        // in part would show there or over the marker at byte 100. The check for 0 relies on
        // allocate() giving a cleared buffer.
        painting.allocate();
        painting.data()[100] = 0x5A;
        EXPECT_EQ(readPaintingFile(write("BAD.QD1", c.bytes), painting), problem) << c.what;
        EXPECT_EQ(painting.data()[100], 0x5A) << c.what;
        EXPECT_EQ(painting.data()[0], 0) << c.what;
    }
}

TEST_F(PaintingFileTest, AMissingFileAndAFolderAreNamedSo) {
    ImageBuffer painting("painting", 64004);
    EXPECT_EQ(readPaintingFile(dir / "NONE.QD1", painting), "there is no such file");
    fs::create_directory(dir / "FOLDER.QD1");
    EXPECT_EQ(readPaintingFile(dir / "FOLDER.QD1", painting),
              "it is a folder, not a painting file");
    // Both refusals come before the buffer is given any memory.
    EXPECT_FALSE(painting.allocated());
}

TEST_F(PaintingFileTest, AWrittenPaintingIsTheBlockFileOfTheBuffer) {
    ImageBuffer painting("painting", 64004);
    ASSERT_EQ(readPaintingFile(write("EYES.QD1", sample), painting), "");
    std::string error;
    ASSERT_TRUE(writePaintingFile(dir / "COPY.QD1", painting, error)) << error;
    const std::string copy = support::fileBytes(dir / "COPY.QD1");
    // The comparison takes in the 7 header bytes, so the writer has to produce the sample's own
    // header as well as its block.
    EXPECT_EQ(Bytes(copy.begin(), copy.end()), sample);
    // A folder that is not there cannot take it, and says so.
    EXPECT_FALSE(writePaintingFile(dir / "none" / "COPY.QD1", painting, error));
    EXPECT_NE(error.find("COPY.QD1"), std::string::npos) << error;
}

}  // namespace
}  // namespace qd
