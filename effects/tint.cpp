#include "effects/tint.h"

#include <array>

#include "effects/tint_preview.h"
#include "help/help_pages.h"
#include "platform/key_codes.h"
#include "program/bare_painting.h"
#include "program/key_wait.h"
#include "program/message_box.h"
#include "program/program.h"
#include "program/screen_save.h"
#include "screen/image_block.h"

namespace qd {

namespace {

// Values go round instead of stopping at their ends.
int wrapped(int value, int first, int last) {
    if (value > last) return first;
    if (value < first) return last;
    return value;
}

// Handles one key of the preview and tells which status lines the next render shows.
TintStatus handleTintKey(Program& p, const KeyString& key, TintChoice& choice) {
    if (key == keyChar(kMenuKey)) {
        drawHelpFrame(p);
        showHelpPage(p, HelpPageId::Tinting);
        return TintStatus::NoMarker;
    }
    if (key == keyChar('+') || key == keyChar('-')) {
        choice.option = wrapped(choice.option + (key == keyChar('+') ? 1 : -1), 1, 3);
        return TintStatus::OptionMarked;
    }
    // Colour 0 would blank the painting under Or and And: it is never offered.
    choice.colour = wrapped(choice.colour + (key == keyExtended(kUp) ? 1 : -1), 1, 15);
    return TintStatus::ColourMarked;
}

void keepOrDropTint(Program& p, const TintChoice& choice) {
    writeMessageBox(p, 3, 5, "  Keep tint Y/N?");
    // Esc is no answer here: there is no way out but Y or N.
    if (waitForYesNo(p, false) == Answer::No) {
        putScreenSaveBack(p);
        return;
    }
    ModeState& s = p.state;
    s.workChanged = true;
    drawTintedPainting(p, choice);
    captureScreenSave(p);
    capture(p.screen, s.boxX, s.boxY, s.boxX + 63, s.boxY + 39, p.buffers.boxUnder);
}

}  // namespace

void tint(Program& p) {
    // The preview is drawn from the painting in screenSave, over the whole screen.
    const CoverNote cover(p, p.buffers.screenSave, 0, 0);
    const std::array<KeyString, 6> accepted{keyChar(kEsc), keyExtended(kUp), keyExtended(kDown),
                                            keyChar('+'),  keyChar('-'),     keyChar(kMenuKey)};
    TintChoice choice;
    renderTintPreview(p, choice, TintStatus::OnEntry);
    for (;;) {
        // Other keys are dropped and nothing is drawn, so the wait does not keep a core busy.
        const KeyString key = pollUntilOneOf(p, accepted);
        if (key == keyChar(kEsc)) break;
        renderTintPreview(p, choice, handleTintKey(p, key, choice));
    }
    keepOrDropTint(p, choice);
}

}  // namespace qd
