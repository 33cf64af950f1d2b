#include "help/opening.h"

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "program/program.h"
#include "program/screen_save.h"
#include "resources/resource_loader.h"
#include "screen/flood_fill.h"
#include "screen/image_block.h"

namespace qd {

namespace {

// The opening notice: 23 lines, of which lines 7, 11, 15, 21 and 23 are empty.
constexpr const char* kNoticeText[] = {
    "                              QUILLA-DOTWORK",
    "          A pixel painting program for the 640 x 200, 16-colour screen",
    "                                 Version 0.1",
    "                Copyright (c) the Quilla-Dotwork developers.",
    "        This program is free to use, to copy and to share with friends.",
    "              The paintings you make with it are entirely your own.",
    "",
    "  Quilla-Dotwork paints one area at a time: move the Magic Box over your",
    "  painting, press Enter, and paint the enlarged area pixel by pixel on the",
    "  Exploded Canvas while the real painting changes beside it.",
    "",
    "  Every function is on the menus: press F1 in either mode to open the menu",
    "  of that mode.  The HELP item explains each command; beginners should read",
    "  the items marked with a star first.",
    "",
    "  Paintings are saved in the current directory as NAME.QD1 files.  A sample",
    "  painting named EYES shows what cut and paste can do: load it from the",
    "  Files Menu.  Please keep NumLock off while you paint: the arrow keys of",
    "  the keypad move the Magic Box and the Paint Cursor, and with NumLock on",
    "  they send digits instead.",
    "",
    "                               Enjoy painting!",
    ""};

// The tune's music strings.
constexpr const char* kM0 = "mfmst120 l16";
constexpr const char* kA1 = "o2 <gg>f<gg>f<gg>f<gg>";
constexpr const char* kA2 = "f<gg>f<g>fg <gg>f";
constexpr const char* kA3 = "<gg>f<gg>f<gg>f";
constexpr const char* kA4 = "<gg>fg";
constexpr const char* kB1 = "o2 <gg>>g<<gg>>f<<gg>>e<<gg";
constexpr const char* kB2 = ">>d<<gg>>cd>a";
constexpr const char* kB3 = "<<<g>>>f<<<g>>>dc<<<g>>a";
constexpr const char* kB4 = "<<g>>f<<g>>d<<g>>c<<g>>c";
constexpr const char* kC1 = "o2 <gg >>aa <<g >>ff";
constexpr const char* kC2 = "<<g >>dd <<g>> f<<g>>f<<g>>fg";
constexpr const char* kC3 = "o2 <gg>>a<<gg>>b<<gg>>>c";
constexpr const char* kC4 = "<<<gg>>b<<gg>>ag";
constexpr const char* kR1 = "p15";
constexpr const char* kR2 = "p5";

// One step of the tune script: a key check, a music string, or a change of the title image.
struct TuneStep {
    enum Kind { KeyCheck, Play, Title, Background } kind;
    const char* music = nullptr;
};

constexpr TuneStep check{TuneStep::KeyCheck};
constexpr TuneStep title{TuneStep::Title};
constexpr TuneStep background{TuneStep::Background};
constexpr TuneStep play(const char* music) {
    return {TuneStep::Play, music};
}

std::vector<TuneStep> introduction() {
    return {check, play(kM0), title,     play(kA1), background, play(kA2),
            check, title,     play(kA3), check,     background, play(kA4)};
}

// One pass of the endless part: the B phrases twice, then the C phrases twice.
std::vector<TuneStep> endlessPart() {
    std::vector<TuneStep> steps;
    for (int i = 0; i < 2; ++i) {
        steps.insert(steps.end(), {check, play(kB1), title, check, play(kB2), background, check,
                                   play(kB3), title, check, play(kB4), background});
    }
    for (int i = 0; i < 2; ++i) {
        steps.insert(steps.end(), {check, play(kC1), background, check, play(kC2), title, check,
                                   play(kC3), background, check, play(kC4), title, check});
    }
    return steps;
}

void showTitle(Program& p) {
    put(p.screen, 220, 79, p.buffers.noticeAltImage, RasterOp::Copy);
}
void showBackground(Program& p) {
    put(p.screen, 220, 79, p.buffers.noticeTitleStrip, RasterOp::Copy);
}

// Runs steps until a key check finds a key; true when one did.
bool runTune(Program& p, const std::vector<TuneStep>& steps) {
    for (const TuneStep& step : steps) {
        switch (step.kind) {
            case TuneStep::KeyCheck:
                // A key found here is consumed and ends the tune at once.
                if (!p.keyboard.pollKey().empty()) return true;
                break;
            case TuneStep::Play:
                p.music.playMusic(step.music);
                break;
            case TuneStep::Title:
                showTitle(p);
                break;
            case TuneStep::Background:
                showBackground(p);
                break;
        }
    }
    return false;
}

void playOpeningTune(Program& p) {
    if (runTune(p, introduction())) return;
    const std::vector<TuneStep> loop = endlessPart();
    while (!runTune(p, loop)) {
    }
}

// Four short pauses, each followed by a look at the keyboard; true when F1 was pressed.
bool pauseForF1(Program& p) {
    for (int i = 0; i < 4; ++i) {
        p.music.playMusic(kR2);
        if (p.keyboard.pollKey() == keyChar(kMenuKey)) return true;
    }
    return false;
}

void showNotice(Program& p) {
    Screen& screen = p.screen;
    screen.clear();
    for (const char* line : kNoticeText) screen.print(cp437(line), true);
    screen.print(" ", false);
    screen.locate(25, 1);
    screen.print("Press any key to continue...", false);
    p.keyboard.waitKey();
}

}  // namespace

void showOpening(Program& p) {
    ImageBuffers& b = p.buffers;
    ModeState& s = p.state;
    Screen& screen = p.screen;
    loadResourceImage(p.directory, "C5.QD", b.noticeImage, p.errors);
    loadResourceImage(p.directory, "C6.QD", b.screenSave, p.errors);
    loadResourceImage(p.directory, "C7.QD", b.noticeAltImage, p.errors);
    showNotice(p);

    (void)screen.setGraphicsMode();  // start-up has made sure the display can do it
    screen.clear();
    capture(screen, 0, 0, 170, 4, b.blankStrip);
    put(screen, 0, 0, b.screenSave, RasterOp::Copy);
    capture(screen, 220, 79, 420, 93, b.noticeTitleStrip);
    // Paste before the first Cut puts this piece of the opening picture.
    s.boxX = 220;
    s.boxY = 65;
    capture(screen, s.boxX, s.boxY, s.boxX + 63, s.boxY + 39, b.clipboard);
    s.boxX = 576;
    s.boxY = 0;

    playOpeningTune(p);
    put(screen, 484, 72, b.noticeImage, RasterOp::Copy);
    for (int i = 0; i < 2; ++i) {
        showBackground(p);
        p.music.playMusic(kR1);
        showTitle(p);
        p.music.playMusic(kR1);
    }
    while (true) {
        showTitle(p);
        if (pauseForF1(p)) break;
        showBackground(p);
        if (pauseForF1(p)) break;
    }

    // The words that belong only to the opening go: the top text row and the band at the bottom.
    screen.locate(1, 1);
    screen.print(std::string(80, ' '), true);
    floodFill(screen, 0, 190, 0, 9);
    captureScreenSave(p);
    b.noticeImage.release();
    b.noticeAltImage.release();
    b.noticeTitleStrip.release();
}

void startWithoutOpening(Program& p) {
    ImageBuffers& b = p.buffers;
    loadResourceImage(p.directory, "C6.QD", b.screenSave, p.errors);
    (void)p.screen.setGraphicsMode();  // start-up has made sure the display can do it
    p.screen.clear();
    capture(p.screen, 0, 0, 170, 4, b.blankStrip);
    put(p.screen, 0, 0, b.screenSave, RasterOp::Copy);
    capture(p.screen, 220, 65, 283, 104, b.clipboard);
    p.screen.clear();
    b.noticeImage.release();
    b.noticeAltImage.release();
    b.noticeTitleStrip.release();
}

}  // namespace qd
