#include "help/exit_screens.h"

#include <iterator>
#include <span>

#include "files/save_first.h"
#include "platform/platform.h"
#include "program/key_wait.h"
#include "program/message_box.h"
#include "program/program.h"
#include "program/recovery_copy.h"
#include "program/screen_save.h"

namespace qd {

namespace {

// Page 1 of the exit note: 20 lines, of which lines 2, 8 and 13 are empty.
constexpr const char* kNotePage1[] = {
    "                     Thank you for painting with Quilla-Dotwork!",
    "",
    "  Your paintings stay in the folder you painted in, one NAME.QD1 file each.",
    "  A file holds the whole 640 x 200 screen exactly as you left it, so loading",
    "  it brings back every pixel, and a copy of the file is a copy of the",
    "  painting: keep copies of the ones you care about somewhere safe.",
    "  The sample painting EYES is there to be taken apart and painted over.",
    "",
    "  A few things worth trying next time:",
    "    - Cut one area and Paste it with the fast moves for a regular pattern.",
    "    - Tint the whole painting with Or, Xor or And, and keep what you like.",
    "    - Reverse twice gives back the painting exactly as it was.",
    "",
    "  Quilla-Dotwork is free to use, to copy and to share with friends. If you",
    "  pass it on, please pass it on whole, with its help pages and the sample",
    "  painting, so that the next painter can start as easily as you did.",
    "  Questions, ideas and paintings you would like to show are always welcome:",
    "  the address is on the next page.",
    "  Every function is on the F1 menus, and the HELP item explains each one.",
    "  Until next time!"};

constexpr const char* kIndent = "                                          ";  // 42 blanks

// Page 2: 7 lines, lines 4 and 5 empty, lines 6 and 7 indented by 42 blanks.
constexpr const char* kNotePage2[] = {"  Quilla-Dotwork Software, 12 Pixel Lane, Dotford, DF1 4QD",
                                      "  Tel. (555) 016-4016",
                                      "  Write to us, or call: we read every letter.",
                                      "",
                                      "",
                                      "Happy painting,",
                                      "the Quilla-Dotwork developers"};

// Lines from indentFrom on (counted from 0) are indented.
void showNotePage(Program& p, std::span<const char* const> lines, std::size_t indentFrom) {
    p.screen.clear();
    p.screen.locate(1, 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i >= indentFrom) p.screen.print(kIndent, false);
        p.screen.print(lines[i], true);
    }
}

// In text mode; a close request while the note is up ends the program at once, the user having
// said Yes already.
[[noreturn]] void showExitNote(Program& p) {
    // The user has decided about the work, saved or not: nothing is kept for recovery.
    dropRecoveryCopy(p);
    p.screen.setTextMode();
    showNotePage(p, kNotePage1, std::size(kNotePage1));
    writeAt(p, 25, 1, "<More...>", false);
    if (waitForKeyOrClose(p)) {
        showNotePage(p, kNotePage2, 5);
        waitForKeyOrClose(p);
    }
    p.screen.clear();
    throw ProgramExit{0};
}

}  // namespace

void confirmExit(Program& p) {
    ModeState& s = p.state;
    captureScreenSave(p);
    s.screenSaveHeld = true;
    writeMessageBox(p, 3, 2, "  Are you sure you want to exit now Y/N?");
    const Answer answer = waitForYesNo(p, true);
    if (answer == Answer::Yes) {
        s.exitInProgress = true;
        if (s.workChanged) askSaveCurrentWork(p);
        if (!s.operationCancelled) showExitNote(p);
        // Esc at the save question: the program goes on with the painting as it was. Paint Mode
        // clears the cancel itself once its panels are back.
        s.exitInProgress = false;
        if (s.topMode == TopMode::SelectArea) s.operationCancelled = false;
    } else if (answer == Answer::Cancel) {
        s.operationCancelled = true;
    }
    if (s.screenSaveHeld) releaseScreenSave(p);
    // The question has answered every close request made before it or while it was up.
    (void)p.keyboard.takeCloseRequest();
}

}  // namespace qd
