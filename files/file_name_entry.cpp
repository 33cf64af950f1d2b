#include "files/file_name_entry.h"

#include "painting/file_name.h"
#include "platform/key_codes.h"
#include "program/message_box.h"
#include "program/mode_overlay.h"
#include "program/program.h"
#include "program/screen_save.h"

namespace qd {

namespace {

// The name box, and the cells the typed name may fill: from after "=>" to the last cell before
// the box's closing bar.
constexpr int kBoxColumn = 5;
constexpr int kTypingRow = 6;
constexpr int kTypingColumn = 51;
constexpr int kLastTypingColumn = kBoxColumn + kMessageBoxWidth - 2;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

void writeNameBox(Program& p) {
    writeBoxLine(p, 4, kBoxColumn, BoxLine::Top);
    writeBoxLine(p, 5, kBoxColumn, BoxLine::Blank);
    writeMessageLine(p, 6, kBoxColumn, " Enter save file name (no file extension) =>");
    writeBoxLine(p, 7, kBoxColumn, BoxLine::Blank);
    writeBoxLine(p, 8, kBoxColumn, BoxLine::Bottom);
}

}  // namespace

std::string readLine(Program& p, int row, int column) {
    std::string line;
    for (;;) {
        const int code = p.keyboard.waitKey();
        const int next = column + static_cast<int>(line.size());
        if (code == kEnter) break;
        if (code == kBackspace) {
            if (line.empty()) continue;
            line.pop_back();
            writeAt(p, row, next - 1, " ", false);
        } else if (code >= kSpace && next <= kLastTypingColumn) {
            // Control keys and keys without a character (0) type nothing.
            const std::string typed(1, static_cast<char>(code));
            writeAt(p, row, next, typed, false);
            line += typed;
        }
    }
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

void enterFileName(Program& p) {
    ModeState& s = p.state;
    takeOverlayOff(p);
    // The capture shows the painting without the Magic Box and without the box drawn next.
    holdScreenSave(p);
    for (;;) {
        writeNameBox(p);
        do {
            s.fileName = readLine(p, kTypingRow, kTypingColumn);
        } while (trimmed(s.fileName).empty());
        s.fileName = std::string(trimmed(s.fileName));
        const NameCheck check = checkFileName(s.fileName);
        if (check == NameCheck::Accepted) return;
        writeMessageLine(p, 5, kBoxColumn,
                         check == NameCheck::Invalid
                             ? "                  INVALID FILE NAME! TRY AGAIN!"
                             : "        FILE NAME TOO LONG (8 CHARACTERS MAX.)! TRY AGAIN!");
        writeBoxLine(p, 6, kBoxColumn, BoxLine::Blank);
        p.keyboard.waitKey();  // the key that ends the message is not typed into the name
    }
}

}  // namespace qd
