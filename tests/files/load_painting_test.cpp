// Loading a painting: the list made from the folder itself, choosing with the arrow keys, and
// files that are refused with everything left as it was.
#include "files/load_painting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "modes/paint_mode.h"
#include "modes/select_area_mode.h"
#include "painting/painting_file.h"
#include "painting/painting_list.h"
#include "program/message_box.h"
#include "program/screen_save.h"
#include "tests/file_dialog_test_support.h"
#include "tests/support/failing_file_ops.h"
#include "tests/temp_folder.h"

namespace qd::test {
namespace {

// Three pictures that differ everywhere from the test painting and from each other.
int stripes(int x, int y) {
    // Gives diagonal stripes in colours 0 to 15, each three pixels wide along a row: x = 47, y = 1
    // gives 15 + 1 = 16, which wraps to 0.
    return (x / 3 + y) % 16;
}
// Gives blocks of 16 x 10 pixels that alternate between colours 3 and 12: (0, 0) gives 3, (16, 0)
// gives 1 * 9 + 3 = 12, and (16, 10) gives 3 again because 1 + 1 is even.
int checks(int x, int y) {
    return ((x / 16 + y / 10) % 2) * 9 + 3;
}

std::vector<std::string> namesOf(const std::vector<PaintingEntry>& entries) {
    std::vector<std::string> names;
    for (const PaintingEntry& e : entries) names.push_back(e.fileName);
    return names;
}

// To be listed, a name needs one to eight ASCII characters without a blank or a further point,
// followed by the extension in either letter case. The order is by byte value, so the exclamation
// mark sorts before B, and capitals sort before small letters.
TEST(PaintingList, HoldsThePaintingFilesOfTheFolderInNameOrder) {
    TempFolder folder("painting_list");
    const auto& dir = folder.path();
    for (const char* name :
         {"b.QD1", "a.qd1", "C.Qd1", "A!.QD1", "ABCDEFGH.QD1", "NOTES.TXT", "QD1", ".QD1",
          "ABCDEFGHI.QD1", "x.y.QD1", "two words.QD1", "a.QD1.bak", "caf\x82.QD1"})
        writeBytes(dir / name, "x");
    // The right name is not enough. A folder, a pipe and a link that leads nowhere are left out,
    // while a link to an ordinary file counts as a painting.
    std::filesystem::create_directory(dir / "FOLDER.QD1");
    ASSERT_EQ(::mkfifo((dir / "PIPE.QD1").c_str(), 0600), 0);
    std::filesystem::create_symlink("b.QD1", dir / "LINK.QD1");
    std::filesystem::create_symlink("missing", dir / "NOWHERE.QD1");
    std::string error;
    const std::vector<PaintingEntry> entries = listPaintings(dir, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"A!.QD1", "ABCDEFGH.QD1", "C.Qd1",
                                                          "LINK.QD1", "a.qd1", "b.QD1"}));
    // The shown name loses its extension but keeps its letter case.
    EXPECT_EQ(entries[2].name, "C");
    EXPECT_EQ(entries[4].name, "a");
}

TEST(PaintingFileRead, APipeIsRefusedWithoutWaitingForAWriter) {
    TempFolder folder("painting_pipe");
    ASSERT_EQ(::mkfifo((folder.path() / "PIPE.QD1").c_str(), 0600), 0);
    ImageBuffer painting("painting", 64004);
    // Opening a pipe for reading normally blocks until something opens it for writing. Nothing
    // does so here, so a reader that opened it that way would hang the test instead of failing it.
    EXPECT_EQ(readPaintingFile(folder.path() / "PIPE.QD1", painting),
              "it is a pipe, not a painting file");
    // The refusal comes before any memory is taken for the picture.
    EXPECT_FALSE(painting.allocated());
}

TEST(PaintingList, OffersOnlyTheFirstThirty) {
    TempFolder folder("painting_list_31");
    // The numbers are padded to two digits so that name order equals number order. Of P00 to P30
    // the last one is dropped, which shows that the limit applies after sorting.
    for (int i = 0; i < 31; ++i) {
        const std::string name = "P" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        writeBytes(folder.path() / (name + ".QD1"), "x");
    }
    std::string error;
    const std::vector<PaintingEntry> entries = listPaintings(folder.path(), error);
    ASSERT_EQ(entries.size(), 30u);
    EXPECT_EQ(entries.front().name, "P00");
    EXPECT_EQ(entries.back().name, "P29");
}

