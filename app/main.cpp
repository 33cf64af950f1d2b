#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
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
        case qd::CommandLine::Action::Headless:
            return qd::runHeadless(cl, std::cin);
        case qd::CommandLine::Action::Window:
            break;
    }
    return qd::runWindow();
}
