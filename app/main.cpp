/*
 * Takes one start of the program from its arguments to its exit status. Help, version, usage
 * errors and the picture commands finish inside the switch; a window or headless run goes on to
 * read its starting painting, settle the working folder and then run.
 */
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/picture_commands.h"
#include "app/run.h"
#include "platform/file_ops.h"

int main(int argc, char** argv) {
    qd::ignoreWriteSignals();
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
        case qd::CommandLine::Action::Thumbnail:
            return qd::runThumbnail(cl, std::cerr);
        case qd::CommandLine::Action::Headless:
        case qd::CommandLine::Action::Window:
            break;
    }
    // A painting or picture to start on is read before any window opens.
    std::optional<qd::StartPainting> start;
    if (!cl.open.empty()) {
        start = qd::readStartPainting(cl, std::cout, std::cerr);
        if (!start) return 1;
    }
    // Comes after the reading above because with --desktop it may create the paintings folder; a
    // refused picture thus leaves no new folder behind.
    const auto folder = qd::workingFolder(cl, std::cerr);
    if (!folder) return 1;
    // Points into start, which lives until main returns; null means that no painting or picture
    // was named.
    const qd::StartPainting* startOn = start ? &*start : nullptr;
    if (cl.action == qd::CommandLine::Action::Headless)
        return qd::runHeadless(cl, std::cin, *folder, startOn);
    return qd::runWindow(*folder, cl.recoveryDir, startOn);
}
