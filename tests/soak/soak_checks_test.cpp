// The checks after a soak session: they pass a folder and screenshots as a sound run leaves them,
// and name each thing a faulty run could leave behind.
#include "soak/soak_checks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "soak/scratch_folder.h"
#include "tests/temp_folder.h"

namespace qd::soak {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed when the statement ends, and the
// check that follows reads all of it. An existing file is replaced, and a link is followed to its
// target.
void write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// One thing a session may do to its folder and what checkFolder should say about it. The name
// becomes part of the test's name, so it must be unique and made of letters and digits.
struct FolderCase {
    const char* name;
    std::vector<PlantedEntry> planted;
    std::function<void(const fs::path&)> session;  // what the session did to the folder
    std::string problem;                           // a part of the one problem, or "" for none
    std::size_t written;
};

// GoogleTest finds this overload by the argument's type and prints the short name in place of the
// raw bytes of the case.
void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kPainting = randomPainting(1);
const std::string kOtherPainting = randomPainting(2);
// Globals of one file are initialised in the order they are written, so this must stay below
// kPainting, and the table of cases below all three.
const std::string kShort = kPainting.substr(0, 1000);

PlantedEntry file(const char* name, const std::string& bytes) {
    return {name, PlantedEntry::Kind::File, bytes, ""};
}

// A broken painting still counts as written: ShortPaintingWritten expects both a problem and a
// count of 1. A file that was already broken when planted is no problem as long as it is left
// alone.
const FolderCase kFolderCases[] = {
    {"Untouched", {file("PIC.QD1", kPainting), file("BROKEN.QD1", kShort)}, [](auto&) {}, "", 0},
    {"NewPainting", {}, [](auto& f) { write(f / "NEW.QD1", kPainting); }, "", 1},
    {"PlantedPaintingSavedOver",
     {file("PIC.QD1", kPainting)},
     [](auto& f) { write(f / "PIC.QD1", kOtherPainting); },
     "",
     1},
    {"BrokenFileSavedOver",
     {file("BROKEN.QD1", kShort)},
     [](auto& f) { write(f / "BROKEN.QD1", kPainting); },
     "",
     1},
    {"PipeSavedOver",
     {{"PIPE.QD1", PlantedEntry::Kind::Pipe, "", ""}},
     [](auto& f) {
         // The pipe has to go first: opening a pipe for writing waits for a reader, and none comes
         // here.
         fs::remove(f / "PIPE.QD1");
         write(f / "PIPE.QD1", kPainting);
     },
     "",
     1},
    {"SaveThroughALink",
     {{"LINK.QD1", PlantedEntry::Kind::Link, "", "GONE.QD1"}},
     [](auto& f) { write(f / "GONE.QD1", kPainting); },
     "",
     1},
    {"TemporaryFileLeft",
     {},
     [](auto& f) { write(f / ".NEW.QD1.0badf00d.tmp", kPainting); },
     "no painting: .NEW.QD1.0badf00d.tmp",
     0},
    {"ListingFileLeft", {}, [](auto& f) { write(f / "SAV1.CTR", "x"); }, "SAV1.CTR", 0},
    {"ShortPaintingWritten",
     {},
     [](auto& f) { write(f / "NEW.QD1", kShort); },
     "NEW.QD1 was written, and not a whole painting",
     1},
    {"PlantedPaintingCutShort",
     {file("PIC.QD1", kPainting)},
     [](auto& f) { write(f / "PIC.QD1", kShort); },
     "PIC.QD1 was replaced, and not a whole painting",
     1},
    {"NameNoUserCanType",
     {},
     [](auto& f) { write(f / "A B.QD1", kPainting); },
     "no painting: A B.QD1",
     0},
    {"PlantedPaintingGone",
     {file("PIC.QD1", kPainting)},
     [](auto& f) { fs::remove(f / "PIC.QD1"); },
     "PIC.QD1, there at the start, is gone",
     0},
    {"WrittenIntoAPlantedFolder",
     {{"DIR.QD1", PlantedEntry::Kind::Folder, "", ""}},
     [](auto& f) { write(f / "DIR.QD1" / "X", "x"); },
     "written into the folder DIR.QD1",
     0},
    {"LinkReplacedByAFile",
     {{"LINK.QD1", PlantedEntry::Kind::Link, "", "GONE.QD1"}},
     [](auto& f) {
         // Without the removal the write would follow the link and create GONE.QD1, which is the
         // permitted case SaveThroughALink.
         fs::remove(f / "LINK.QD1");
         write(f / "LINK.QD1", kPainting);
     },
     "LINK.QD1 is no longer the link to GONE.QD1",
     0},
};

class FolderChecks : public ::testing::TestWithParam<FolderCase> {};

// The same list of entries is planted and then handed to the check, so any difference found comes
// from the session step between them.
TEST_P(FolderChecks, NameWhatASessionMustNotLeave) {
    const FolderCase& c = GetParam();
    TempFolder folder{"soakcheck"};
    std::string error;
    ASSERT_TRUE(plant(folder.path(), c.planted, error)) << error;
    c.session(folder.path());
    const FolderCheck check = checkFolder(folder.path(), c.planted);
    if (c.problem.empty()) {
        EXPECT_TRUE(check.problems.empty()) << ::testing::PrintToString(check.problems);
    } else {
        // Exactly one problem is wanted, so a fault reported twice or under a second heading fails
        // too. The assertion also guards the access to the first element below.
        ASSERT_EQ(check.problems.size(), 1u) << ::testing::PrintToString(check.problems);
        EXPECT_NE(check.problems[0].find(c.problem), std::string::npos) << check.problems[0];
    }
    // Checked for the faulty cases as well, since the count and the problems are separate results.
    EXPECT_EQ(check.paintingsWritten, c.written);
}

INSTANTIATE_TEST_SUITE_P(Sessions, FolderChecks, ::testing::ValuesIn(kFolderCases),
                         [](const ::testing::TestParamInfo<FolderCase>& info) {
                             return std::string(info.param.name);
                         });

// The soak repeats a session from its seed alone, so the planted folder has to be the same each
// time.
TEST(ScratchFolder, OneSeedPlantsTheSameFolderAndThePaintingsAreWhole) {
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        const std::vector<PlantedEntry> entries = scratchEntries(seed);
        const std::vector<PlantedEntry> again = scratchEntries(seed);
        ASSERT_EQ(entries.size(), again.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].name, again[i].name);
            // Compared inside EXPECT_TRUE so that a mismatch prints the entry's name and not two
            // whole paintings in bytes.
            EXPECT_TRUE(entries[i].bytes == again[i].bytes) << entries[i].name;
        }
        TempFolder folder{"soakplant"};
        std::string error;
        ASSERT_TRUE(plant(folder.path(), entries, error)) << error;
        // Planted as it is described, the folder passes.
        const FolderCheck check = checkFolder(folder.path(), entries);
        EXPECT_TRUE(check.problems.empty()) << ::testing::PrintToString(check.problems);
        // Planted paintings are not counted as written while their content is unchanged.
        EXPECT_EQ(check.paintingsWritten, 0u);
    }
    EXPECT_NE(randomPainting(1), randomPainting(2));
}

