// --export and --import as a user runs them: the pictures written, the paintings given back byte
// for byte, and one line naming the file for every problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "resources/builtin_resources.h"
#include "scenario_support.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using scenario::fileBytes;
using scenario::lines;
using scenario::pngSize;
using scenario::Result;
using scenario::runExecutable;
using scenario::sampleBytes;

// A painting file of random pixels: the sample's header with random plane bytes.
std::string randomPainting(std::uint32_t seed) {
    // sampleBytes returns its own string here, so changing bytes leaves the sample that other
    // tests compare with as it was.
    std::string bytes = sampleBytes();
    // The C++ standard fixes the sequence mt19937 gives for a seed, so seed 7 makes the same
    // painting on each run and a failure can be repeated.
    std::mt19937 rng(seed);
    // The first 11 bytes stay the sample's, which keeps the file readable as a painting and its
    // length right. The cast keeps the low 8 of the generator's 32 bits.
    for (std::size_t i = 11; i < bytes.size(); ++i) bytes[i] = static_cast<char>(rng());
    return bytes;
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before a following run starts the program. An existing file is replaced. The parent folder must
// already be there, as ofstream makes none.
void put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Googletest builds a new fixture object for each test, so a test sees EYES.QD1 and what it made
// itself, not the files of another test. Tests count on this when they import to a name such as
// BACK.QD1, because import refuses a file that exists.
class ExportImport : public testing::Test {
protected:
    void SetUp() override { put(dir.path() / "EYES.QD1", sampleBytes()); }
    // The arguments pass through a shell, which is why the tables below can use quotes and
    // $(printf ...). File names in them are relative to dir, the same folder bytesOf reads from.
    Result run(const std::string& args) { return runExecutable(dir.path(), args); }
    std::string bytesOf(const std::string& name) { return fileBytes(dir.path() / name); }
    TempFolder dir{"scenario"};
};

// 640 x 200 at scale 2 becomes 1280 x 960, so 200 lines are spread over 960 rows, 4.8 rows to a
// line. Since that is not a whole number, the round trip checks that import finds the right line
// for rows of uneven count.
TEST_F(ExportImport, TheSampleAtScaleTwoIsAFourByThreePictureThatComesBackWhole) {
    const Result out = run("--export EYES.QD1 eyes.png --scale 2");
    ASSERT_EQ(out.status, 0) << out.output;
    // A successful export prints nothing at all, so a stray notice fails the test too.
    EXPECT_EQ(out.output, "");
    EXPECT_EQ(pngSize(bytesOf("eyes.png")), std::make_pair(1280, 960));
    const Result in = run("--import eyes.png BACK.QD1");
    ASSERT_EQ(in.status, 0) << in.output;
    EXPECT_EQ(bytesOf("BACK.QD1"), sampleBytes());
}

TEST_F(ExportImport, WithoutScaleThePictureIsThePaintingWithTheScreensPixelShape) {
    ASSERT_EQ(run("--export EYES.QD1 eyes.png").status, 0);
    const std::string png = bytesOf("eyes.png");
    EXPECT_EQ(pngSize(png), std::make_pair(640, 200));
    // pHYs: 12 pixels across for 5 down, unit unknown: pixels 2.4 times as tall as wide.
    const auto at = png.find("pHYs");
    // The test has to stop here if the chunk is absent: npos + 4 wraps round to 3, and the next
    // line would compare bytes from the start of the file.
    ASSERT_NE(at, std::string::npos);
    // The 4 skips the chunk's type. The length 9 must be given because the text holds zero bytes,
    // and without it the string would end before the first one. The numbers are two big-endian
    // 32-bit values, 12 and 5, then the unit byte 0.
    EXPECT_EQ(png.substr(at + 4, 9), std::string("\0\0\0\x0C\0\0\0\x05\0", 9));
    ASSERT_EQ(run("--import eyes.png BACK.QD1").status, 0);
    EXPECT_EQ(bytesOf("BACK.QD1"), sampleBytes());
}

TEST_F(ExportImport, SeveralPaintingsGoIntoTheFolderAndComeBackByteForByte) {
    // Random plane bytes make neighbouring lines differ, so a line that import took from the wrong
    // row would show up, which a plain area of a painting could hide.
    put(dir.path() / "RANDOM.QD1", randomPainting(7));
    // Nothing has made the folder pictures, so the export has to make it. Each picture takes its
    // painting's name with .png in place of the extension.
    const Result out = run("--export EYES.QD1 RANDOM.QD1 --out-dir pictures --scale 3");
    ASSERT_EQ(out.status, 0) << out.output;
    for (const char* name : {"EYES", "RANDOM"}) {
        const std::string picture = std::string("pictures/") + name + ".png";
        EXPECT_EQ(pngSize(bytesOf(picture)), std::make_pair(1920, 1440)) << name;
        // The B_ keeps the import off the painting that is already there. It also makes B_RANDOM
        // exactly 8 characters, the longest name import accepts, so a longer prefix would end in
        // status 2.
        const Result in = run("--import " + picture + " B_" + name + ".QD1");
        ASSERT_EQ(in.status, 0) << in.output;
        EXPECT_EQ(bytesOf(std::string("B_") + name + ".QD1"), bytesOf(std::string(name) + ".QD1"))
            << name;
    }
}

TEST_F(ExportImport, OtherColoursAreRefusedOrTakeTheNearestWithACount) {
    // A picture in one colour that is not an EGA colour: headless screenshots are EGA, so write
    // it with the program's own export and then change its palette entry 0.
    put(dir.path() / "BLACK.QD1", [] {
        std::string bytes = sampleBytes();
        // With all plane bits zero each pixel has colour 0, so changing palette entry 0 alters all
        // 640 x 200 = 128000 pixels at once. That is the count both messages below give.
        std::fill(bytes.begin() + 11, bytes.end(), '\0');
        return bytes;
    }());
    ASSERT_EQ(run("--export BLACK.QD1 black.png").status, 0);
    std::string png = bytesOf("black.png");
    const auto plte = png.find("PLTE");
    ASSERT_NE(plte, std::string::npos);
    // plte is where the chunk's four type letters start, so plte + 4 is the red byte of the first
    // palette entry.
    png[plte + 4] = 0x10;  // colour 0 becomes (16, 0, 0); the chunk's check sum must follow
    std::uint32_t crc = 0xFFFFFFFF;
    // A PNG check sum covers the chunk's type and data but not its length field: 4 letters and 16
    // entries of 3 bytes, 52 bytes in all.
    for (std::size_t i = plte; i < plte + 4 + 48; ++i) {
        // Without the cast a byte of 0x80 or more could be negative as a char and would spread
        // ones over the upper 24 bits of the sum.
        crc ^= static_cast<unsigned char>(png[i]);
        // 0 - (crc & 1) is all ones when the bit shifted out is 1 and zero otherwise, so the
        // polynomial is applied just for the 1 bits, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    crc ^= 0xFFFFFFFF;
    // The sum is stored right behind the 52 bytes, highest byte first: the shifts are 24, 16, 8
    // and 0.
    for (int i = 0; i < 4; ++i) png[plte + 52 + i] = static_cast<char>(crc >> (24 - 8 * i));
    put(dir.path() / "dark.png", png);

    const Result refused = run("--import dark.png DARK.QD1");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errors,
              "quilla-dotwork: dark.png: 128000 pixels are not of the 16 EGA colours, the first at "
              "(0, 0) in #100000; give --nearest to take the nearest EGA colour for them\n");
    // The refusal must come before the file is made. The next run also needs this, as it imports
    // to the same name without --force.
    EXPECT_FALSE(fs::exists(dir.path() / "DARK.QD1"));
    const Result nearest = run("--import dark.png DARK.QD1 --nearest");
    ASSERT_EQ(nearest.status, 0) << nearest.output;
    EXPECT_EQ(nearest.output,
              "dark.png: 128000 pixels of the painting took the nearest EGA colour\n");
    // Black is 16 away from (16, 0, 0) and the other EGA colours are much farther, so the result
    // has to be the black painting again.
    EXPECT_EQ(bytesOf("DARK.QD1"), bytesOf("BLACK.QD1"));
}

TEST_F(ExportImport, UsageMistakesAreStatusTwo) {
    // Files such as a.png, OTHER.QD1 and a/EYES.QD1 do not exist when these rows run. Status 2
    // instead of 1 therefore shows that the arguments are judged before a file is looked for. The
    // texts in says are parts of the message, not whole lines.
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"--export EYES.QD1", "a painting and a picture name"},
        {"--export EYES.QD1 OTHER.QD1", "must end in .png"},
        {"--export EYES.QD1 a.png b.png", "a painting and a picture name"},
        {"--export --out-dir pictures", "needs the painting files"},
        {"--export EYES.QD1 a.png --scale 0", "from 1 to 8, not '0'"},
        {"--export EYES.QD1 a.png --scale 9", "from 1 to 8"},
        {"--export EYES.QD1 a.png --scale two", "from 1 to 8"},
        {"--export EYES.QD1 a.png --scale", "--scale needs a number"},
        {"--export EYES.QD1 a.png --nearest", "--nearest does not go with --export"},
        {"--export EYES.QD1 a/EYES.QD1 --out-dir pictures", "would both be written"},
        {"--import a.png", "a picture and the painting file"},
        {"--import a.png eyes.png", "must end in .QD1"},
        {"--thumbnail EYES.QD1 a.png", "a painting, the picture to make and its size"},
        {"--thumbnail EYES.QD1 a.png 0", "from 1 to 4096, not '0'"},
        {"--thumbnail EYES.QD1 a.png 4097", "from 1 to 4096"},
        {"--thumbnail EYES.QD1 a.png 12x", "from 1 to 4096"},
        {"--import a.png A.QD1 --scale 2", "--scale does not go with --import"},
        {"--import a.png A.QD1 --force --force", "--force given twice"},
        {"--export EYES.QD1 a.png --import", "do not go together"},
        {"--force", "--force goes with --import"},
        {"--out-dir x", "--out-dir goes with --export"},
        {"--desktop --dir .", "do not go together"},
        {"--headless --keys - --desktop", "--desktop does not go with --headless"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.output;
        EXPECT_NE(r.errors.find(c.says), std::string::npos) << c.args << ": " << r.errors;
    }
    // Two rows name this folder as --out-dir, and neither may get as far as making it.
    EXPECT_FALSE(fs::exists(dir.path() / "pictures"));
    EXPECT_EQ(bytesOf("EYES.QD1"), sampleBytes());
}

