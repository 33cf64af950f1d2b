#include "menus/prompts.h"

#include <string_view>

#include "files/file_name_entry.h"
#include "program/key_wait.h"
#include "program/message_box.h"
#include "program/mode_overlay.h"
#include "program/program.h"
#include "program/screen_save.h"

namespace qd {

namespace {

// The text of a message line starts two blanks in and keeps one blank before the closing bar.
constexpr std::size_t kNoticeIndent = 2;
constexpr std::size_t kNoticeText = kMessageBoxWidth - 2 - kNoticeIndent - 1;

// The text in pieces that fit a message line, broken after a blank where there is one.
std::vector<std::string> wrapped(std::string_view text) {
    std::vector<std::string> pieces;
    while (text.size() > kNoticeText) {
        std::size_t cut = text.rfind(' ', kNoticeText);
        if (cut == std::string_view::npos || cut == 0) cut = kNoticeText;
        pieces.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    pieces.emplace_back(text);
    return pieces;
}

}  // namespace

void askSaveCurrentWork(Program& p) {
    ModeState& s = p.state;
    holdScreenSave(p);
    writeMessageBox(p, 4, 3,
                    s.fileName.empty() ? std::string("  Save current work Y/N?")
                                       : "  Save " + s.fileName + " Y/N?");
    switch (waitForYesNo(p, true)) {
        case Answer::Cancel:
            s.operationCancelled = true;
            s.exitInProgress = false;
            releaseScreenSave(p);
            return;
        case Answer::No:
            releaseScreenSave(p);
            return;
        case Answer::Yes:
            break;
    }
    if (s.fileName.empty()) {
        s.boxAlreadyHidden = true;
        enterFileName(p);
    }
    // The save writes the capture taken before this question's box was drawn.
    s.saveRequested = true;
    s.boxAlreadyHidden = true;
    p.modeOverlay().exhibit(p);
    s.boxAlreadyHidden = false;
    s.saveRequested = false;
    if (s.saveFailed) {
        // The user has been told; the painting is back on the screen and still unsaved, so
        // neither a new painting, a load nor the end of the program may follow.
        s.operationCancelled = true;
        s.exitInProgress = false;
    }
}

bool offerToSaveFirst(Program& p) {
    ModeState& s = p.state;
    if (s.workChanged) {
        if (s.topMode == TopMode::SelectArea) p.modeOverlay().hideMagicBox(p);
        askSaveCurrentWork(p);
    }
    if (!s.operationCancelled) return true;
    if (s.topMode == TopMode::SelectArea) s.operationCancelled = false;
    return false;
}

void showNoticeUntilKey(Program& p, int column, int firstRow,
                        const std::vector<std::string>& lines) {
    int row = firstRow;
    writeBoxLine(p, row++, column, BoxLine::Top);
    writeBoxLine(p, row++, column, BoxLine::Blank);
    for (const std::string& line : lines) {
        for (const std::string& piece : wrapped(line))
            writeMessageLine(p, row++, column, std::string(kNoticeIndent, ' ') + piece);
    }
    writeBoxLine(p, row++, column, BoxLine::Blank);
    writeBoxLine(p, row, column, BoxLine::Bottom);
    // Only a key pressed after the notice appeared takes it away.
    p.keyboard.flushKeyboard();
    p.keyboard.waitKey();
}

void writeListingBox(Program& p) {
    writeBoxLine(p, 3, 5, BoxLine::Top);
    for (int row = 4; row <= 17; ++row) writeBoxLine(p, row, 5, BoxLine::Blank);
    writeBoxLine(p, 18, 5, BoxLine::Bottom);
}

}  // namespace qd