// A picture of a single colour and the verdict expected. The value of blank is looked at only when
// no problem is expected.
struct ShotCase {
    const char* name;
    int width, height;
    PngPicture::Pixels kind;
    int colour;           // every pixel's colour number (indexed) or grey value (full colour)
    const char* problem;  // a part of the problem, or "" for none
    bool blank;
};

void PrintTo(const ShotCase& c, std::ostream* os) {
    *os << c.name;
}

// An all-black screen is valid and only reported as blank; it is not a problem in itself.
const ShotCase kShotCases[] = {
    {"Screen", 640, 200, PngPicture::Pixels::EgaIndexed, 9, "", false},
    {"BlackScreen", 640, 200, PngPicture::Pixels::EgaIndexed, 0, "", true},
    {"WrongSize", 320, 200, PngPicture::Pixels::EgaIndexed, 9, "is 320 x 200, not 640 x 200",
     false},
    {"FullColour", 640, 200, PngPicture::Pixels::Rgba, 0, "not 8-bit palette indices", false},
};

class ScreenshotChecks : public ::testing::TestWithParam<ShotCase> {};

TEST_P(ScreenshotChecks, TakeOnlyTheScreenInItsSixteenColours) {
    const ShotCase& c = GetParam();
    TempFolder folder{"soakshot"};
    // An Rgba picture takes four bytes a pixel, so 640 x 200 needs 512,000 bytes against 128,000
    // for palette indices. The fill gives all four channels the same value.
    const int channels = c.kind == PngPicture::Pixels::Rgba ? 4 : 1;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width * c.height * channels),
                                     static_cast<std::uint8_t>(c.colour));
    // The picture only points at the pixels, so the vector must outlive the call that writes the
    // file.
    const PngPicture picture{c.width, c.height, c.kind, pixels.data(), std::nullopt};
    std::string error;
    ASSERT_TRUE(writePngFile(folder.path() / "shot.png", picture, error)) << error;
    const ScreenshotCheck check = checkScreenshot(folder.path() / "shot.png");
    // Made a std::string so that the text is tested for being empty; comparing the pointer would
    // not do that.
    if (std::string(c.problem).empty()) {
        EXPECT_EQ(check.problem, "");
        EXPECT_EQ(check.blank, c.blank);
    } else {
        EXPECT_NE(check.problem.find(c.problem), std::string::npos) << check.problem;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, ScreenshotChecks, ::testing::ValuesIn(kShotCases),
                         [](const ::testing::TestParamInfo<ShotCase>& info) {
                             return std::string(info.param.name);
                         });

// A file that is there but holds something else and a file that is not there must be told apart by
// their messages.
TEST(ScreenshotChecks, RefuseWhatIsNoPicture) {
    TempFolder folder{"soakshot"};
    write(folder.path() / "shot.png", "not a picture at all, but long enough to be read as one");
    EXPECT_NE(checkScreenshot(folder.path() / "shot.png").problem.find("is no PNG"),
              std::string::npos);
    EXPECT_NE(checkScreenshot(folder.path() / "none.png").problem.find("cannot be read"),
              std::string::npos);
}

// A report is known by its wording: both the AddressSanitizer heading and a "runtime error:" line
// count. Other output is still a problem, but under a different heading. Both headings give the
// number of lines, and the first line follows.
TEST(ErrorStream, SaysNothingOfSilenceAndTellsASanitizerReportApart) {
    EXPECT_EQ(errorStreamProblem(""), "");
    const std::string report =
        errorStreamProblem("==12==ERROR: AddressSanitizer: heap-buffer-overflow\n  #0 main\n");
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(report.rfind("a sanitizer report (2 lines): ==12==ERROR: AddressSanitizer", 0), 0u)
        << report;
    EXPECT_NE(errorStreamProblem("x.cpp:3:5: runtime error: signed integer overflow\n")
                  .find("a sanitizer report"),
              std::string::npos);
    EXPECT_EQ(errorStreamProblem("quilla-dotwork: something\n"),
              "it wrote on its error stream (1 lines): quilla-dotwork: something");
}

}  // namespace
}  // namespace qd::soak