// Import makes only paintings the program can load back, and says which rule a name breaks;
// the extension may be in any letter case.
TEST_F(ExportImport, ImportRefusesANameThatCouldNeverBeLoadedBack) {
    ASSERT_EQ(run("--export EYES.QD1 eyes.png").status, 0);
    // The painting is a shell word: quotes keep blanks, \, ? and | from the shell, and printf puts
    // in a real tab. EIGHTCHR is just at the limit of 8 characters and NINECHARS one over. The row
    // with pics/ shows that the rules are for the last part of the path.
    const struct {
        const char* painting;
        const char* says;  // "" when the name is accepted
    } cases[] = {
        {"sky.qd1", ""},
        {"EIGHTCHR.Qd1", ""},
        {"pics/A.QD1", ""},
        {"NINECHARS.QD1", "its name is longer than 8 characters"},
        {"A.B.QD1", "its name holds a point"},
        {"'A B.QD1'", "its name holds a blank"},
        {"\"$(printf 'A\\tB.QD1')\"", "its name holds a character that is not printable ASCII"},
        {"'A\\B.QD1'", "its name holds \\, which no painting's name may hold"},
        {"'A?.QD1'", "its name holds ?, which no painting's name may hold"},
        {"'A|.qd1'", "its name holds |, which no painting's name may hold"},
        {".QD1", "its name is empty"},
    };
    fs::create_directory(dir.path() / "pics");
    for (const auto& c : cases) {
        const Result r = run(std::string("--import eyes.png ") + c.painting);
        if (*c.says == 0) {
            EXPECT_EQ(r.status, 0) << c.painting << ": " << r.output;
            continue;
        }
        EXPECT_EQ(r.status, 2) << c.painting << ": " << r.output;
        // The rule is joined to the fixed words before it, so it must follow them directly;
        // finding it elsewhere in the message is not enough.
        EXPECT_NE(r.errors.find("the program could not load it back: " + std::string(c.says)),
                  std::string::npos)
            << c.painting << ": " << r.errors;
    }
    EXPECT_EQ(bytesOf("sky.qd1"), sampleBytes());
    EXPECT_EQ(bytesOf("pics/A.QD1"), sampleBytes());
    // Only the accepted ones were written, beside the two files the test made.
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        files += entry.is_regular_file();
    // EYES.QD1, eyes.png, sky.qd1, EIGHTCHR.Qd1 and pics/A.QD1. The folder pics adds 0, while a
    // temporary file left behind would add 1.
    EXPECT_EQ(files, 5);
}