TEST(PaintingList, SaysWhenTheFolderCannotBeRead) {
    TempFolder folder("painting_list_gone");
    std::string error;
    EXPECT_TRUE(listPaintings(folder.path() / "gone", error).empty());
    EXPECT_EQ(error, "The paintings in this folder cannot be listed: No such file or directory.");
}

class LoadTest : public FileDialogTest {
protected:
    // By default there is no unsaved work, so a load goes straight to the list. With changed set,
    // the save question comes first and the script has to answer it.
    void beginWith(const std::string& script, const std::string& name = "mine",
                   bool changed = false) {
        begin(script);
        p().state.fileName = name;
        p().state.workChanged = changed;
    }
    void addPainting(const std::string& fileName, int (*colour)(int, int)) {
        writeBytes(file(fileName), paintingBytes(colour));
    }
    // Gets the expected pixels by writing a file and decoding it with the test's own reader. The
    // file is removed again because callers compare the folder's names before and after a load.
    Pixels pictureOf(int (*colour)(int, int)) {
        const std::string name = "picture.tmp";
        writeBytes(file(name), paintingBytes(colour));
        const Pixels pixels = pictureOfFile(file(name));
        std::filesystem::remove(file(name));
        return pixels;
    }
    // Copies the buffer's whole capacity, so a refused load that wrote even one byte into
    // screenSave is noticed.
    std::string screenSaveBytes() const {
        const ImageBuffer& b = program_->buffers.screenSave;
        return std::string(reinterpret_cast<const char*>(b.data()), b.capacity());
    }
    // The text of entry i as the list writes it (row and column from the layout).
    bool showsEntry(int row, int column, const std::string& name) const {
        // An entry is 20 cells: a blank, the name and padding. The highlighted entry does not
        // match this plain text, so the tests use a false result to find where the bar is.
        std::string text = " " + name;
        text.resize(20, ' ');
        return rowShows(row, column, text);
    }
};

TEST_F(LoadTest, ListsThePaintingsInThreeColumnsWithTheFirstHighlighted) {
    beginWith("");
    // Counting from 101 gives names of equal length, so they sort in number order.
    for (int i = 1; i <= 21; ++i) addPainting("P" + std::to_string(100 + i) + ".QD1", stripes);
    EXPECT_FALSE(runs(loadPainting));
    EXPECT_TRUE(rowShows(3, 5, boxLine(BoxLine::Top)));
    // Only the first four cells are compared, since the text and the entries begin in column 9.
    for (int r = 4; r <= 17; ++r)
        EXPECT_TRUE(rowShows(r, 5, boxLine(BoxLine::Blank).substr(0, 4))) << r;
    EXPECT_TRUE(rowShows(18, 5, boxLine(BoxLine::Bottom)));
    EXPECT_TRUE(rowShows(5, 9, "Following is a list of your saved paintings:")) << row(5);
    // Entry 1 carries the bar; entries 2 to 10 below it, 11 to 20 and 21 in the next columns.
    EXPECT_FALSE(showsEntry(7, 9, "P101"));
    // Entry i stands on row 7 + (i - 1) % 10 and in column 9 + 22 * ((i - 1) / 10). Entry 20 gives
    // row 16, column 31, and entry 21 gives row 7, column 53.
    EXPECT_TRUE(showsEntry(8, 9, "P102"));
    EXPECT_TRUE(showsEntry(16, 9, "P110"));
    EXPECT_TRUE(showsEntry(7, 31, "P111")) << row(7);
    EXPECT_TRUE(showsEntry(16, 31, "P120"));
    EXPECT_TRUE(showsEntry(7, 53, "P121")) << row(7);
    EXPECT_TRUE(showsEntry(8, 53, "")) << row(8);
}

// The screen the list shows after the keys, with three paintings in the folder.
class LoadListKeys : public LoadTest {
protected:
    // Sets everything up anew on each call, so two results can be compared pixel by pixel. The
    // list must still be waiting when the keys run out, hence the expected false.
    Pixels listAfter(const std::string& keys) {
        beginWith(keys);
        for (const char* name : {"A.QD1", "B.QD1", "C.QD1"}) addPainting(name, stripes);
        EXPECT_FALSE(runs(loadPainting));
        return snapshot(p());
    }
};

