#include "modes/select_area_mode.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "effects/tint.h"
#include "files/file_name_entry.h"
#include "files/load_painting.h"
#include "files/new_painting.h"
#include "files/save_painting.h"
#include "help/exit_screens.h"
#include "help/help_pages.h"
#include "help/numlock_warning.h"
#include "menus/pull_down_menus.h"
#include "modes/command_table.h"
#include "modes/exploded_canvas.h"
#include "modes/main_loop.h"
#include "modes/mode_helpers.h"
#include "modes/step_table.h"
#include "platform/key_codes.h"
#include "program/key_wait.h"
#include "program/program.h"
#include "program/screen_save.h"
#include "screen/image_block.h"
#include "screen/turtle.h"

namespace qd {

namespace {

void clampMagicBox(ModeState& s) {
    s.boxX = std::clamp(s.boxX, 0, 576);
    s.boxY = std::clamp(s.boxY, 0, 160);
}

// The box moves by the key; it never leaves the screen.
void moveMagicBox(ModeState& s) {
    const std::array<Step, 8> steps{{
        {keyExtended(kUp), 0, -1},
        {keyExtended(kDown), 0, 1},
        {keyExtended(kLeft), -1, 0},
        {keyExtended(kRight), 1, 0},
        {keyExtended(kCtrlLeft), -32, 0},
        {keyExtended(kCtrlRight), 32, 0},
        {keyChar('-'), 0, -10},
        {keyChar('+'), 0, 10},
    }};
    takeSteps(steps, StepRows::EveryMatch, s.key, s.boxX, s.boxY);
    clampMagicBox(s);
}

void captureBoxUnder(Program& p) {
    capture(p.screen, p.state.boxX, p.state.boxY, p.state.boxX + 63, p.state.boxY + 39,
            p.buffers.boxUnder);
}

// The commands of the mode. Each returns false when the mode ends.

bool reverse(Program& p) {
    // Every colour c becomes 15 - c.
    p.state.workChanged = true;
    hideMagicBox(p);
    captureScreenSave(p);
    put(p.screen, 0, 0, p.buffers.screenSave, RasterOp::InvertCopy);
    captureScreenSave(p);
    captureBoxUnder(p);
    return true;
}

bool tintPainting(Program& p) {
    hideMagicBox(p);
    captureScreenSave(p);
    tint(p);
    return true;
}

bool help(Program& p) {
    showHelp(p);
    putScreenSaveBack(p);
    return true;
}

bool startNewPainting(Program& p) {
    newPainting(p);
    p.state.operationCancelled = false;
    captureBoxUnder(p);
    return true;
}

bool load(Program& p) {
    loadPainting(p);
    captureBoxUnder(p);
    return true;
}

bool saveAs(Program& p) {
    hideMagicBox(p);
    p.state.boxAlreadyHidden = true;
    enterFileName(p);
    p.state.key = keyChar(kSaveFileCode);  // the Save row, gone back to, now finds the name set
    return true;
}

bool save(Program& p) {
    ModeState& s = p.state;
    if (s.fileName.empty()) {
        s.namingBeforeSave = true;
        enterFileName(p);
    }
    s.saveRequested = true;
    exhibit(p);
    s.saveRequested = false;
    s.namingBeforeSave = false;
    return true;
}

bool exhibitPainting(Program& p) {
    exhibit(p);
    return true;
}

// Every key that gets here takes the box off; it is drawn again at the end of the pass.
bool takeBoxOff(Program& p) {
    hideMagicBox(p);
    return true;
}

bool quit(Program& p) {
    confirmExit(p);  // returns when the user declined or left the question with Esc
    p.state.operationCancelled = false;
    return true;
}

bool takeArea(Program&) {
    return false;  // the box is off the screen; Paint Mode follows
}

bool cut(Program& p) {
    ModeState& s = p.state;
    s.workChanged = true;
    capture(p.screen, s.boxX, s.boxY, s.boxX + 63, s.boxY + 39, p.buffers.clipboard);
    put(p.screen, s.boxX, s.boxY, p.buffers.cutFill, RasterOp::Copy);
    return true;
}

bool paste(Program& p) {
    ModeState& s = p.state;
    s.workChanged = true;
    put(p.screen, s.boxX, s.boxY, p.buffers.clipboard, RasterOp::Copy);
    return true;
}

// After a row's command: testing goes on with the next row, goes back to the row of the key the
// command has set, or the box is drawn again at once.
enum class RowEnd { Continues, BackToKeysRow, EndsPass };

struct SelectAreaRow {
    std::optional<int> key;        // none: every key
    std::optional<MenuLine> menu;  // its item on the Select Area Menu
    bool (*command)(Program&);
    RowEnd end;
};

// In this order, each row tested against the key as the rows before it have left it. NEW, LOAD
// FILE, SAVE FILE and SAVE FILE AS are on the Files Menu.
constexpr std::array<SelectAreaRow, 13> kSelectAreaRows{{
    {ctrlKey('R'), MenuLine{10, " REVERSE        ^R  "}, reverse, RowEnd::Continues},
    {ctrlKey('T'), MenuLine{9, " TINT           ^T  "}, tintPainting, RowEnd::Continues},
    {kHelpCode, kHelpLine, help, RowEnd::Continues},
    {kNewCode, std::nullopt, startNewPainting, RowEnd::Continues},
    {kLoadFileCode, std::nullopt, load, RowEnd::Continues},
    {kSaveFileCode, std::nullopt, save, RowEnd::Continues},
    {kSaveFileAsCode, std::nullopt, saveAs, RowEnd::BackToKeysRow},
    {ctrlKey('E'), kExhibitLine, exhibitPainting, RowEnd::Continues},
    {std::nullopt, std::nullopt, takeBoxOff, RowEnd::Continues},
    {ctrlKey('Q'), MenuLine{11, kQuitText}, quit, RowEnd::EndsPass},
    {kEnter, MenuLine{6, " SELECT AREA <ENTER>"}, takeArea, RowEnd::Continues},
    {ctrlKey('C'), MenuLine{7, " CUT            ^C  "}, cut, RowEnd::Continues},
    {ctrlKey('P'), MenuLine{8, " PASTE          ^P  "}, paste, RowEnd::Continues},
}};

constexpr std::array kSelectAreaItems = generalMenuItems<9>(kSelectAreaRows);
static_assert(fitsGeneralMenu(kSelectAreaItems));

// The first row of the key, or the end of the table.
std::size_t rowOfKey(const KeyString& key) {
    const auto row =
        std::find_if(kSelectAreaRows.begin(), kSelectAreaRows.end(),
                     [&](const SelectAreaRow& r) { return r.key && key == keyChar(*r.key); });
    return static_cast<std::size_t>(row - kSelectAreaRows.begin());
}

// Runs the commands of one key; false when the mode ends.
bool dispatch(Program& p) {
    std::size_t next = 0;
    while (next < kSelectAreaRows.size()) {
        const SelectAreaRow& row = kSelectAreaRows[next++];
        if (row.key && p.state.key != keyChar(*row.key)) continue;
        if (!row.command(p)) return false;
        if (row.end == RowEnd::EndsPass) return true;
        if (row.end == RowEnd::BackToKeysRow) next = rowOfKey(p.state.key);
    }
    moveMagicBox(p.state);
    return true;
}

// The left button puts the box's middle at the pointer, and keeps it there while it is held; the
// box is taken off and drawn again as after a move key. True for a double click, which also
// takes the area as Enter does.
bool pointAt(Program& p, const PointerEvent& event, bool& held) {
    ModeState& s = p.state;
    if (event.kind == PointerEvent::Kind::Release && event.button == PointerEvent::Button::Left)
        held = false;
    if (event.leftPress()) held = true;
    const bool moves =
        event.leftPress() || (event.kind == PointerEvent::Kind::Move && event.leftHeld && held);
    if (!moves) return false;
    hideMagicBox(p);
    s.boxX = event.x - 32;
    s.boxY = event.y - 20;
    clampMagicBox(s);
    drawMagicBox(p);
    return event.secondClick;
}

}  // namespace

std::span<const MenuItem> selectAreaMenuItems() {
    return kSelectAreaItems;
}

void drawMagicBox(Program& p) {
    const ModeState& s = p.state;
    captureBoxUnder(p);
    p.screen.plot(s.boxX, s.boxY, 1);
    drawTurtleString(p.screen, "D10  C2 D10  C3 D10 C4 D9");
    drawTurtleString(p.screen, "C5 r31  C6 R32");
    drawTurtleString(p.screen, "C7 u10  C9 U10  C10 U10 C11 U9");
    drawTurtleString(p.screen, "C12 l31  C13 L32");
}

void hideMagicBox(Program& p) {
    takeMagicBoxOff(p, p.screen);
}

void takeMagicBoxOff(Program& p, Screen& screen) {
    put(screen, p.state.boxX, p.state.boxY, p.buffers.boxUnder, RasterOp::Copy);
}

void selectAreaMode(Program& p) {
    ModeState& s = p.state;
    s.topMode = TopMode::SelectArea;
    drawMagicBox(p);
    bool held = false;  // the left button went down in this mode and is down still
    while (true) {
        if (!s.selectMenuShown) {
            // The menu opens by itself the first time the mode is entered in a run.
            s.selectMenuShown = true;
            s.key = keyChar(kMenuKey);
        } else {
            const Input input = pollCommandInput(p);  // a close request comes as Ctrl+Q
            if (input.pointer && !pointAt(p, *input.pointer, held)) continue;
            s.key = input.pointer ? keyChar(kEnter) : input.key;
        }
        if (s.key == keyChar(kMenuKey)) runSelectAreaMenu(p, kSelectAreaItems);
        if (isOneOf(s.key, "2468")) {
            showNumLockWarning(p);
            continue;
        }
        if (!dispatch(p)) return;
        drawMagicBox(p);
    }
}

void exhibit(Program& p) {
    ModeState& s = p.state;
    if (s.topMode == TopMode::Paint && !s.canvasHidden) hideExplodedCanvas(p);
    if (s.topMode == TopMode::SelectArea && !s.boxAlreadyHidden && !s.namingBeforeSave)
        hideMagicBox(p);
    s.boxAlreadyHidden = false;
    if (s.saveRequested) {
        savePainting(p);
        s.saveRequested = false;
    } else {
        p.keyboard.waitKeyPress();  // the painting stays on view until a key is pressed
    }
    if (s.topMode == TopMode::Paint && !s.noCanvasRedraw && !s.exitInProgress) {
        s.canvasRedrawOnly = true;
        reshowExplodedCanvas(p);
    }
    // The key that ended the exhibit, and anything typed during a save, is dropped.
    p.keyboard.flushKeyboard();
}

}  // namespace qd
