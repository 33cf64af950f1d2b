/*
 * Turns the text of a key script into a compact list of steps and reads the steps back for the
 * player. The parser walks the text once and appends keys, groups, waits, screenshots, pointer
 * events and close requests in the order written. A step is a kind, a count and one number, whose
 * meaning depends on the kind: a packed key, milliseconds, packed pointer bits, or an index into
 * the group keys or file names. Readers must therefore check a step's kind before asking for its
 * value. The first mistake in the text ends parsing with a ScriptError that names the line.
 */
#include "platform/headless/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/key_codes.h"
#include "platform/straight_line.h"

namespace qd {

namespace {

// tolower is undefined for negative values, so bytes above 0x7F go through unsigned char first.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Squeezes a key into 9 bits: bit 8 marks an extended key, a zero character followed by its code.
// The pair 0, 0x48 becomes 0x148, while 'a' stays 0x61. The key must not be empty.
std::uint16_t packed(const KeyString& key) {
    if (key.size() == 2 && key[0] == '\0')
        return static_cast<std::uint16_t>(0x100 | static_cast<unsigned char>(key[1]));
    return static_cast<unsigned char>(key[0]);
}

// Bit 8 alone decides the form, so extended code 0 (0x100) stays apart from character 0.
KeyString unpacked(std::uint16_t key) {
    return key & 0x100 ? keyExtended(key & 0xFF) : keyChar(key);
}

using Kind = PointerEvent::Kind;
using Button = PointerEvent::Button;

PointerEvent pointerAt(Kind kind, Button button, int x, int y) {
    PointerEvent e;
    e.kind = kind;
    e.button = button;
    e.x = x;
    e.y = y;
    return e;
}

// Press and release are steps of their own, so the program can ask for keys between them. Just the
// press tells whether this is the second click of a pair.
void addClick(Script& script, Button button, int x, int y, bool secondClick) {
    PointerEvent press = pointerAt(Kind::Press, button, x, y);
    press.secondClick = secondClick;
    script.addPointer(press);
    script.addPointer(pointerAt(Kind::Release, button, x, y));
}

// Down at the first point, through every pixel of the straight line, up at the second.
void addDrag(Script& script, int x1, int y1, int x2, int y2) {
    script.addPointer(pointerAt(Kind::Press, Button::Left, x1, y1));
    walkStraightLine(x1, y1, x2, y2, [&](int x, int y) {
        PointerEvent move = pointerAt(Kind::Move, Button::Left, x, y);
        // A move must say for itself that the button is down; the press before it is a separate
        // step.
        move.leftHeld = true;
        script.addPointer(move);
    });
    script.addPointer(pointerAt(Kind::Release, Button::Left, x2, y2));
}

// The whole text must be a number: "12x" and an empty text give -1. A negative number comes back
// as it is, so callers check the range and thereby refuse both.
int number(std::string_view text) {
    int value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return -1;
    return value;
}

}  // namespace

// Upper and lower case are the same here. Fixed names are tried first, then the patterns; a
// pattern whose number is out of range falls through to the error at the end, as "chr 256" does.
KeyString keyByName(std::string_view name) {
    static const std::map<std::string, KeyString> named = {{"esc", keyChar(kEsc)},
                                                           {"enter", keyChar(kEnter)},
                                                           {"space", keyChar(kSpace)},
                                                           {"backspace", keyChar(kBackspace)},
                                                           {"tab", keyChar(kTab)},
                                                           {"up", keyExtended(kUp)},
                                                           {"down", keyExtended(kDown)},
                                                           {"left", keyExtended(kLeft)},
                                                           {"right", keyExtended(kRight)},
                                                           {"home", keyExtended(kHome)},
                                                           {"end", keyExtended(kEnd)},
                                                           {"pgup", keyExtended(kPgUp)},
                                                           {"pgdn", keyExtended(kPgDn)},
                                                           {"ins", keyExtended(kIns)},
                                                           {"del", keyExtended(kDel)},
                                                           {"ctrl+left", keyExtended(kCtrlLeft)},
                                                           {"ctrl+right", keyExtended(kCtrlRight)},
                                                           {"ctrl+home", keyExtended(kCtrlHome)},
                                                           {"ctrl+end", keyExtended(kCtrlEnd)},
                                                           {"ctrl+pgup", keyExtended(kCtrlPgUp)},
                                                           {"ctrl+pgdn", keyExtended(kCtrlPgDn)},
                                                           {"ctrl+[", keyChar(kCtrlLeftBracket)}};
    const std::string n = lower(name);
    if (auto it = named.find(n); it != named.end()) return it->second;
    // The function keys' codes must follow one another: f3 is kF1 + 2. Another word starting with
    // f gives -1 and goes on to the later patterns.
    if (n.size() >= 2 && n[0] == 'f') {
        const int k = number(std::string_view(n).substr(1));
        if (k >= 1 && k <= kFunctionKeyCount) return keyExtended(kF1 + k - 1);
    }
    // The exact length keeps this to one letter after the plus sign.
    if (n.size() == 6 && n.rfind("ctrl+", 0) == 0 && n[5] >= 'a' && n[5] <= 'z')
        return keyChar(ctrlKey(n[5]));
    if (n.size() == 5 && n.rfind("alt+", 0) == 0 && n[4] >= 'a' && n[4] <= 'z')
        return keyExtended(letterScanCode(n[4]));
    // A keypad digit gives the same key as the plain digit: kp5 is '5'.
    if (n.size() == 3 && n.rfind("kp", 0) == 0 && n[2] >= '0' && n[2] <= '9') return keyChar(n[2]);
    if (n.rfind("chr ", 0) == 0) {
        const int code = number(std::string_view(n).substr(4));
        if (code >= 1 && code <= 255) return keyChar(code);
    }
    if (n.rfind("ext ", 0) == 0) {
        const int code = number(std::string_view(n).substr(4));
        if (code >= 0 && code <= 255) return keyExtended(code);
    }
    throw ScriptError("unknown key <" + escapedText(name) + ">");
}

// Keeps error messages printable and on one line: the escape character, byte 27, becomes \x1b. A
// backslash is not doubled, so the result is for reading and cannot be turned back with certainty.
std::string escapedText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out.push_back(c);
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            out += code;
        }
    }
    return out;
}

