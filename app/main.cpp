#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/picture_commands.h"
#include "app/run.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const qd::CommandLine cl = qd::parseCommandLine(args);
    switch (cl.action) {
        case qd::CommandLine::Action::Help:
            std::cout << qd::usageText();
            return 0;
        case qd::CommandLine::Action::Version:
            std::cout << qd::versionText();
            return 0;
        case qd::CommandLine::Action::Usage:
            std::cerr << "quilla-dotwork: " << cl.error << "\n" << qd::usageText();
            return 2;
        case qd::CommandLine::Action::Export:
            return qd::runExport(cl, std::cerr);
        case qd::CommandLine::Action::Import:
            return qd::runImport(cl, std::cout, std::cerr);
        case qd::CommandLine::Action::Headless:
        case qd::CommandLine::Action::Window:
            break;
    }
    const auto folder = qd::workingFolder(cl, std::cerr);
    if (!folder) return 1;
    if (cl.action == qd::CommandLine::Action::Headless)
        return qd::runHeadless(cl, std::cin, *folder);
    return qd::runWindow(*folder, cl.recoveryDir);
}