TEST_F(LoadListKeys, TheBarFollowsUpAndDown) {
    // The bar goes from A to B to C and back to B, so A and C must have returned to plain text.
    listAfter("<Down> <Down> <Up>");
    EXPECT_TRUE(showsEntry(7, 9, "A"));
    EXPECT_FALSE(showsEntry(8, 9, "B"));
    EXPECT_TRUE(showsEntry(9, 9, "C"));
}

TEST_F(LoadListKeys, UpOnTheFirstAndDownOnTheLastDoNothing) {
    EXPECT_TRUE(listAfter("<Up>") == listAfter(""));
    // Two steps reach C, the last of three. A third Down must leave the identical screen, neither
    // wrapping to A nor moving below the list.
    const Pixels onLast = listAfter("<Down> <Down>");
    EXPECT_FALSE(showsEntry(9, 9, "C"));
    EXPECT_TRUE(listAfter("<Down> <Down> <Down>") == onLast);
}

TEST_F(LoadListKeys, OtherKeysAreIgnored) {
    EXPECT_TRUE(listAfter("<Left> <Right> \"x\" <Space> <F2>") == listAfter(""));
}

TEST_F(LoadTest, EnterLoadsTheChosenFileWithItsLetterCaseAndNamesThePaintingAfterIt) {
    // Aa sorts before sky, so one Down selects sky.qd1. Its small-letter extension must survive,
    // or the file would not be found on a case-sensitive file system.
    beginWith("<Down> <Enter>");
    addPainting("Aa.QD1", checks);
    addPainting("sky.qd1", stripes);
    const auto before = support::folderNames(dir_);
    ASSERT_TRUE(runs(loadPainting));
    const Pixels sky = pictureOf(stripes);
    EXPECT_TRUE(snapshot(p()) == sky);
    EXPECT_EQ(p().state.fileName, "sky");
    EXPECT_FALSE(p().state.workChanged);
    EXPECT_FALSE(p().state.operationCancelled);
    // screenSave holds it too, and nothing was written into the folder.
    p().screen.clear();
    // The screen was cleared first, so the picture that comes back can only be from screenSave.
    putScreenSaveBack(p());
    EXPECT_TRUE(snapshot(p()) == sky);
    EXPECT_EQ(support::folderNames(dir_), before);
}

TEST_F(LoadTest, EscInTheListGivesThePaintingBackUnchanged) {
    beginWith("<Esc>");
    addPainting("A.QD1", stripes);
    ASSERT_TRUE(runs(loadPainting));
    EXPECT_TRUE(snapshot(p()) == painting_) << differences(snapshot(p()), painting_);
    EXPECT_EQ(p().state.fileName, "mine");
    EXPECT_FALSE(p().state.workChanged);
    EXPECT_FALSE(p().state.operationCancelled);
}

TEST_F(LoadTest, WithUnsavedWorkTheSaveQuestionComesFirstAndEscThereEndsTheLoad) {
    beginWith("<Esc>", "mine", true);
    addPainting("A.QD1", stripes);
    // Had the list been shown, the run would have ended waiting in it.
    ASSERT_TRUE(runs(loadPainting));
    EXPECT_TRUE(snapshot(p()) == painting_) << differences(snapshot(p()), painting_);
    EXPECT_TRUE(p().state.workChanged);
    EXPECT_FALSE(p().state.operationCancelled);
}

TEST_F(LoadTest, AfterALoadASecondLoadAsksNoSaveQuestion) {
    // The first load declines the save and takes A, which clears the unsaved mark. The second then
    // opens the list directly; had the question come up again, the list's heading would not be on
    // the screen.
    beginWith("<chr 182> \"n\" <Enter> <chr 182>", "mine", true);
    addPainting("A.QD1", stripes);
    EXPECT_FALSE(runs(selectAreaMode));
    EXPECT_FALSE(p().state.workChanged);
    EXPECT_TRUE(rowShows(5, 9, "Following is a list of your saved paintings:")) << row(5);
}

