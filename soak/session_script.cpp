#include "soak/session_script.h"

#include <functional>
#include <span>

#include "platform/key_codes.h"
#include "soak/soak_random.h"

namespace qd::soak {

namespace {

// The script text, one phrase a line with its name as a comment, and the count of its keys.
class ScriptWriter {
public:
    void key(std::string_view token) {
        add(token);
        ++keys_;
    }
    // Each character is a key: printable ones in a "text", the others as <chr N>.
    void text(std::string_view characters) {
        std::string quoted;
        const auto flush = [&] {
            if (quoted.empty()) return;
            add("\"" + quoted + "\"");
            quoted.clear();
        };
        for (const char c : characters) {
            const auto code = static_cast<unsigned char>(c);
            if (code >= ' ' && code < 127) {
                if (c == '"' || c == '\\') quoted += '\\';
                quoted += c;
            } else {
                flush();
                add("<chr " + std::to_string(code) + ">");
            }
        }
        flush();
        keys_ += characters.size();
    }
    // Typed all at once, ahead of the program.
    void group(const std::vector<std::string_view>& tokens) {
        add("[");
        for (const std::string_view token : tokens) add(token);
        add("]");
        keys_ += tokens.size();
    }
    // {close}, {wait MS}, {png FILE}: no key.
    void command(std::string_view body) { add("{" + std::string(body) + "}"); }
    void endPhrase(std::string_view name) {
        if (line_.empty()) return;
        text_ += line_;
        text_ += std::string(line_.size() < 40 ? 40 - line_.size() : 1, ' ');
        text_ += "# ";
        text_ += name;
        text_ += '\n';
        line_.clear();
    }
    std::size_t keys() const { return keys_; }
    std::string take() { return std::move(text_); }

private:
    void add(std::string_view token) {
        if (!line_.empty()) line_ += ' ';
        line_ += token;
    }
    std::string text_;
    std::string line_;
    std::size_t keys_ = 0;
};

using Tokens = std::span<const std::string_view>;

constexpr std::string_view kArrows[] = {"<Up>", "<Down>", "<Left>", "<Right>"};
constexpr std::string_view kUpDown[] = {"<Up>", "<Down>"};
constexpr std::string_view kMoves[] = {"<Up>",        "<Down>",       "<Left>",      "<Right>",
                                       "<Home>",      "<End>",        "<PgUp>",      "<PgDn>",
                                       "<Ctrl+Left>", "<Ctrl+Right>", "<Ctrl+Home>", "<Ctrl+End>",
                                       "<Ctrl+PgUp>", "<Ctrl+PgDn>",  "\"-\"",       "\"+\""};
constexpr std::string_view kTintKeys[] = {"<Up>", "<Down>", "\"+\"", "\"-\""};
constexpr std::string_view kNumLockDigits[] = {"<KP2>", "<KP4>", "<KP6>", "<KP8>"};
constexpr std::string_view kMenuLeaves[] = {"<Esc>", "<Left>", "<Right>"};

// Characters a name may have, without Y and y (see kPaintingNames).
constexpr std::string_view kNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXZabcdefghijklmnopqrstuvwxz0123456789!#$%&'()+,-;=@[]^_`{}~";
// Characters that make a name invalid.
constexpr std::string_view kRefusedCharacters = "./\\:*?\"<>| ";

std::string randomName(SoakRandom& r, int length) {
    std::string name;
    for (int i = 0; i < length; ++i) name += kNameCharacters[r.below(kNameCharacters.size())];
    return name;
}

// Any key at all, except the Y that would answer the exit question with yes, and the Ctrl+Q that
// asks it (the quit phrase says no to it).
void strayKey(ScriptWriter& w, SoakRandom& r) {
    switch (r.below(6)) {
        case 0:
        case 1: {
            int code = 0;
            do code = r.between(1, 255);
            while (code == 'Y' || code == 'y' || code == ctrlKey('Q'));
            w.key("<chr " + std::to_string(code) + ">");
            return;
        }
        case 2:
            w.key("<ext " + std::to_string(r.between(0, 255)) + ">");
            return;
        case 3:
            w.key("<F" + std::to_string(r.between(1, 10)) + ">");
            return;
        case 4:
            w.key(std::string("<Alt+") + static_cast<char>('A' + r.below(26)) + ">");
            return;
        default: {
            constexpr std::string_view kOthers[] = {"<Tab>",   "<Ins>",   "<Del>",
                                                    "<KP0>",   "<KP5>",   "<Esc>",
                                                    "<Enter>", "<Space>", "<Backspace>"};
            w.key(r.pick(Tokens(kOthers)));
            return;
        }
    }
}

void someOf(ScriptWriter& w, SoakRandom& r, Tokens keys, int most) {
    for (int n = r.between(0, most); n > 0; --n) w.key(r.pick(keys));
}

// A name typed at the name prompt: perhaps a few refused tries first, each followed by the key
// that takes the message away, then one the prompt takes.
void typeName(ScriptWriter& w, SoakRandom& r) {
    for (int tries = r.chance(35) ? r.between(1, 2) : 0; tries > 0; --tries) {
        std::string name = randomName(r, r.between(1, 6));
        switch (r.below(5)) {
            case 0:
                name += ".QD1";
                break;
            case 1:  // too long, or longer than the box lets one type
                name = randomName(r, r.chance(80) ? r.between(9, 14) : r.between(20, 30));
                break;
            case 2:
                name.insert(r.below(name.size() + 1), 1,
                            kRefusedCharacters[r.below(kRefusedCharacters.size())]);
                break;
            case 3:
                name.insert(r.below(name.size() + 1), 1, static_cast<char>(r.between(128, 255)));
                break;
            default:  // only blanks: the prompt just reads again, no message
                w.text(std::string(static_cast<std::size_t>(r.between(1, 3)), ' '));
                w.key("<Enter>");
                continue;
        }
        w.text(name);
        w.key("<Enter>");
        w.key(r.chance(70) ? "<Space>" : "<Esc>");
    }
    std::string name =
        r.chance(65) ? std::string(r.pick(Tokens(kPaintingNames))) : randomName(r, r.between(1, 8));
    if (r.chance(20)) {
        // A slip of the finger, taken back.
        const int slip = r.between(1, 3);
        w.text(randomName(r, slip));
        for (int i = 0; i < slip; ++i) w.key("<Backspace>");
    }
    if (r.chance(20)) name = " " + name + "  ";
    w.text(name);
    w.key("<Enter>");
}

// Before a yes: an exit question that a close request left waiting until a dialog ended must not
// take it. Four Escs leave the deepest dialog (a help page, its menu, the help's main menu) and
// then answer that question; they do nothing in the modes or at a question that only takes yes
// or no.
void guardTheYes(ScriptWriter& w) {
    for (int i = 0; i < 4; ++i) w.key("<Esc>");
}

// A Files Menu command that asks "Save current work Y/N?" when the painting has unsaved work, and
// the answer; without the question the keys go on to what follows.
void commandWithSaveQuestion(ScriptWriter& w, SoakRandom& r, std::string_view command) {
    const std::size_t answer = r.below(100);
    const bool yes = answer >= 50 && answer < 75;
    if (yes) guardTheYes(w);
    w.key(command);
    if (answer < 50) {
        w.text("n");
    } else if (yes) {
        w.text(r.chance(50) ? "y" : "Y");
        if (r.chance(60)) typeName(w, r);  // asked for when the painting has no name
    } else {
        w.key("<Esc>");
    }
}

// The help: wander through menus and pages, then leave it.
void wanderHelp(ScriptWriter& w, SoakRandom& r) {
    for (int n = r.between(1, 10); n > 0; --n) {
        const std::size_t what = r.below(10);
        if (what < 4)
            w.key(r.pick(Tokens(kUpDown)));
        else if (what < 7)
            w.key("<Enter>");
        else if (what < 8)
            w.key("<Esc>");
        else
            strayKey(w, r);
    }
    for (int n = 0; n < 3; ++n) w.key("<Esc>");
}

// After a key that may have put the exit question up (Ctrl+Q, Enter in a menu, a close request):
// no, or Esc, which do nothing much anywhere else.
void declineExit(ScriptWriter& w, SoakRandom& r) {
    if (r.chance(60))
        w.text(r.chance(50) ? "n" : "N");
    else
        w.key("<Esc>");
}

struct Phrase {
    std::string_view name;
    int weight;
    std::function<void(ScriptWriter&, SoakRandom&)> write;
};

// What a user does, and how often.
const std::vector<Phrase>& phrases() {
    static const std::vector<Phrase> table{
        {"move", 30,
         [](ScriptWriter& w, SoakRandom& r) {
             for (int n = r.between(1, 8); n > 0; --n) w.key(r.pick(Tokens(kMoves)));
         }},
        {"paint", 14,
         [](ScriptWriter& w, SoakRandom& r) {
             for (int n = r.between(1, 4); n > 0; --n) w.key("<Space>");
             if (r.chance(25)) w.key("<Backspace>");
         }},
        {"take the area", 6, [](ScriptWriter& w, SoakRandom&) { w.key("<Enter>"); }},
        {"new area", 4, [](ScriptWriter& w, SoakRandom&) { w.key("<Ctrl+A>"); }},
        {"stop the canvas fill", 1,
         [](ScriptWriter& w, SoakRandom&) {
             w.group({"<Enter>", "<Esc>"});
         }},
        {"drag", 3,
         [](ScriptWriter& w, SoakRandom& r) {
             w.key("<Ctrl+D>");
             for (int n = r.between(1, 10); n > 0; --n) w.key(r.pick(Tokens(kMoves)));
             w.key("<Esc>");
         }},
        {"line fill", 3,
         [](ScriptWriter& w, SoakRandom& r) {
             w.key("<Ctrl+F>");
             if (r.chance(90))
                 w.key(r.pick(Tokens(kArrows)));
             else
                 strayKey(w, r);
         }},
        {"select color", 3,
         [](ScriptWriter& w, SoakRandom& r) {
             w.key("<Ctrl+S>");
             someOf(w, r, Tokens(kArrows), 8);
             w.key("<Esc>");
         }},
        {"exhibit", 2,
         [](ScriptWriter& w, SoakRandom& r) {
             w.key("<Ctrl+E>");
             w.key(r.pick(Tokens(kMoves)));
         }},
        {"cut", 2, [](ScriptWriter& w, SoakRandom&) { w.key("<Ctrl+C>"); }},
        {"paste", 2, [](ScriptWriter& w, SoakRandom&) { w.key("<Ctrl+P>"); }},
        {"reverse", 1, [](ScriptWriter& w, SoakRandom&) { w.key("<Ctrl+R>"); }},
        {"tint", 3,
         [](ScriptWriter& w, SoakRandom& r) {
             w.key("<Ctrl+T>");
             someOf(w, r, Tokens(kTintKeys), 8);
             if (r.chance(15)) {
                 w.key("<F1>");  // the page on tinting, until a key
                 w.key("<Space>");
             }
             if (r.chance(10)) strayKey(w, r);
             if (r.chance(35)) {
                 guardTheYes(w);  // the first Esc ends the tint, "Keep tint Y/N?" drops the others
                 w.text("y");
             } else {
                 w.key("<Esc>");
                 w.text("n");
             }
         }},
        {"menu", 8,
         [](ScriptWriter& w, SoakRandom& r) {
             w.key("<F1>");
             someOf(w, r, Tokens(kUpDown), 10);
             if (!r.chance(55)) {
                 w.key(r.pick(Tokens(kMenuLeaves)));
                 return;
             }
             w.key("<Enter>");
             if (r.chance(50)) {
                 // It may have been FILES: the Files Menu.
                 someOf(w, r, Tokens(kUpDown), 5);
                 w.key(r.chance(60) ? "<Enter>" : "<Esc>");
             }
             declineExit(w, r);
         }},
        {"save", 4,
         [](ScriptWriter& w, SoakRandom& r) {
             w.key("<chr 181>");
             if (r.chance(60)) typeName(w, r);  // asked for when the painting has no name
         }},
        {"save as", 4,
         [](ScriptWriter& w, SoakRandom& r) {
             w.key("<chr 184>");
             typeName(w, r);
         }},
        {"load", 4,
         [](ScriptWriter& w, SoakRandom& r) {
             commandWithSaveQuestion(w, r, "<chr 182>");
             someOf(w, r, Tokens(kUpDown), 10);
             w.key(r.chance(75) ? "<Enter>" : "<Esc>");
             if (r.chance(30)) w.key("<Space>");  // takes a refusal away, if there is one
         }},
        {"new", 3,
         [](ScriptWriter& w, SoakRandom& r) {
             commandWithSaveQuestion(w, r, "<chr 183>");
             someOf(w, r, Tokens(kUpDown), 18);
             w.key(r.chance(75) ? "<Enter>" : "<Esc>");
         }},
        {"help", 3,
         [](ScriptWriter& w, SoakRandom& r) {
             w.key("<chr 185>");
             wanderHelp(w, r);
         }},
        {"quit, not really", 2,
         [](ScriptWriter& w, SoakRandom& r) {
             w.key("<Ctrl+Q>");
             declineExit(w, r);
         }},
        {"close the window, not really", 1,
         [](ScriptWriter& w, SoakRandom& r) {
             w.command("close");
             declineExit(w, r);
         }},
        {"numlock on", 1,
         [](ScriptWriter& w, SoakRandom& r) {
             w.key(r.pick(Tokens(kNumLockDigits)));
             w.key(r.pick(Tokens(kArrows)));
         }},
        {"stray keys", 3,
         [](ScriptWriter& w, SoakRandom& r) {
             for (int n = r.between(1, 3); n > 0; --n) strayKey(w, r);
         }},
        {"pause", 1,
         [](ScriptWriter& w, SoakRandom& r) {
             w.command("wait " + std::to_string(r.between(0, 3000)));
             w.key(r.pick(Tokens(kMoves)));
         }},
        {"typed ahead", 2,
         [](ScriptWriter& w, SoakRandom& r) {
             std::vector<std::string_view> keys;
             for (int n = r.between(2, 20); n > 0; --n)
                 keys.push_back(r.chance(30) ? std::string_view("<Space>")
                                             : r.pick(Tokens(kMoves)));
             w.group(keys);
         }},
    };
    return table;
}

const Phrase& pickPhrase(SoakRandom& r) {
    static const int total = [] {
        int sum = 0;
        for (const Phrase& phrase : phrases()) sum += phrase.weight;
        return sum;
    }();
    int left = static_cast<int>(r.below(static_cast<std::size_t>(total)));
    for (const Phrase& phrase : phrases()) {
        if (left < phrase.weight) return phrase;
        left -= phrase.weight;
    }
    return phrases().back();
}

void leaveOpening(ScriptWriter& w, SoakRandom& r) {
    if (r.chance(85)) {
        // The notice, the tune, the picture, and the menu that opens by itself.
        w.key("<Space>");
        w.key("<F1>");
        w.key("<F1>");
        w.key("<Esc>");
    } else {
        for (int n = r.between(1, 6); n > 0; --n) strayKey(w, r);
        w.key("<F1>");
        w.key("<Esc>");
    }
    w.endPhrase("the opening");
}

// Yes to the exit question, an answer to the save question if it comes, and a key for each page
// of the exit note.
void leaveProgram(ScriptWriter& w, SoakRandom& r) {
    if (r.chance(30))
        w.command("close");
    else
        w.key("<Ctrl+Q>");
    w.text("y");
    if (r.chance(70)) {
        w.text("n");
    } else {
        w.text("y");
        typeName(w, r);
    }
    w.key("<Space>");
    w.key("<Space>");
    w.endPhrase("leave the program");
}

}  // namespace

std::size_t sessionLength(std::uint64_t seed) {
    SoakRandom r(seed ^ 0x5E55104E5E55104Eull);
    return static_cast<std::size_t>(r.between(300, 4000));
}

SessionScript generateSession(std::uint64_t seed, const SessionShape& shape) {
    SoakRandom r(seed);
    ScriptWriter w;
    SessionScript script;
    const auto checkpoint = [&](const std::string& name) {
        Checkpoint c{w.keys(), shape.shotsFolder + "/" + name + ".png"};
        w.command("png " + c.file);
        w.endPhrase("screenshot");
        script.checkpoints.push_back(std::move(c));
    };
    leaveOpening(w, r);
    std::size_t nextCheckpoint = shape.checkpointEvery;
    while (w.keys() < shape.keys) {
        const Phrase& phrase = pickPhrase(r);
        phrase.write(w, r);
        w.endPhrase(phrase.name);
        if (w.keys() >= nextCheckpoint) {
            checkpoint(std::to_string(script.checkpoints.size() + 1));
            nextCheckpoint = w.keys() + shape.checkpointEvery;
        }
    }
    script.endsWithExit = r.chance(shape.exitPercent);
    if (script.endsWithExit) {
        // Taken when every key before the exit has been typed.
        checkpoint("leaving");
        leaveProgram(w, r);
    }
    checkpoint("end");
    script.keys = w.keys();
    script.text = w.take();
    return script;
}

}  // namespace qd::soak
