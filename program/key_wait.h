// Waiting for keys the way the modes and prompts do: polling until a keystroke arrives, and
// waiting for one key out of a set while every other key is read and ignored.
#pragma once

#include <span>
#include <string_view>

#include "platform/platform.h"
#include "screen/keyboard.h"

namespace qd {

struct Program;

// Polls the keyboard until a keystroke arrives; there is no delay between polls.
KeyString pollUntilKey(Program& p);

// The mode loops' poll for their next command: as pollUntilKey, but when no key is waiting a
// pending close request (the window's close button, a signal) comes as Ctrl+Q, so that leaving
// asks the exit question and offers to save. Menus and prompts read their keys with the other
// waits, and a request made meanwhile waits until they have finished (the opening, where nothing
// can be lost, asks at once). The window's title is brought up to date first, and the recovery
// copy once the user has stopped.
KeyString pollCommandKey(Program& p);
// As pollCommandKey, for the mode loops that point too: the next keystroke or pointer event.
Input pollCommandInput(Program& p);

// As pollUntilKey, with the recovery copy brought up to date once the user has stopped: for a
// mode that paints with every key (Drag Mode).
KeyString pollPaintingKey(Program& p);

// A single-key wait that a close request ends too: true for a key, false for the request.
bool waitForKeyOrClose(Program& p);

// Polls until one of the accepted keystrokes arrives and returns it; every other key is read and
// discarded. Nothing is drawn between the polls, so the platform may block while it waits.
KeyString pollUntilOneOf(Program& p, std::span<const KeyString> accepted);

// As pollUntilKey, for a list that can be clicked: a keystroke, or a left button press (its
// pointer event). The wheel turned up or down comes as Up or Down; every other pointer event is
// dropped.
Input pollUntilKeyOrClick(Program& p);

// As pollUntilOneOf, for the lists and menus that can be clicked: an accepted key, or a left
// button press (its pointer event). The wheel turned up or down comes as Up or Down where those
// keys are accepted; every other pointer event is dropped.
Input pollUntilOneOfOrClick(Program& p, std::span<const KeyString> accepted);

// A rectangle of the screen with its corners, where a list's box or an item lies: a click on an
// item chooses it, a click outside the list's box does what Esc does.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr bool holds(int x, int y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
};
// The box of text cells from (row, column) to (lastRow, lastColumn), rows and columns from 1.
constexpr Box textCells(int row, int column, int lastRow, int lastColumn) {
    return Box{8 * (column - 1), 8 * (row - 1), 8 * lastColumn - 1, 8 * lastRow - 1};
}

// Single-key waits until a key whose character is one of accepted arrives, and returns that
// character. Keys without a character of their own (arrows, function keys) are never accepted.
int waitForKeyIn(Program& p, std::string_view accepted);

enum class Answer { Yes, No, Cancel };

// Waits for "Y", "N", "y" or "n", and for Esc too when escCancels (then Answer::Cancel).
Answer waitForYesNo(Program& p, bool escCancels);

}  // namespace qd
