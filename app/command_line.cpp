/*
 * Turns the argument list into one CommandLine value and keeps the name checks for painting and
 * picture files. parseCommandLine first sorts the arguments into an action, options with their
 * values, and plain names. Once the action is settled it checks the options against kOptions,
 * fills the fields and reads the names in the way that action needs. The first problem found ends
 * the parse with a fresh value whose action is Usage and whose error holds the reason, so a
 * half-filled result is not returned. Names are judged by their spelling here; whether a file
 * exists is left to the code that uses the result.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "painting/file_name.h"
#include "painting/painting_png.h"

namespace qd {

std::string usageText() {
    return "Usage: quilla-dotwork [--dir DIR | --desktop]   paint in a window\n"
           "       quilla-dotwork [--desktop] PATH.QD1       paint on that painting\n"
           "       quilla-dotwork [--dir DIR | --desktop] [--nearest] PICTURE.png\n"
           "                                         paint on the picture, a new painting\n"
           "       quilla-dotwork --headless --keys FILE [--png FILE] [--wav FILE] [--dir DIR]\n"
           "                                         run from a key script (FILE - is standard "
           "input)\n"
           "       quilla-dotwork --export NAME.QD1 OUT.png [--scale N]\n"
           "       quilla-dotwork --export A.QD1 B.QD1 ... --out-dir DIR [--scale N]\n"
           "       quilla-dotwork --import IN.png NAME.QD1 [--nearest] [--force]\n"
           "       quilla-dotwork --thumbnail NAME.QD1 OUT.png SIZE\n"
           "       quilla-dotwork --help | --version\n"
           "\n"
           "The program works in the current folder, in DIR with --dir, or with --desktop in\n"
           "a Quilla-Dotwork folder in your pictures folder, made with a sample painting when\n"
           "it is not there.\n"
           "A painting given starts the program on it in its own folder, past the opening.\n"
           "Unsaved work is kept for recovery, and offered at the next start in the same folder\n"
           "after a crash or a kill, in the folder of --recovery-dir DIR (either run), or in\n"
           "the window by default in $XDG_STATE_HOME/quilla-dotwork (~/.local/state/...).\n"
           "Headless runs write the screen as it is at the end to the --png file (640 x 200,\n"
           "indexed, EGA colours) and everything the tone generator played to the --wav file.\n"
           "Export writes a 640 x 200 PNG with the tall pixel shape of the 4:3 screen, or with\n"
           "--scale N (1 to 8) a 4:3 picture of 640N x 480N pixels. Import takes either size\n"
           "back; --nearest maps other colours to the nearest EGA colour, --force replaces an\n"
           "existing painting file. A thumbnail is the painting at 4:3, SIZE pixels wide.\n";
}

std::string versionText() {
    return "quilla-dotwork 0.1.0\n";
}

namespace {

bool endsWith(const std::string& text, const std::string& end, bool anyCase) {
    // Must come first: with a text shorter than the ending, the iterator below would point before
    // the start of the text.
    if (text.size() < end.size()) return false;
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [anyCase](char a, char b) {
                          // tolower is undefined for negative values other than EOF, and bytes
                          // above 127 are negative where char is signed, hence the casts.
                          return anyCase ? std::tolower(static_cast<unsigned char>(a)) ==
                                               std::tolower(static_cast<unsigned char>(b))
                                         : a == b;
                      });
}

// Has four digits, as many as wholeNumber reads; a limit above 9999 needs the length check there
// raised too.
constexpr int kLargestThumbnail = 4096;

// Whole numbers from 1 to largest, or 0.
int wholeNumber(const std::string& text, int largest) {
    // At most four characters keep n at 9999 or less, so it cannot overflow. A leading zero is
    // refused, so "0" and "012" both give 0, the value that means failure.
    if (text.empty() || text.size() > 4 || text[0] == '0') return 0;
    int n = 0;
    for (const char c : text) {
        // Signs, blanks and points are refused as well: "+5" gives 0.
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    // With largest 4096, "256" grows through 2 and 25 to 256 and is returned, while "5000" gives
    // 0.
    return n <= largest ? n : 0;
}

// Each option: whether it takes a value, the actions it goes with, and how to name them.
struct OptionUse {
    bool takesValue;
    std::set<CommandLine::Action> actions;
    // Ends the sentence "--keys goes with ...", shown when an option is given without an action
    // option.
    const char* goesWith;
};
// An option without a row here is refused as an unknown argument. A new row makes the option
// accepted and checked against the action, but parseCommandLine must still copy it into a field of
// CommandLine.
const std::map<std::string, OptionUse> kOptions{
    {"--keys", {true, {CommandLine::Action::Headless}, "--headless"}},
    {"--png", {true, {CommandLine::Action::Headless}, "--headless"}},
    {"--wav", {true, {CommandLine::Action::Headless}, "--headless"}},
    {"--dir", {true, {CommandLine::Action::Window, CommandLine::Action::Headless}, "a run"}},
    {"--desktop", {false, {CommandLine::Action::Window}, "a run in the window"}},
    {"--recovery-dir",
     {true, {CommandLine::Action::Window, CommandLine::Action::Headless}, "a run"}},
    {"--scale", {true, {CommandLine::Action::Export}, "--export"}},
    {"--out-dir", {true, {CommandLine::Action::Export}, "--export"}},
    {"--nearest",
     {false,
      {CommandLine::Action::Import, CommandLine::Action::Window, CommandLine::Action::Headless},
      "--import or a picture to open"}},
    {"--force", {false, {CommandLine::Action::Import}, "--import"}},
};
// The window has no row, since it is the action when none of these is given. --help and --version
// are missing because they are accepted only alone; next to other arguments they count as unknown.
const std::map<std::string, CommandLine::Action> kActions{
    {"--headless", CommandLine::Action::Headless},
    {"--export", CommandLine::Action::Export},
    {"--import", CommandLine::Action::Import},
    {"--thumbnail", CommandLine::Action::Thumbnail},
};

// The painting or picture to start on: at most one, and the folder of a painting is its own.
std::string startOn(const std::vector<std::string>& names, CommandLine& cl) {
    // Returns the reason for a refusal, or "" when cl can be used. It reads cl.dir and cl.nearest,
    // so both must be filled before the call.
    if (names.empty()) {
        if (cl.nearest) return "--nearest goes with --import or a picture to open";
        return "";
    }
    if (names.size() > 1) return "one painting or picture at a time: '" + names[1] + "'";
    cl.open = names[0];
    // Paintings and pictures differ in what may go with them: workingFolder takes the painting's
    // own folder, so --dir would contradict it, while a picture can be opened into any working
    // folder.
    if (isPaintingFile(cl.open)) {
        if (!cl.dir.empty()) return "--dir does not go with a painting: it opens in its folder";
        if (cl.nearest) return "--nearest goes with a picture, not with a painting";
        return "";
    }
    if (isPictureFile(cl.open)) return "";
    return "a painting to open ends in .QD1, a picture in .png: '" + cl.open + "'";
}

}  // namespace

bool isPaintingFile(const std::string& file) {
    return endsWith(file, ".QD1", true);
}

bool isPictureFile(const std::string& file) {
    return endsWith(file, ".png", true);
}

std::string paintingNameOf(const std::string& file) {
    // Drops the last four characters without looking at them, so the caller checks the ending
    // first. "a/Sky.v2.QD1" gives "Sky.v2", and a file name shorter than four characters gives "".
    std::string name = std::filesystem::path(file).filename().string();
    name.resize(name.size() < 4 ? 0 : name.size() - 4);
    return name;
}

std::string paintingNameProblem(const std::string& file) {
    if (!isPaintingFile(file)) return "the painting's name must end in .QD1";
    const std::string name = paintingNameOf(file);
    // checkFileName alone decides whether the name is accepted; everything after it only finds
    // words for a refusal.
    const NameCheck check = checkFileName(name);
    if (check == NameCheck::Accepted) return "";
    const std::string why = "the program could not load it back: its name ";
    if (name.empty()) return why + "is empty";
    if (check == NameCheck::TooLong) return why + "is longer than 8 characters";
    // The first character at fault is the one reported, so "a b.c.QD1" is said to hold a blank,
    // not a point.
    for (const char c : name) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '.') return why + "holds a point";
        if (c == ' ') return why + "holds a blank";
        // Compared as unsigned, so that the bytes of a UTF-8 letter, 128 and up, fall above '~'
        // instead of turning negative.
        if (code < ' ' || code > '~') return why + "holds a character that is not printable ASCII";
        // Tries the character as a name of its own, which keeps the list of forbidden characters
        // in checkFileName and not in a second copy here.
        if (checkFileName(std::string(1, c)) != NameCheck::Accepted)
            return why + "holds " + std::string(1, c) + ", which no painting's name may hold";
    }
    // Reached when each character passes alone but the name as a whole does not.
    return why + "breaks the name rules";
}

// The arguments come without the program's own name. An empty list leaves the action at Window and
// gives an ordinary start.
CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    auto usage = [](const std::string& why) {
        CommandLine bad;
        bad.action = CommandLine::Action::Usage;
        bad.error = why;
        return bad;
    };
    if (args.size() == 1 && args[0] == "--help") {
        cl.action = CommandLine::Action::Help;
        return cl;
    }
    if (args.size() == 1 && args[0] == "--version") {
        cl.action = CommandLine::Action::Version;
        return cl;
    }

    std::string actionOption;
    std::map<std::string, std::string> values;  // every option given, with its value if any
    std::vector<std::string> names;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" counts as a name, not as an option. The "-" of "--keys -" does not get here,
        // since the option takes it as its value below.
        if (a.size() < 2 || a[0] != '-') {
            names.push_back(a);
        } else if (kActions.count(a) != 0) {
            // Two action options are refused even when they are the same, because cl.action can
            // hold just one.
            if (actionOption == a) return usage(a + " given twice");
            if (!actionOption.empty())
                return usage(actionOption + " and " + a + " do not go together");
            actionOption = a;
            cl.action = kActions.at(a);
        } else if (kOptions.count(a) != 0) {
            std::string given;
            if (kOptions.at(a).takesValue) {
                // An empty value is refused, so "" in a field can mean that the option was not
                // given. Otherwise the next argument is taken as it stands, even with a dash in
                // front: "--png --wav" names a file "--wav".
                if (i + 1 >= args.size() || args[i + 1].empty())
                    return usage(a + (a == "--scale" ? " needs a number" : " needs a file name"));
                // Steps over the value, so the loop does not read it again as a name or an option.
                given = args[++i];
            }
            // emplace leaves an existing entry alone and reports false, which is how a repeated
            // option shows.
            if (!values.emplace(a, given).second) return usage(a + " given twice");
        } else {
            return usage("unknown argument '" + a + "'");
        }
    }
    // Waits until all arguments are read, because the action may follow its options, as in "--png
    // a.png --headless". The map is sorted, so of several misplaced options the first by spelling
    // is reported, not the first typed.
    for (const auto& [option, given] : values) {
        const OptionUse& use = kOptions.at(option);
        if (use.actions.count(cl.action) != 0) continue;
        if (actionOption.empty()) return usage(option + " goes with " + use.goesWith);
        return usage(option + " does not go with " + actionOption);
    }

    // Gives "" for an option that was not given, but a switch such as --force is stored with ""
    // too; the switches are therefore tested with count.
    auto value = [&](const std::string& option) {
        const auto found = values.find(option);
        return found == values.end() ? std::string() : found->second;
    };
    cl.keys = value("--keys");
    cl.png = value("--png");
    cl.wav = value("--wav");
    cl.dir = value("--dir");
    cl.recoveryDir = value("--recovery-dir");
    cl.outDir = value("--out-dir");
    cl.desktop = values.count("--desktop") != 0;
    cl.nearest = values.count("--nearest") != 0;
    cl.force = values.count("--force") != 0;

    switch (cl.action) {
        case CommandLine::Action::Window:
        case CommandLine::Action::Headless: {
            if (cl.action == CommandLine::Action::Headless && cl.keys.empty())
                return usage("--headless needs --keys FILE");
            // Can only happen in the window: the table has already refused --desktop for a
            // headless run.
            if (cl.desktop && !cl.dir.empty())
                return usage("--dir and --desktop do not go together");
            const std::string problem = startOn(names, cl);
            if (!problem.empty()) return usage(problem);
            return cl;
        }
        case CommandLine::Action::Export: {
            if (values.count("--scale") != 0) {
                const std::string n = value("--scale");
                // Reads a single digit, and the comparison with '0' + kLargestExportScale holds
                // only while that limit is below 10. "3" gives '3' - '0' = 3; without the option
                // cl.scale stays 0.
                if (n.size() != 1 || n[0] < '1' || n[0] > '0' + kLargestExportScale)
                    return usage("--scale takes a whole number from 1 to " +
                                 std::to_string(kLargestExportScale) + ", not '" + n + "'");
                cl.scale = n[0] - '0';
            }
            // The folder decides how the names are read: without it they are exactly one painting
            // and one picture, with it all of them are paintings.
            if (cl.outDir.empty()) {
                if (names.size() != 2)
                    return usage(
                        "--export takes a painting and a picture name, or paintings and "
                        "--out-dir DIR");
                cl.paintings = {names[0]};
                cl.picture = names[1];
                // A second painting name here would be overwritten with a picture.
                if (!endsWith(cl.picture, ".png", true))
                    return usage("the picture's name must end in .png: " + cl.picture);
                return cl;
            }
            if (names.empty()) return usage("--export needs the painting files");
            cl.paintings = names;
            return cl;
        }
        case CommandLine::Action::Import:
            if (names.size() != 2)
                return usage("--import takes a picture and the painting file to make");
            cl.picture = names[0];
            cl.paintings = {names[1]};
            // The program lists and loads only paintings named so.
            if (const std::string problem = paintingNameProblem(cl.paintings[0]); !problem.empty())
                return usage(cl.paintings[0] + ": " + problem);
            return cl;
        case CommandLine::Action::Thumbnail:
            if (names.size() != 3)
                return usage("--thumbnail takes a painting, the picture to make and its size");
            cl.paintings = {names[0]};
            cl.picture = names[1];
            // Since 0 is not a valid size, it serves as the sign of a refused number.
            cl.size = wholeNumber(names[2], kLargestThumbnail);
            if (cl.size == 0)
                return usage("the thumbnail's size is a whole number from 1 to " +
                             std::to_string(kLargestThumbnail) + ", not '" + names[2] + "'");
            return cl;
        // Help and Version have returned above, and Usage is set only in the values made by the
        // usage lambda; the cases are listed so that the switch covers the whole enum.
        case CommandLine::Action::Help:
        case CommandLine::Action::Version:
        case CommandLine::Action::Usage:
            break;
    }
    return cl;
}

}  // namespace qd
