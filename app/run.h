// Running a Program on a platform until it ends.
#pragma once

#include <iosfwd>

#include "app/command_line.h"

namespace qd {

class Platform;

// Runs the program and returns its exit status.
int runOn(Platform& platform);
int runWindow();
int runHeadless(const CommandLine& commandLine, std::istream& standardInput);

}  // namespace qd
