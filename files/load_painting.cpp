#include "files/load_painting.h"

#include <array>
#include <string>
#include <vector>

#include "files/save_first.h"
#include "painting/painting_file.h"
#include "painting/painting_list.h"
#include "platform/key_codes.h"
#include "program/bare_painting.h"
#include "program/key_wait.h"
#include "program/message_box.h"
#include "program/program.h"
#include "program/screen_save.h"
#include "screen/flood_fill.h"
#include "screen/image_block.h"

namespace qd {

namespace {

// Where entry i (1..30) is written, and where the bar is put to highlight it: three columns of
// ten on rows 7 to 16.
struct EntryPlace {
    int row, column;
    int barX, barY;
};

EntryPlace entryPlace(int i) {
    if (i <= 10) return {i + 6, 9, 65, 8 * i + 40};
    if (i <= 20) return {i - 4, 31, 240, 8 * i - 40};
    return {i - 14, 53, 416, 8 * i - 120};
}

// A blank, the first 8 characters of the name (padded), 11 blanks: 20 characters.
std::string entryText(const PaintingEntry& entry) {
    std::string name = entry.name.substr(0, 8);
    name.resize(8, ' ');
    return " " + name + std::string(11, ' ');
}

void writeEntry(Program& p, const std::vector<PaintingEntry>& entries, int i) {
    const EntryPlace place = entryPlace(i);
    writeAt(p, place.row, place.column, entryText(entries[static_cast<std::size_t>(i - 1)]));
}

void highlight(Program& p, int i) {
    const EntryPlace place = entryPlace(i);
    put(p.screen, place.barX, place.barY, p.buffers.menuBar, RasterOp::Or);
}

void writeLoadingBox(Program& p) {
    constexpr int kWidth = 26;
    writeBoxLine(p, 8, 30, BoxLine::Top, kWidth);
    writeBoxLine(p, 9, 30, BoxLine::Blank, kWidth);
    writeMessageLine(p, 10, 30, "       Loading....", kWidth);
    writeBoxLine(p, 11, 30, BoxLine::Blank, kWidth);
    writeBoxLine(p, 12, 30, BoxLine::Bottom, kWidth);
    // The inside of the box takes colour 3; its frame and text stay in colour 15.
    floodFill(p.screen, 320, 62, 3, 15);
    put(p.screen, 280, 72, p.buffers.menuBar, RasterOp::Or);
}

// Nothing is loaded: the painting comes back as it was, and Paint Mode goes on.
void cancelLoad(Program& p) {
    if (p.state.topMode == TopMode::Paint) p.state.operationCancelled = true;
    putScreenSaveBack(p);
}

void refuse(Program& p, const std::string& problem) {
    showNoticeUntilKey(p, 5, 13, {problem, "Your painting stays as it was. Press any key."});
    cancelLoad(p);
}

// The entry whose text is under (x, y), or 0.
int entryAt(int count, int x, int y) {
    for (int i = 1; i <= count; ++i) {
        const EntryPlace place = entryPlace(i);
        if (textCells(place.row, place.column, place.row, place.column + 19).holds(x, y)) return i;
    }
    return 0;
}

// The chosen entry, or 0 after Esc.
int chooseEntry(Program& p, const std::vector<PaintingEntry>& entries) {
    const std::array<KeyString, 4> accepted{keyChar(kEsc), keyChar(kEnter), keyExtended(kUp),
                                            keyExtended(kDown)};
    const int count = static_cast<int>(entries.size());
    int selection = 1;
    highlight(p, selection);
    for (;;) {
        const Input input = pollUntilOneOfOrClick(p, accepted);
        KeyString key = input.key;
        if (input.pointer) {
            // A click on an entry moves the bar there and chooses it; outside the box it is Esc.
            const int clicked = entryAt(count, input.pointer->x, input.pointer->y);
            if (clicked != 0) {
                writeEntry(p, entries, selection);
                selection = clicked;
                highlight(p, selection);
                key = keyChar(kEnter);
            } else if (!kListingBox.holds(input.pointer->x, input.pointer->y)) {
                key = keyChar(kEsc);
            }
        }
        if (key == keyChar(kEsc)) return 0;
        if (key == keyChar(kEnter)) return selection;
        int step = 0;
        if (key == keyExtended(kUp)) step = -1;
        if (key == keyExtended(kDown)) step = 1;
        // The selection does not wrap round.
        if (step == 0 || selection + step < 1 || selection + step > count) continue;
        writeEntry(p, entries, selection);  // the bar leaves it
        selection += step;
        highlight(p, selection);
    }
}

}  // namespace

void loadPainting(Program& p) {
    ModeState& s = p.state;
    if (!offerToSaveFirst(p)) return;
    // The painting is in screenSave while the listing and its boxes cover the screen.
    const CoverNote cover(p, p.buffers.screenSave, 0, 0);
    writeListingBox(p);
    writeAt(p, 5, 9, "Searching . . .");
    std::string error;
    p.platform.fileStore().refresh(p.directory);
    const std::vector<PaintingEntry> entries = listPaintings(p.directory, error);
    if (!error.empty()) {
        refuse(p, error);
        return;
    }
    if (entries.empty()) {
        putScreenSaveBack(p);  // no painting to offer: no message
        return;
    }
    writeAt(p, 5, 9, "Following is a list of your saved paintings:");
    for (int i = 1; i <= static_cast<int>(entries.size()); ++i) writeEntry(p, entries, i);
    const int chosen = chooseEntry(p, entries);
    if (chosen == 0) {
        cancelLoad(p);
        return;
    }
    writeLoadingBox(p);
    const PaintingEntry& entry = entries[static_cast<std::size_t>(chosen - 1)];
    // screenSave changes only when the file is a whole painting.
    const std::string problem =
        readPaintingFile(p.directory / entry.fileName, p.buffers.screenSave);
    if (!problem.empty()) {
        refuse(p, "Cannot load " + entry.fileName + ": " + problem + ".");
        return;
    }
    s.fileName = entry.name;
    putScreenSaveBack(p);
    s.workChanged = false;
}

}  // namespace qd