TEST_F(LoadTest, AFolderWithoutPaintingsGivesThePaintingBackSilently) {
    beginWith("");
    writeBytes(file("NOTES.TXT"), "x");
    // The script is empty, so returning at all proves that no notice waited for a key.
    ASSERT_TRUE(runs(loadPainting));
    EXPECT_TRUE(snapshot(p()) == painting_);
    EXPECT_EQ(p().state.fileName, "mine");
}

TEST_F(LoadTest, AFolderThatCannotBeListedIsReportedAndNothingChanges) {
    beginWith("");
    // The folder is changed after beginWith, and again for the second run, because each run starts
    // from a new setup.
    p().directory = dir_ / "gone";
    EXPECT_FALSE(runs(loadPainting));
    EXPECT_TRUE(rowShows(13, 5, boxLine(BoxLine::Top)));
    const std::string notice = noticeText(14, 18);
    EXPECT_NE(notice.find("The paintings in this folder cannot be listed: No such file or "
                          "directory."),
              std::string::npos)
        << notice;
    beginWith("<Space>");
    p().directory = dir_ / "gone";
    ASSERT_TRUE(runs(loadPainting));
    EXPECT_TRUE(snapshot(p()) == painting_);
}

TEST_F(LoadTest, AFailedSaveAtTheQuestionStopsTheLoad) {
    // The first attempt to create a file fails as on a full disk. The script answers yes and then
    // dismisses the notice. Had the load gone on to the list, it would have waited there and the
    // run would not have returned.
    FailingFileOps ops(FileStep::Create, 1, ENOSPC);
    beginWith("\"y\" <Space>", "mine", true);
    p().useFileOps(ops);
    addPainting("A.QD1", stripes);
    ASSERT_TRUE(runs(loadPainting));
    EXPECT_TRUE(ops.failed());
    EXPECT_TRUE(snapshot(p()) == painting_) << differences(snapshot(p()), painting_);
    EXPECT_TRUE(p().state.workChanged);
    EXPECT_EQ(p().state.fileName, "mine");
}

// The parameter is a copy, so the caller's bytes stay intact. The position must lie inside the
// string, as it is not checked.
std::string withByte(std::string bytes, std::size_t at, unsigned char value) {
    bytes[at] = static_cast<char>(value);
    return bytes;
}

struct BadFileCase {
    friend void PrintTo(const BadFileCase& c, std::ostream* os) {
        *os << ::testing::PrintToString(c.name);
    }
    const char* name;
    // Held as a std::string because painting data can contain zero bytes, at which a C string
    // would end.
    std::string bytes;
    const char* reason;  // part of the notice
};

class RefusedLoad : public LoadTest, public ::testing::WithParamInterface<BadFileCase> {
protected:
    // BAD.QD1 is the only painting in the folder, so Enter picks it without moving the bar. The
    // screenSave bytes are recorded last, just before the load starts.
    void chooseBad(const std::string& script, bool changed = false) {
        beginWith(script, "mine", changed);
        writeBytes(file("BAD.QD1"), GetParam().bytes);
        savedBefore_ = screenSaveBytes();
    }
    std::string savedBefore_;
};

TEST_P(RefusedLoad, ShowsTheLoadingBoxAndANoticeNamingTheFileAndTheReason) {
    chooseBad("<Enter>");
    EXPECT_FALSE(runs(loadPainting));
    // The inside of the loading box has taken colour 3.
    EXPECT_EQ(p().screen.readPixel(320, 62), 3);
    EXPECT_EQ(p().screen.readPixel(240, 76), 3);
    EXPECT_TRUE(rowShows(13, 5, boxLine(BoxLine::Top)));
    const std::string notice = noticeText(14, 18);
    // A position of 0 means that the notice begins with this text, not merely that it contains it.
    EXPECT_EQ(notice.find("Cannot load BAD.QD1: "), 0u) << notice;
    EXPECT_NE(notice.find(GetParam().reason), std::string::npos) << notice;
    EXPECT_NE(notice.find("Your painting stays as it was."), std::string::npos) << notice;
    EXPECT_TRUE(screenSaveBytes() == savedBefore_);
}

