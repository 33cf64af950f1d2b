// The key script of the headless harness.
//
//   # comment to the end of the line
//   <Esc> <Enter> <Space> <Up> <F1> <Ctrl+A> <Alt+X> <KP8> <chr 65> <ext 72> ...   one key each
//   "text"          types each character (\" and \\ inside)
//   [ ... ]         types the keys inside all at once, ahead of the program
//   {wait MS}       the next key comes no sooner than MS ms of virtual time after the previous one
//                   was taken
//   {png FILE}      the next time the program waits for input, the screen is written to FILE
//   {close}         the next time the program waits for input, the user asks to close the program
//                   (as with the window's close button) instead of typing a key
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace qd {

struct ScriptStep {
    enum class Kind { Keys, Wait, Png, Close };
    Kind kind = Kind::Keys;
    std::vector<KeyString> keys;  // one key, or a whole [...] group, or the characters of "text"
    bool group = false;           // typed all at once
    int waitMs = 0;
    std::string file;
};

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ScriptError naming the line of the first mistake.
std::vector<ScriptStep> parseScript(std::string_view text);

// The KeyString of a key name without its angle brackets ("Esc", "Ctrl+A", "chr 65"), or throws.
KeyString keyByName(std::string_view name);

}  // namespace qd
