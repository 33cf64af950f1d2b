#include "platform/headless/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

#include "platform/key_codes.h"

namespace qd {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int number(std::string_view text) {
    int value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return -1;
    return value;
}

}  // namespace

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
    if (n.size() >= 2 && n[0] == 'f') {
        const int k = number(std::string_view(n).substr(1));
        if (k >= 1 && k <= kFunctionKeyCount) return keyExtended(kF1 + k - 1);
    }
    if (n.size() == 6 && n.rfind("ctrl+", 0) == 0 && n[5] >= 'a' && n[5] <= 'z')
        return keyChar(ctrlKey(n[5]));
    if (n.size() == 5 && n.rfind("alt+", 0) == 0 && n[4] >= 'a' && n[4] <= 'z')
        return keyExtended(letterScanCode(n[4]));
    if (n.size() == 3 && n.rfind("kp", 0) == 0 && n[2] >= '0' && n[2] <= '9') return keyChar(n[2]);
    if (n.rfind("chr ", 0) == 0) {
        const int code = number(std::string_view(n).substr(4));
        if (code >= 1 && code <= 255) return keyChar(code);
    }
    if (n.rfind("ext ", 0) == 0) {
        const int code = number(std::string_view(n).substr(4));
        if (code >= 0 && code <= 255) return keyExtended(code);
    }
    throw ScriptError("unknown key <" + std::string(name) + ">");
}

std::vector<ScriptStep> parseScript(std::string_view text) {
    std::vector<ScriptStep> steps;
    std::size_t i = 0;
    int line = 1;
    bool inGroup = false;
    auto fail = [&](const std::string& what) {
        throw ScriptError("line " + std::to_string(line) + ": " + what);
    };
    auto addKeys = [&](std::vector<KeyString> keys) {
        if (inGroup) {
            for (auto& k : keys) steps.back().keys.push_back(std::move(k));
        } else {
            for (auto& k : keys) {
                ScriptStep s;
                s.keys.push_back(std::move(k));
                steps.push_back(std::move(s));
            }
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
            const std::size_t close = text.find('>', i + 1);
            if (close == std::string_view::npos ||
                text.substr(i, close - i).find('\n') != std::string_view::npos)
                fail("a key name is not closed with >");
            try {
                addKeys({keyByName(text.substr(i + 1, close - i - 1))});
            } catch (const ScriptError& e) {
                fail(e.what());
            }
            i = close + 1;
        } else if (c == '"') {
            std::vector<KeyString> keys;
            ++i;
            while (true) {
                if (i >= text.size()) fail("a text is not closed with \"");
                char ch = text[i++];
                if (ch == '"') break;
                if (ch == '\n') fail("a text is not closed with \" on its line");
                if (ch == '\\') {
                    if (i >= text.size() || (text[i] != '"' && text[i] != '\\'))
                        fail("only \\\" and \\\\ may follow \\ in a text");
                    ch = text[i++];
                }
                keys.push_back(keyChar(static_cast<unsigned char>(ch)));
            }
            addKeys(std::move(keys));
        } else if (c == '[') {
            if (inGroup) fail("a group [ ... ] cannot hold another group");
            inGroup = true;
            ScriptStep s;
            s.group = true;
            steps.push_back(std::move(s));
            ++i;
        } else if (c == ']') {
            if (!inGroup) fail("] without [");
            inGroup = false;
            ++i;
        } else if (c == '{') {
            const std::size_t close = text.find('}', i + 1);
            if (close == std::string_view::npos) fail("a command is not closed with }");
            const std::string_view body = text.substr(i + 1, close - i - 1);
            if (inGroup) fail("{...} cannot stand inside a group [ ... ]");
            const std::size_t space = body.find(' ');
            const std::string verb = lower(body.substr(0, space));
            std::string_view arg =
                space == std::string_view::npos ? std::string_view{} : body.substr(space + 1);
            while (!arg.empty() && arg.front() == ' ') arg.remove_prefix(1);
            while (!arg.empty() && arg.back() == ' ') arg.remove_suffix(1);
            ScriptStep s;
            if (verb == "wait") {
                s.kind = ScriptStep::Kind::Wait;
                s.waitMs = number(arg);
                if (s.waitMs < 0) fail("{wait MS} needs a whole number of milliseconds");
            } else if (verb == "png") {
                s.kind = ScriptStep::Kind::Png;
                s.file = std::string(arg);
                if (s.file.empty()) fail("{png FILE} needs a file name");
            } else if (verb == "close" && arg.empty()) {
                s.kind = ScriptStep::Kind::Close;
            } else {
                fail("unknown command {" + std::string(body) + "}");
            }
            steps.push_back(std::move(s));
            i = close + 1;
        } else {
            fail(std::string("unexpected character '") + c + "'");
        }
    }
    if (inGroup) fail("a group [ ... ] is not closed with ]");
    return steps;
}

}  // namespace qd