// A single key sits in the step's value; for a group the value is the index of its first key in
// groupKeys_. With value 3 and count 2, entries 3 and 4 are returned. Steps of another kind and an
// empty group give no keys.
std::vector<KeyString> Script::keys(std::size_t step) const {
    const Step& s = steps_[step];
    if (s.kind != Kind::Keys) return {};
    if (!s.group) return {unpacked(static_cast<std::uint16_t>(s.value))};
    std::vector<KeyString> out;
    out.reserve(s.count);
    for (std::size_t i = 0; i < s.count; ++i) out.push_back(unpacked(groupKeys_[s.value + i]));
    return out;
}

void Script::addKey(const KeyString& key) {
    steps_.push_back(Step{Kind::Keys, false, 1, packed(key)});
}

// The start index is taken before any key of the group is stored. Its keys must follow with no
// other step between, because addToGroup() extends the last step; the parser ensures this by
// refusing commands and inner groups until the bracket closes.
void Script::beginGroup() {
    steps_.push_back(Step{Kind::Keys, true, 0, static_cast<std::uint32_t>(groupKeys_.size())});
}

// A full group is left unchanged and answers false, so that the parser can report it with its
// line.
bool Script::addToGroup(const KeyString& key) {
    Step& s = steps_.back();
    if (s.count >= kLargestGroup) return false;
    groupKeys_.push_back(packed(key));
    ++s.count;
    return true;
}

void Script::addWait(std::uint32_t ms) {
    steps_.push_back(Step{Kind::Wait, false, 0, ms});
}

void Script::addPng(std::string file) {
    // The size before the push is the index the name is about to get.
    steps_.push_back(Step{Kind::Png, false, 0, static_cast<std::uint32_t>(files_.size())});
    files_.push_back(std::move(file));
}

void Script::addClose() {
    steps_.push_back(Step{Kind::Close, false, 0, 0});
}

