// --export and --import: paintings out to PNG pictures and back, without a window. Each problem
// is one line on the error stream naming the file and the reason.
#pragma once

#include <iosfwd>

#include "app/command_line.h"

namespace qd {

// Exit status 0 when every painting was written, 1 when one was not, 2 for a usage error.
int runExport(const CommandLine& commandLine, std::ostream& errors);
// With --nearest, says on out how many pixels took another colour.
int runImport(const CommandLine& commandLine, std::ostream& out, std::ostream& errors);

}  // namespace qd