// Export reads any painting file, whatever its name.
TEST_F(ExportImport, ExportTakesAPaintingOfAnyName) {
    put(dir.path() / "my painting.qd1", sampleBytes());
    // Both names break import's rules, with blanks and here also 11 characters, yet export must
    // take them.
    put(dir.path() / "A LONG NAME.Qd1", sampleBytes());
    EXPECT_EQ(run("--export 'my painting.qd1' one.png").status, 0);
    const Result several = run("--export 'my painting.qd1' 'A LONG NAME.Qd1' --out-dir out");
    EXPECT_EQ(several.status, 0) << several.output;
    for (const char* picture : {"one.png", "out/my painting.png", "out/A LONG NAME.png"})
        EXPECT_EQ(pngSize(bytesOf(picture)), std::make_pair(640, 200)) << picture;
}

// The desktop's thumbnail: the painting at 4:3, as wide as asked.
TEST_F(ExportImport, AThumbnailIsTheFourByThreePaintingOfTheSizeAsked) {
    // The height is three quarters of the width: 100 gives 75. For width 1 that is 0.75, and the
    // picture still has to be one pixel high.
    const struct {
        int size, width, height;
    } cases[] = {{256, 256, 192}, {128, 128, 96}, {100, 100, 75}, {1, 1, 1}};
    for (const auto& c : cases) {
        // t.png is there from the second pass on, so a thumbnail has to replace an existing
        // picture without being told to.
        const Result r = run("--thumbnail EYES.QD1 t.png " + std::to_string(c.size));
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(pngSize(bytesOf("t.png")), std::make_pair(c.width, c.height)) << c.size;
    }
    const Result none = run("--thumbnail NONE.QD1 t.png 8");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.errors, "quilla-dotwork: NONE.QD1: there is no such file\n");
}