TEST_P(RefusedLoad, LeavesScreenScreenSaveNameAndUnsavedWorkAsTheyWere) {
    // The Space dismisses the notice, after which the load must return with everything as before.
    chooseBad("<Enter> <Space>");
    ASSERT_TRUE(runs(loadPainting));
    EXPECT_TRUE(snapshot(p()) == painting_) << differences(snapshot(p()), painting_);
    EXPECT_TRUE(screenSaveBytes() == savedBefore_);
    EXPECT_EQ(p().state.fileName, "mine");
    EXPECT_FALSE(p().state.workChanged);
    EXPECT_FALSE(p().state.operationCancelled);
    // With unsaved work declined at the question, the work stays unsaved.
    chooseBad("\"n\" <Enter> <Space>", true);
    ASSERT_TRUE(runs(loadPainting));
    EXPECT_TRUE(snapshot(p()) == painting_) << differences(snapshot(p()), painting_);
    EXPECT_TRUE(screenSaveBytes() == savedBefore_);
    EXPECT_TRUE(p().state.workChanged);
}

TEST_P(RefusedLoad, InPaintModeGoesBackToPaintModeWithThePanels) {
    // The keys start the load from Paint Mode, choose the file and dismiss the notice. Paint Mode
    // then waits for more keys, so the run ends with false and its screen can be compared with the
    // one before.
    chooseBad("<chr 182> <Enter> <Space>");
    ASSERT_TRUE(openCanvas(400, 100));
    const Pixels before = snapshot(p());
    EXPECT_FALSE(runs(paintMode));
    EXPECT_TRUE(snapshot(p()) == before) << differences(snapshot(p()), before);
    EXPECT_FALSE(p().state.operationCancelled);
    EXPECT_EQ(p().state.topMode, TopMode::Paint);
}

std::string goodPainting() {
    return paintingBytes(stripes);
}

// The length is stored low byte first at offsets 5 and 6: 64,004 is FA04 in hex, and 7A in the
// high byte makes it 7A04, or 31,236. The width at offsets 7 and 8 works alike: 0280 is 640, and
// 01 in the high byte gives 0180, or 384. Offset 9 is the low byte of the height, so 199 replaces
// 200.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedLoad,
    ::testing::Values(
        BadFileCase{"Empty", "", "the file is empty"},
        BadFileCase{"Short", goodPainting().substr(0, 7 + 1000), "the file is 1,007 bytes long"},
        BadFileCase{"Long", goodPainting() + "x", "the file is 64,012 bytes long"},
        BadFileCase{"NotABlockFile", withByte(goodPainting(), 0, 'P'),
                    "begins with the byte 50 instead of FD"},
        BadFileCase{"WrongLength", withByte(goodPainting(), 6, 0x7A),
                    "its header gives 31,236 data bytes"},
        BadFileCase{"WrongWidth", withByte(goodPainting(), 8, 0x01), "picture of 384 x 200 pixels"},
        BadFileCase{"WrongHeight", withByte(goodPainting(), 9, 199),
                    "picture of 640 x 199 pixels"}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

TEST_F(LoadTest, FromPaintModeACompletedLoadEndsPaintMode) {
    beginWith("<chr 182> <Enter>");
    addPainting("A.QD1", checks);
    ASSERT_TRUE(openCanvas(100, 20));
    ASSERT_TRUE(runs(paintMode));  // Select Area Mode follows
    EXPECT_TRUE(snapshot(p()) == pictureOf(checks));
    EXPECT_EQ(p().state.fileName, "A");
    // Both flags must be down again, or Select Area Mode would start with settings that belong to
    // the canvas just left.
    EXPECT_FALSE(p().state.canvasHidden);
    EXPECT_FALSE(p().state.noCanvasRedraw);
}

// Unlike a completed load, a cancelled one does not end Paint Mode: the run finishes waiting for a
// key, with the canvas and the panels back in place.
TEST_F(LoadTest, EscInTheListFromPaintModeGoesBackToPaintMode) {
    beginWith("<chr 182> <Esc>");
    addPainting("A.QD1", checks);
    ASSERT_TRUE(openCanvas(100, 20));
    const Pixels before = snapshot(p());
    EXPECT_FALSE(runs(paintMode));
    EXPECT_TRUE(snapshot(p()) == before) << differences(snapshot(p()), before);
    EXPECT_EQ(p().state.fileName, "mine");
}

}  // namespace
}  // namespace qd::test