// A pointer event in one step: x in bits 0..9, y in 10..17, the kind in 18..20, the button, the
// second click and the held button in 21, 22 and 23.
void Script::addPointer(const PointerEvent& e) {
    // Nothing is masked here, so x must lie in 0..1023 and y in 0..255, or they would spill into
    // the neighbouring fields. The parser's picture limits keep them inside. For x 5 and y 2 the
    // low 18 bits hold 5 + 2 * 1024 = 2053.
    const std::uint32_t value = static_cast<std::uint32_t>(e.x) |
                                static_cast<std::uint32_t>(e.y) << 10 |
                                static_cast<std::uint32_t>(e.kind) << 18 |
                                (e.button == PointerEvent::Button::Right ? 1u << 21 : 0u) |
                                (e.secondClick ? 1u << 22 : 0u) | (e.leftHeld ? 1u << 23 : 0u);
    steps_.push_back(Step{Kind::Pointer, false, 0, value});
}

// Undoes addPointer() with the same shifts: 2053 & 0x3FF is 5, and 2053 >> 10 is 2. The step must
// be a pointer step, since other kinds use the value differently.
PointerEvent Script::pointer(std::size_t step) const {
    const std::uint32_t v = steps_[step].value;
    PointerEvent e;
    e.x = static_cast<int>(v & 0x3FF);
    e.y = static_cast<int>(v >> 10 & 0xFF);
    e.kind = static_cast<PointerEvent::Kind>(v >> 18 & 7);
    e.button = v >> 21 & 1 ? PointerEvent::Button::Right : PointerEvent::Button::Left;
    e.secondClick = (v >> 22 & 1) != 0;
    e.leftHeld = (v >> 23 & 1) != 0;
    return e;
}

// Counts reserved capacity, not just what is in use. A short name that the string keeps inside
// itself is counted twice, so the sum is an estimate.
std::size_t Script::bytes() const {
    std::size_t n = steps_.capacity() * sizeof(Step) + groupKeys_.capacity() * 2 +
                    files_.capacity() * sizeof(std::string);
    for (const std::string& f : files_) n += f.capacity() + 1;
    return n;
}

void Script::shrink() {
    steps_.shrink_to_fit();
    groupKeys_.shrink_to_fit();
    files_.shrink_to_fit();
}

