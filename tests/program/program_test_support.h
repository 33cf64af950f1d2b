// A Program on the headless machine for the toolkit's tests: keys from a short script, nothing
// read from or written to a folder.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/headless/headless_platform.h"
#include "program/program.h"

namespace qd::test {

struct HeadlessProgram {
    explicit HeadlessProgram(const std::string& script = "")
        : platform(parseScript(script)),
          program(platform, std::filesystem::temp_directory_path(), out, out) {
        program.buffers.allocateFixed();
    }
    HeadlessPlatform platform;
    std::ostringstream out;
    Program program;
};

}  // namespace qd::test
