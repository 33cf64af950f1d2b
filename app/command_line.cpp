#include "app/command_line.h"

namespace qd {

std::string usageText() {
    return "Usage: quilla-dotwork                    paint in a window\n"
           "       quilla-dotwork --headless --keys FILE [--png FILE] [--wav FILE]\n"
           "                                         run from a key script (FILE - is standard "
           "input)\n"
           "       quilla-dotwork --help | --version\n"
           "\n"
           "Headless runs write the screen as it is at the end to the --png file (640 x 200,\n"
           "indexed, EGA colours) and everything the tone generator played to the --wav file.\n";
}

std::string versionText() {
    return "quilla-dotwork 0.1.0\n";
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    auto usage = [&](const std::string& why) {
        CommandLine bad;
        bad.action = CommandLine::Action::Usage;
        bad.error = why;
        return bad;
    };
    bool headless = false;
    bool haveKeys = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" && args.size() == 1) {
            cl.action = CommandLine::Action::Help;
            return cl;
        }
        if (a == "--version" && args.size() == 1) {
            cl.action = CommandLine::Action::Version;
            return cl;
        }
        if (a == "--headless") {
            if (headless) return usage("--headless given twice");
            headless = true;
        } else if (a == "--keys" || a == "--png" || a == "--wav") {
            if (i + 1 >= args.size()) return usage(a + " needs a file name");
            std::string& target = a == "--keys" ? cl.keys : a == "--png" ? cl.png : cl.wav;
            if (!target.empty() || (a == "--keys" && haveKeys)) return usage(a + " given twice");
            target = args[++i];
            if (target.empty()) return usage(a + " needs a file name");
            if (a == "--keys") haveKeys = true;
        } else {
            return usage("unknown argument '" + a + "'");
        }
    }
    if (!headless) {
        if (haveKeys || !cl.png.empty() || !cl.wav.empty())
            return usage("--keys, --png and --wav go with --headless");
        return cl;
    }
    if (!haveKeys) return usage("--headless needs --keys FILE");
    cl.action = CommandLine::Action::Headless;
    return cl;
}

}  // namespace qd
