// Typing the name a painting is saved under: the line editor, the two error lines, and the capture
// the entry holds.
#include "files/file_name_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "program/message_box.h"
#include "program/mode_overlay.h"
#include "program/screen_save.h"
#include "tests/file_dialog_test_support.h"

namespace qd::test {
namespace {

// Once cp437 has turned this into one byte per cell, the line is 71 cells wide and is drawn from
// column 5. Its first 46 cells end with the blank after the arrow in column 50, the next 24 are
// the blanks where the name appears, and the last is the bar in column 75. The tests cut it with
// substr(0, 46) on that basis.
const char* const kPrompt =
    "║ Enter save file name (no file extension) =>                         ║";
const char* const kInvalid =
    "║                  INVALID FILE NAME! TRY AGAIN!                      ║";
const char* const kTooLong =
    "║        FILE NAME TOO LONG (8 CHARACTERS MAX.)! TRY AGAIN!           ║";

class NameEntry : public FileDialogTest {
protected:
    // True means that the entry ended by itself with an accepted name. False means that the
    // scripted keys ran out while it was still waiting for one, so the screen can be examined as
    // the user would see it at that moment.
    bool enter(const std::string& script) {
        begin(script);
        return runs(enterFileName);
    }
};

struct TypedCase {
    // GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
    // failing case would be shown as the raw bytes of the struct.
    friend void PrintTo(const TypedCase& c, std::ostream* os) {
        *os << ::testing::PrintToString(c.name);
    }
    const char* name;
    // A key script: quoted text is typed character by character, and keys such as Enter are
    // written in angle brackets.
    const char* keys;
    const char* fileName;
};

class AcceptedNames : public NameEntry, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(AcceptedNames, EndTheEntryWithTheNameAndLeaveTheBoxOnTheScreen) {
    ASSERT_TRUE(enter(GetParam().keys));
    EXPECT_EQ(p().state.fileName, GetParam().fileName);
    EXPECT_TRUE(p().state.screenSaveHeld);
    EXPECT_TRUE(rowShows(4, 5, boxLine(BoxLine::Top)));
    // Just the prompt part is compared, since the typed name now stands in the cells behind it.
    EXPECT_TRUE(rowShows(6, 5, cp437(kPrompt).substr(0, 46))) << row(6);
    EXPECT_TRUE(rowShows(8, 5, boxLine(BoxLine::Bottom)));
}

// Blanks on both sides are dropped, so two blanks, abc and three blanks give abc. Backspace
// removes the last character, so abx, Backspace and c give abc too.
INSTANTIATE_TEST_SUITE_P(
    Typed, AcceptedNames,
    ::testing::Values(TypedCase{"ThreeLetters", "\"abc\" <Enter>", "abc"},
                      TypedCase{"BlanksAround", "\"  abc   \" <Enter>", "abc"},
                      TypedCase{"EightCharacters", "\"abcdefgh\" <Enter>", "abcdefgh"},
                      TypedCase{"Backspace", "\"abx\" <Backspace> \"c\" <Enter>", "abc"},
                      TypedCase{"BackspaceOnAnEmptyLine", "<Backspace> \"q\" <Enter>", "q"},
                      // Enter on an empty or blank line reads the line again at the same place.
                      TypedCase{"EmptyLinesFirst", "<Enter> \"   \" <Enter> \"ok\" <Enter>", "ok"},
                      // Keys without a character and control keys type nothing.
                      TypedCase{"ArrowsAndControlKeys", "<Left> <F2> <Ctrl+A> <Esc> \"a1\" <Enter>",
                                "a1"}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

// There is no Enter in the script, so the entry is still reading. Backspace takes the b away and c
// lands in its cell, which leaves acd and 21 blanks in the 24 cells for the name.
TEST_F(NameEntry, ShowsEachTypedCharacterInTheNextCellAfterThePrompt) {
    ASSERT_FALSE(enter("\"ab\" <Backspace> \"cd\""));
    EXPECT_TRUE(
        rowShows(6, 5, cp437(kPrompt).substr(0, 46) + "acd" + std::string(21, ' ') + cp437("║")))
        << row(6);
}

TEST_F(NameEntry, TypingStopsAtTheRightEdgeOfTheBox) {
    ASSERT_FALSE(enter("\"" + std::string(30, 'x') + "\""));
    // Columns 51 to 74 take the name; the box's bar stays in column 75.
    EXPECT_TRUE(rowShows(6, 5, cp437(kPrompt).substr(0, 46) + std::string(24, 'x') + cp437("║")))
        << row(6);
    ASSERT_FALSE(enter("\"" + std::string(30, 'x') + "\" <Enter>"));
    // The name is refused for its length, yet the state already holds the 24 characters that
    // fitted. A caller can therefore rely on fileName only after the entry has ended.
    EXPECT_EQ(p().state.fileName, std::string(24, 'x'));
    EXPECT_TRUE(rowShows(5, 5, cp437(kTooLong)));
}

struct RefusedCase {
    friend void PrintTo(const RefusedCase& c, std::ostream* os) {
        *os << ::testing::PrintToString(c.name);
    }
    const char* name;
    const char* keys;
    const char* message;
};

class RefusedNames : public NameEntry, public ::testing::WithParamInterface<RefusedCase> {};

// The script stops right after Enter, so the entry is caught waiting for the key that dismisses
// the message. The message is on row 5 and the prompt on row 6 has been blanked.
TEST_P(RefusedNames, ShowTheirErrorLineUntilAKey) {
    ASSERT_FALSE(enter(GetParam().keys));
    EXPECT_TRUE(rowShows(5, 5, cp437(GetParam().message))) << row(5);
    EXPECT_TRUE(rowShows(6, 5, boxLine(BoxLine::Blank))) << row(6);
    EXPECT_TRUE(rowShows(4, 5, boxLine(BoxLine::Top)));
    EXPECT_TRUE(rowShows(8, 5, boxLine(BoxLine::Bottom)));
}

TEST_P(RefusedNames, LeadBackToAnEmptyPromptAndThenAcceptAGoodName) {
    ASSERT_FALSE(enter(std::string(GetParam().keys) + " <Space>"));
    EXPECT_TRUE(rowShows(5, 5, boxLine(BoxLine::Blank))) << row(5);
    EXPECT_TRUE(rowShows(6, 5, cp437(kPrompt))) << row(6);
    // The q only dismisses the message. Were it also typed, the name would come out as qgood.
    ASSERT_TRUE(enter(std::string(GetParam().keys) + " \"q\" \"good\" <Enter>"));
    EXPECT_EQ(p().state.fileName, "good");
}

// The characters are judged before the length: picture12.QD1 has 13 characters and would be too
// long as well, but gets the invalid-name line. Codes 130 and 180 both lie above 127, outside
// ASCII.
INSTANTIATE_TEST_SUITE_P(
    Typed, RefusedNames,
    ::testing::Values(RefusedCase{"NineCharacters", "\"abcdefghi\" <Enter>", kTooLong},
                      RefusedCase{"Point", "\"pic.QD1\" <Enter>", kInvalid},
                      RefusedCase{"PointInATooLongName", "\"picture12.QD1\" <Enter>", kInvalid},
                      RefusedCase{"BlankBetweenWords", "\"my pic\" <Enter>", kInvalid},
                      RefusedCase{"Slash", "\"a/b\" <Enter>", kInvalid},
                      RefusedCase{"Backslash", "\"a\\\\b\" <Enter>", kInvalid},
                      RefusedCase{"Colon", "\"c:x\" <Enter>", kInvalid},
                      RefusedCase{"NotAscii", "\"caf\" <chr 130> <Enter>", kInvalid},
                      RefusedCase{"MenuKeyCharacter", "\"a\" <chr 180> <Enter>", kInvalid}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// The magic box is on the screen when the entry starts. Putting the capture back must give the
// bare painting, which works only if the box is removed before the capture is made.
TEST_F(NameEntry, TakesTheMagicBoxOffBeforeItCapturesThePainting) {
    begin("\"abc\" <Enter>");
    p().state.boxX = 64;
    p().state.boxY = 80;
    p().modeOverlay().drawMagicBox(p());
    ASSERT_TRUE(runs(enterFileName));
    putScreenSaveBack(p());
    EXPECT_TRUE(snapshot(p()) == painting_) << differences(snapshot(p()), painting_);
}

// The capture is held before the message box is drawn. If the entry captured again, the question's
// box would become part of the saved picture and come back with it.
TEST_F(NameEntry, KeepsACaptureThatAnEarlierPromptHolds) {
    begin("\"abc\" <Enter>");
    holdScreenSave(p());
    writeMessageBox(p(), 4, 3, "  Save current work Y/N?");
    ASSERT_TRUE(runs(enterFileName));
    putScreenSaveBack(p());
    EXPECT_TRUE(snapshot(p()) == painting_) << differences(snapshot(p()), painting_);
}

}  // namespace
}  // namespace qd::test