Script parseScript(std::string_view text) {
    Script script;
    std::size_t i = 0;
    std::size_t line = 1;
    bool inGroup = false;
    // This never returns. The code after a failed check relies on that, for instance when it cuts
    // text up to a closing sign that was found.
    auto fail = [&](const std::string& what) {
        throw ScriptError("line " + std::to_string(line) + ": " + what);
    };
    // Named keys and the characters of texts both pass through here, so an open group collects
    // either sort.
    auto addKey = [&](const KeyString& key) {
        if (!inGroup) {
            script.addKey(key);
        } else if (!script.addToGroup(key)) {
            fail("a group [ ... ] holds at most " + std::to_string(Script::kLargestGroup) +
                 " keys");
        }
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '<') {
            // Stopping at a line end too keeps an unclosed name from swallowing the following
            // lines.
            const std::size_t close = text.find_first_of(">\n", i + 1);
            if (close == std::string_view::npos || text[close] != '>')
                fail("a key name is not closed with >");
            // keyByName() knows nothing of lines, so its message is thrown again with the line
            // number in front.
            try {
                addKey(keyByName(text.substr(i + 1, close - i - 1)));
            } catch (const ScriptError& e) {
                fail(e.what());
            }
            i = close + 1;
        } else if (c == '"') {
            ++i;
            // One key per byte: "ab" outside a group makes two steps, and inside one adds two keys
            // to the same step.
            while (true) {
                if (i >= text.size()) fail("a text is not closed with \"");
                char ch = text[i++];
                if (ch == '"') break;
                if (ch == '\n') fail("a text is not closed with \" on its line");
                if (ch == '\0') fail("a text cannot hold the character \\x00");
                // The byte after the backslash is taken here, past the test for the closing quote,
                // so \" does not end the text.
                if (ch == '\\') {
                    if (i >= text.size() || (text[i] != '"' && text[i] != '\\'))
                        fail("only \\\" and \\\\ may follow \\ in a text");
                    ch = text[i++];
                }
                addKey(keyChar(static_cast<unsigned char>(ch)));
            }
        } else if (c == '[') {
            if (inGroup) fail("a group [ ... ] cannot hold another group");
            inGroup = true;
            script.beginGroup();
            ++i;
        } else if (c == ']') {
            if (!inGroup) fail("] without [");
            inGroup = false;
            ++i;
        } else if (c == '{') {
            const std::size_t close = text.find_first_of("}\n", i + 1);
            if (close == std::string_view::npos || text[close] != '}')
                fail("a command is not closed with } on its line");
            const std::string_view body = text.substr(i + 1, close - i - 1);
            if (inGroup) fail("{...} cannot stand inside a group [ ... ]");
            const std::size_t space = body.find(' ');
            // Without a space, find gives npos and substr takes the whole body as the command.
            const std::string verb = lower(body.substr(0, space));
            std::string_view arg =
                space == std::string_view::npos ? std::string_view{} : body.substr(space + 1);
            while (!arg.empty() && arg.front() == ' ') arg.remove_prefix(1);
            while (!arg.empty() && arg.back() == ' ') arg.remove_suffix(1);
            if (verb == "wait") {
                std::uint64_t ms = 0;
                const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), ms);
                // A number too large even for 64 bits still ends at its last digit, so it passes
                // this check and gets the message about the longest wait. "1.5" stops at the point
                // and is refused here.
                if (arg.empty() || end != arg.data() + arg.size() ||
                    (ec != std::errc() && ec != std::errc::result_out_of_range))
                    fail("{wait MS} needs a whole number of milliseconds");
                if (ec == std::errc::result_out_of_range || ms > Script::kLongestWaitMs)
                    fail("{wait MS} waits at most " + std::to_string(Script::kLongestWaitMs) +
                         " ms");
                script.addWait(static_cast<std::uint32_t>(ms));
            } else if (verb == "png") {
                // Spaces within the name are kept; just those around it were trimmed.
                if (arg.empty()) fail("{png FILE} needs a file name");
                if (arg.find('\0') != std::string_view::npos)
                    fail("a file name cannot hold the character \\x00");
                script.addPng(std::string(arg));
            } else if (verb == "close" && arg.empty()) {
                script.addClose();
            } else if (verb == "click" || verb == "right-click" || verb == "double-click" ||
                       verb == "drag") {
                const std::size_t count = verb == "drag" ? 4 : 2;
                const std::string usage =
                    verb == "drag" ? "{drag X1 Y1 X2 Y2}" : "{" + verb + " X Y}";
                // Words that are no numbers are stored as well, so a wrong count and a wrong word
                // lead to the same message after the loop.
                std::vector<long> at;
                bool wholeNumbers = true;
                for (std::string_view rest = arg; !rest.empty();) {
                    const std::string_view word = rest.substr(0, rest.find(' '));
                    long value = 0;
                    const auto [end, ec] =
                        std::from_chars(word.data(), word.data() + word.size(), value);
                    wholeNumbers =
                        wholeNumbers && ec == std::errc() && end == word.data() + word.size();
                    at.push_back(value);
                    rest.remove_prefix(word.size());
                    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
                }
                if (at.size() != count || !wholeNumbers)
                    fail(usage + " needs " + std::to_string(count) + " whole numbers");
                // Points are checked in pairs, x at k and y at k + 1; the count check above makes
                // both exist.
                for (std::size_t k = 0; k < count; k += 2)
                    if (at[k] < 0 || at[k] >= kFrameWidth || at[k + 1] < 0 ||
                        at[k + 1] >= kFrameHeight)
                        fail(usage + ": a point lies off the picture (x 0..639, y 0..199)");
                // Inside this block c is the k-th coordinate and hides the current character. The
                // range check came first, so the narrowing to int loses nothing.
                const auto c = [&](std::size_t k) { return static_cast<int>(at[k]); };
                // A double click runs the loop twice, giving press, release, press, release, with
                // the second press marked.
                if (verb == "drag")
                    addDrag(script, c(0), c(1), c(2), c(3));
                else
                    for (int n = 0; n < (verb == "double-click" ? 2 : 1); ++n)
                        addClick(script, verb == "right-click" ? Button::Right : Button::Left, c(0),
                                 c(1), n == 1);
            } else {
                fail("unknown command {" + escapedText(body) + "}");
            }
            i = close + 1;
        } else {
            // One byte is shown, so a character of several UTF-8 bytes outside a text is reported
            // by its first, such as \xc3.
            fail("unexpected character '" + escapedText(std::string_view(&text[i], 1)) + "'");
        }
    }
    // Only the end of the text can show this, so the line named is the last one, not that of the
    // opening bracket.
    if (inGroup) fail("a group [ ... ] is not closed with ]");
    script.shrink();
    return script;
}

}  // namespace qd
