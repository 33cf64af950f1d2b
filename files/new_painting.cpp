#include "files/new_painting.h"

#include <array>
#include <string>

#include "files/save_first.h"
#include "platform/key_codes.h"
#include "program/bare_painting.h"
#include "program/key_wait.h"
#include "program/message_box.h"
#include "program/program.h"
#include "program/recovery_copy.h"
#include "program/screen_save.h"
#include "screen/flood_fill.h"
#include "screen/image_block.h"

namespace qd {

namespace {

constexpr int kChoices = 16;
constexpr int kBlack = 15;  // the choice of colour 0
constexpr int kWhite = 16;
constexpr int kFrameColour = 15;

// The colour of each choice, 1..16: Black and White come last.
constexpr std::array<int, kChoices> kChoiceColours{1, 2,  3,  4,  5,  6,  7, 8,
                                                   9, 10, 11, 12, 13, 14, 0, 15};

// The two columns of names, one line per row from row 7.
constexpr std::array<const char*, 8> kColourLines{
    "Blue                             Brt. Blue             ",
    "Green                            Brt. Green            ",
    "Lt. Blue                         Brt. Lt. Blue         ",
    "Red                              Pink                  ",
    "Magenta                          Brt. Magenta          ",
    "Brown                            Yellow                ",
    "Gray                             Black                 ",
    "Dk. Gray                         White                 ",
};
constexpr int kFirstColourRow = 7;

int colourOf(int choice) {
    return kChoiceColours[static_cast<std::size_t>(choice - 1)];
}

// The left column holds choices 1 to 8, the right one 9 to 16.
int rowOf(int choice) {
    return kFirstColourRow + (choice - 1) % 8;
}

// One pixel left of the name, on its row.
void highlight(Program& p, int choice) {
    const int x = choice <= 8 ? 63 : 327;
    put(p.screen, x, 8 * rowOf(choice) - 8, p.buffers.menuBar, RasterOp::Or);
}

void takeHighlightOff(Program& p, int choice) {
    writeAt(
        p, rowOf(choice), 8,
        std::string(" ") + kColourLines[static_cast<std::size_t>(rowOf(choice) - kFirstColourRow)]);
}

// Everything outside the box's frame shows the choice's colour.
void preview(Program& p, int choice) {
    floodFill(p.screen, 0, 0, colourOf(choice), kFrameColour);
}

void drawChooser(Program& p, int choice) {
    writeListingBox(p);
    preview(p, choice);
    writeAt(p, 5, 9, "Select canvas color for new painting. . .");
    for (std::size_t i = 0; i < kColourLines.size(); ++i)
        writeAt(p, kFirstColourRow + static_cast<int>(i), 9, kColourLines[i]);
    writeAt(p, 16, 9, "Press <ESC> to return to previous work.");
    highlight(p, choice);
}

// The choice whose name is under (x, y) on its row, or 0: the left column up to the middle of
// the box, the right one beyond it.
int choiceAt(int x, int y) {
    for (int row = kFirstColourRow; row < kFirstColourRow + 8; ++row) {
        const int left = row - kFirstColourRow + 1;
        if (textCells(row, 6, row, 40).holds(x, y)) return left;
        if (textCells(row, 41, row, 74).holds(x, y)) return left + 8;
    }
    return 0;
}

void moveChoice(Program& p, int& choice, int step) {
    takeHighlightOff(p, choice);
    choice += step;
    highlight(p, choice);
    preview(p, choice);
}

}  // namespace

void newPainting(Program& p) {
    ModeState& s = p.state;
    if (!offerToSaveFirst(p)) return;
    // The chooser covers the whole screen; the painting is in screenSave until a new one is made.
    const CoverNote cover(p, p.buffers.screenSave, 0, 0);
    s.canvasHidden = false;
    s.noCanvasRedraw = false;
    int choice = 1;
    p.screen.clear();
    floodFill(p.screen, 0, 0, 1, kFrameColour);
    drawChooser(p, choice);
    const std::array<KeyString, 4> accepted{keyChar(kEsc), keyChar(kEnter), keyExtended(kUp),
                                            keyExtended(kDown)};
    for (;;) {
        const Input input = pollUntilOneOfOrClick(p, accepted);
        KeyString key = input.key;
        if (input.pointer) {
            // A click on a colour moves the highlight there and chooses it; outside the box it
            // is Esc.
            if (const int clicked = choiceAt(input.pointer->x, input.pointer->y)) {
                if (clicked != choice) moveChoice(p, choice, clicked - choice);
                key = keyChar(kEnter);
            } else if (!kListingBox.holds(input.pointer->x, input.pointer->y)) {
                key = keyChar(kEsc);
            }
        }
        if (key == keyChar(kEsc)) {
            putScreenSaveBack(p);
            s.operationCancelled = true;
            return;
        }
        if (key == keyChar(kEnter)) break;
        if (key == keyExtended(kUp) && choice == kWhite) {
            // White around the box would run into its frame: the list is drawn afresh on black.
            choice = kBlack;
            p.screen.clear();
            drawChooser(p, choice);
        } else if (key == keyExtended(kUp) && choice > 1) {
            moveChoice(p, choice, -1);
        } else if (key == keyExtended(kDown) && choice < kWhite) {
            moveChoice(p, choice, 1);
        }
    }
    p.screen.clear();
    s.fileName.clear();
    s.workChanged = true;
    // Bounded by its own colour, so on the cleared screen Black leaves it black.
    floodFill(p.screen, 0, 0, colourOf(choice), colourOf(choice));
    captureScreenSave(p);
    // A canvas of one colour is made again in a moment: nothing to keep until it changes.
    dropRecoveryCopy(p);
}

}  // namespace qd
