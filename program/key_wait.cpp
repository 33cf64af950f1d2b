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

// Polls until a key arrives, or a close request when closeAsQuit says it comes as Ctrl+Q. The
// copy is written once per wait, at the first moment the user has stopped: after the picture of
// the last key is on view (the write never holds it up), and not while a key is held down and
// repeats (a held key writes once, when it is let go).
KeyString pollKeepingCopy(Program& p, bool closeAsQuit) {
    bool copyKept = false;
    for (;;) {
        if (!copyKept && p.keyboard.quiet()) {
            keepRecoveryCopy(p);
            copyKept = true;
        }
        KeyString key = p.keyboard.pollKey();
        if (!key.empty()) return key;
        if (closeAsQuit && p.keyboard.takeCloseRequest()) return keyChar(ctrlKey('Q'));
    }
}

}  // namespace

KeyString pollCommandKey(Program& p) {
    keepWindowTitle(p);
    return pollKeepingCopy(p, true);
}

KeyString pollPaintingKey(Program& p) {
    return pollKeepingCopy(p, false);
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
