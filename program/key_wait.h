// Waiting for keys the way the modes and prompts do: polling until a keystroke arrives, and
// waiting for one key out of a set while every other key is read and ignored.
#pragma once

#include <span>
#include <string_view>

#include "platform/platform.h"

namespace qd {

struct Program;

// Polls the keyboard until a keystroke arrives; there is no delay between polls.
KeyString pollUntilKey(Program& p);

// The mode loops' poll for their next command: as pollUntilKey, but when no key is waiting a
// pending close request (the window's close button, a signal) comes as Ctrl+Q, so that leaving
// asks the exit question and offers to save. Menus, prompts and the opening read their keys with
// the other waits, and a request made meanwhile waits until they have finished. The window's
// title is brought up to date first, and the recovery copy once the user has stopped.
KeyString pollCommandKey(Program& p);

// As pollUntilKey, with the recovery copy brought up to date once the user has stopped: for a
// mode that paints with every key (Drag Mode).
KeyString pollPaintingKey(Program& p);

// A single-key wait that a close request ends too: true for a key, false for the request.
bool waitForKeyOrClose(Program& p);

// Polls until one of the accepted keystrokes arrives and returns it; every other key is read and
// discarded. Nothing is drawn between the polls, so the platform may block while it waits.
KeyString pollUntilOneOf(Program& p, std::span<const KeyString> accepted);

// Single-key waits until a key whose character is one of accepted arrives, and returns that
// character. Keys without a character of their own (arrows, function keys) are never accepted.
int waitForKeyIn(Program& p, std::string_view accepted);

enum class Answer { Yes, No, Cancel };

// Waits for "Y", "N", "y" or "n", and for Esc too when escCancels (then Answer::Cancel).
Answer waitForYesNo(Program& p, bool escCancels);

}  // namespace qd
