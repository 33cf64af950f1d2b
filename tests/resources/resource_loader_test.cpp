// Loading a resource image from the current directory: what is refused, what the message says,
// and that the built-in copy is used then.
#include "resources/resource_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "resources/builtin_resources.h"
#include "screen/image_block.h"
#include "temp_folder.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

// Writes files, links and pipes into a temporary folder, loads a resource from there, and checks
// both the message and the bytes that end up in the buffer. The helpers header() and block() build
// small image files with chosen dimensions. loadExpectingBuiltIn() serves the cases where the
// folder's file is missing or refused: it compares the buffer with the built-in copy and returns
// the message.
class ResourceLoaderTest : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    // Loads the resource; the buffer must then hold the built-in copy.
    std::string loadExpectingBuiltIn(const std::string& name, std::size_t capacity) {
        ImageBuffer buffer(name, capacity);
        std::ostringstream errors;
        loadResourceImage(dir, name, buffer, errors);
        const BuiltinFile builtin = builtinResource(name);
        // The built-in copy is a complete file, while the buffer holds only the block, so the
        // file's first 7 bytes are skipped.
        EXPECT_TRUE(std::equal(buffer.data(), buffer.data() + builtin.size - 7, builtin.bytes + 7))
            << name;
        return errors.str();
    }

    TempFolder folder{"resource"};
    // Refers into folder, which must therefore be declared first.
    const fs::path& dir = folder.path();
};

// Seven bytes: five fixed ones, then the length with its low byte first, so 1284 ends in 4 and 5.
// The explicit count of 5 is needed because the text contains zero bytes.
std::string header(std::size_t length) {
    return std::string("\xFD\0\xA0\0\0", 5) + static_cast<char>(length & 0xFF) +
           static_cast<char>(length >> 8);
}

// An all-black picture. The width takes two bytes, low one first; the height is written as one, so
// it must stay below 256.
std::string block(int w, int h) {
    std::string b(blockSize(w, h), '\0');
    b[0] = static_cast<char>(w & 0xFF);
    b[1] = static_cast<char>(w >> 8);
    b[2] = static_cast<char>(h);
    return b;
}

// Whatever stands under the name, start-up goes on with the built-in picture and says why.
TEST_F(ResourceLoaderTest, AnUnusableFileIsNamedAndTheBuiltInCopyUsed) {
    // A 32 x 80 block takes 1284 bytes, just like the 64 x 40 one that is wanted, so only its
    // dimensions can give it away. In the last case the header's 600 agrees with the bytes
    // present, and the shortage shows only against the block's own size.
    const struct {
        const char* what;
        std::function<void()> make;
        const char* says;
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo((dir / "C2.QD").c_str(), 0600), 0); },
         "C2.QD is a pipe, not an image file."},
        {"a folder", [&] { fs::create_directory(dir / "C2.QD"); },
         "C2.QD is a folder, not an image file."},
        {"a link to nowhere", [&] { fs::create_symlink("GONE.QD", dir / "C2.QD"); },
         "C2.QD is a symbolic link to a file that is not there."},
        {"a loop of links",
         [&] {
             // A link may be made before its target exists, so the two can point at each other.
             fs::create_symlink("C2.QD", dir / "OTHER.QD");
             fs::create_symlink("OTHER.QD", dir / "C2.QD");
         },
         "C2.QD is a symbolic link that leads round in a loop."},
        {"an empty file", [&] { write("C2.QD", ""); }, "C2.QD is empty."},
        {"the wrong size", [&] { write("C2.QD", header(1284) + block(32, 80)); },
         "C2.QD is 32 x 80 pixels; it must be 64 wide and 40 high."},
        {"too few bytes for its block",
         [&] { write("C2.QD", header(600) + block(64, 40).substr(0, 600)); },
         "C2.QD is 64 x 40 pixels, which take 1,284 bytes, but only 600 are there."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left under the same name; otherwise making the next pipe
        // or link would fail.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        EXPECT_EQ(loadExpectingBuiltIn("C2.QD", 1284),
                  std::string("quilla-dotwork: ") + c.says + " Using the built-in C2.QD.\n");
    }
}

TEST_F(ResourceLoaderTest, AMissingFileIsNoNews) {
    EXPECT_EQ(loadExpectingBuiltIn("C3.QD", 644), "");
}

// The cursor file is checked slot by slot; the message says which slot is wrong.
TEST_F(ResourceLoaderTest, EveryCursorSlotIsChecked) {
    std::string slots;
    for (int k = 0; k < 16; ++k) {
        // Index 6 is slot 7 in the message, which counts from 1. Its width is one over the limit,
        // and one bad slot is enough to refuse the whole file.
        std::string slot = block(k == 6 ? 18 : 17, 12);
        slot.resize(292, '\0');
        slots += slot;
    }
    write("P0.QD", header(slots.size()) + slots);
    EXPECT_EQ(loadExpectingBuiltIn("P0.QD", 4672),
              "quilla-dotwork: P0.QD: the image in slot 7 is 18 x 12 pixels; it must be 1 to 17 "
              "wide and 1 to 12 high. Using the built-in P0.QD.\n");
}

TEST_F(ResourceLoaderTest, AGoodFileIsTakenThroughALink) {
    // The width of 150 differs from the built-in picture's 157, so the checks below show that the
    // folder's file was the one loaded. Its 612 bytes fit the buffer's 644.
    write("mine.qd", header(blockSize(150, 8)) + block(150, 8));
    fs::create_symlink("mine.qd", dir / "C3.QD");
    ImageBuffer menuBar("menuBar", 644);
    std::ostringstream errors;
    loadResourceImage(dir, "C3.QD", menuBar, errors);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(menuBar.width(), 150);
    EXPECT_EQ(menuBar.height(), 8);
}

}  // namespace
}  // namespace qd
