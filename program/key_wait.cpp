#include "program/key_wait.h"

#include <algorithm>
#include <string>

#include "platform/key_codes.h"
#include "program/program.h"
#include "program/recovery_copy.h"
#include "program/window_title_keeper.h"

namespace qd {

KeyString pollUntilKey(Program& p) {
    KeyString key;
    while (key.empty()) key = p.keyboard.pollKey();
    return key;
}

namespace {

// Polls until a keystroke or a pointer event arrives, or a close request when closeAsQuit says it
// comes as Ctrl+Q. The copy is written once per wait, at the first moment the user has stopped:
// after the picture of the last key is on view (the write never holds it up), and not while a key
// is held down and repeats (a held key writes once, when it is let go).
Input pollKeepingCopy(Program& p, bool closeAsQuit) {
    bool copyKept = false;
    for (;;) {
        if (!copyKept && p.keyboard.quiet()) {
            keepRecoveryCopy(p);
            copyKept = true;
        }
        // A request made while a menu or a question read the keys is taken before the poll, which
        // may sleep until the next event: nothing typed ahead is left to come first.
        if (closeAsQuit && p.keyboard.bufferEmpty() && p.keyboard.takeCloseRequest())
            return Input{keyChar(ctrlKey('Q')), std::nullopt};
        Input input = p.keyboard.pollInput();
        if (!input.none()) return input;
        if (closeAsQuit && p.keyboard.takeCloseRequest())
            return Input{keyChar(ctrlKey('Q')), std::nullopt};
    }
}

// The next keystroke of such a wait; pointer events are passed over.
KeyString keyKeepingCopy(Program& p, bool closeAsQuit) {
    for (;;) {
        Input input = pollKeepingCopy(p, closeAsQuit);
        if (!input.pointer) return input.key;
    }
}

}  // namespace

Input pollCommandInput(Program& p) {
    keepWindowTitle(p);
    return pollKeepingCopy(p, true);
}

KeyString pollCommandKey(Program& p) {
    keepWindowTitle(p);
    return keyKeepingCopy(p, true);
}

KeyString pollPaintingKey(Program& p) {
    return keyKeepingCopy(p, false);
}

bool waitForKeyOrClose(Program& p) {
    for (;;) {
        if (!p.keyboard.pollKey().empty()) return true;
        if (p.keyboard.takeCloseRequest()) return false;
    }
}

KeyString pollUntilOneOf(Program& p, std::span<const KeyString> accepted) {
    for (;;) {
        KeyString key = pollUntilKey(p);
        if (std::find(accepted.begin(), accepted.end(), key) != accepted.end()) return key;
    }
}

Input pollUntilKeyOrClick(Program& p) {
    for (;;) {
        Input input;
        while (input.none()) input = p.keyboard.pollInput();
        if (!input.pointer || input.pointer->leftPress()) return input;
        const PointerEvent::Kind kind = input.pointer->kind;
        if (kind == PointerEvent::Kind::WheelUp || kind == PointerEvent::Kind::WheelDown)
            return Input{keyExtended(kind == PointerEvent::Kind::WheelUp ? kUp : kDown),
                         std::nullopt};
    }
}

Input pollUntilOneOfOrClick(Program& p, std::span<const KeyString> accepted) {
    for (;;) {
        Input input = pollUntilKeyOrClick(p);
        if (input.pointer ||
            std::find(accepted.begin(), accepted.end(), input.key) != accepted.end())
            return input;
    }
}

int waitForKeyIn(Program& p, std::string_view accepted) {
    for (;;) {
        const int code = p.keyboard.waitKey();
        if (code != 0 && accepted.find(static_cast<char>(code)) != std::string_view::npos)
            return code;
    }
}

Answer waitForYesNo(Program& p, bool escCancels) {
    std::string accepted = "YNyn";
    if (escCancels) accepted += static_cast<char>(kEsc);
    const int code = waitForKeyIn(p, accepted);
    if (code == kEsc) return Answer::Cancel;
    return code == 'Y' || code == 'y' ? Answer::Yes : Answer::No;
}

}  // namespace qd
