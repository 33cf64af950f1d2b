// The one way a test makes a Program on the headless machine: its keys from a script, working in
// a folder, what it writes on its output and its error stream kept for the test.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/headless/headless_platform.h"
#include "program/program.h"

namespace qd::support {

struct HeadlessProgram {
    explicit HeadlessProgram(
        const std::string& script = "",
        const std::filesystem::path& folder = std::filesystem::temp_directory_path(),
        bool graphics = true)
        : platform(parseScript(script), graphics), program(platform, folder, out, errors) {}
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

    HeadlessPlatform platform;
    std::ostringstream out;
    std::ostringstream errors;
    Program program;
};

}  // namespace qd::support