TEST_F(ExportImport, EveryProblemIsOneLineNamingTheFileWithStatusOne) {
    // The cut keeps the start of the file as it was, so the length is what is wrong with it.
    put(dir.path() / "SHORT.QD1", sampleBytes().substr(0, 1000));
    put(dir.path() / "notes.png", "not a picture");
    // An ordinary file standing where rows below need a folder. Nothing can be made under it even
    // by root, whom mere permissions would not stop.
    put(dir.path() / "afile", "x");
    put(dir.path() / "OLD.QD1", "keep me");
    // The import rows that fail on their target need a good picture to read, or they would fail on
    // the source instead.
    ASSERT_EQ(run("--export EYES.QD1 eyes.png").status, 0);
    const struct {
        const char* args;
        const char* line;  // how the line starts: the program, the file
        const char* says;
    } cases[] = {
        {"--export NONE.QD1 a.png", "quilla-dotwork: NONE.QD1: ", "no such file"},
        {"--export SHORT.QD1 a.png", "quilla-dotwork: SHORT.QD1: ", "1,000 bytes long"},
        {"--export notes.png a.png", "quilla-dotwork: notes.png: ", "not a painting file"},
        {"--export EYES.QD1 afile/a.png", "quilla-dotwork: afile/a.png: ", "cannot be written"},
        {"--export EYES.QD1 --out-dir afile", "quilla-dotwork: afile: ", "cannot be made"},
        {"--import none.png A.QD1", "quilla-dotwork: none.png: ", "no such file"},
        {"--import notes.png A.QD1", "quilla-dotwork: notes.png: ", "not a PNG"},
        {"--import EYES.QD1 A.QD1", "quilla-dotwork: EYES.QD1: ", "not a PNG"},
        {"--import eyes.png OLD.QD1", "quilla-dotwork: OLD.QD1: ", "--force"},
        {"--import eyes.png afile/A.QD1", "quilla-dotwork: afile/A.QD1: ", "A.QD1"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.args << ": " << r.output;
        EXPECT_EQ(lines(r.errors), 1) << c.args << ": " << r.errors;
        // rfind with position 0 tries the start of the text alone, so this means that the line
        // begins with the program and the file.
        EXPECT_EQ(r.errors.rfind(c.line, 0), 0u) << c.args << ": " << r.errors;
        EXPECT_NE(r.errors.find(c.says), std::string::npos) << c.args << ": " << r.errors;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "a.png"));
    EXPECT_FALSE(fs::exists(dir.path() / "A.QD1"));
    EXPECT_EQ(bytesOf("OLD.QD1"), "keep me");
}

// The missing painting comes first, so EYES.png can exist only if the export went on after the
// failure. The status is still 1 although one picture was written.
TEST_F(ExportImport, OnePaintingThatFailsLeavesTheOthersWritten) {
    const Result r = run("--export NONE.QD1 EYES.QD1 --out-dir pictures");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "quilla-dotwork: NONE.QD1: there is no such file\n");
    EXPECT_EQ(pngSize(bytesOf("pictures/EYES.png")), std::make_pair(640, 200));
    EXPECT_FALSE(fs::exists(dir.path() / "pictures" / "NONE.png"));
}

}  // namespace
}  // namespace qd
