// A Program on the headless machine for the toolkit's tests: keys from a short script, the fixed
// buffers allocated, nothing read from or written to a folder.
#pragma once

#include <string>

#include "tests/support/headless_program.h"

namespace qd::test {

struct ToolkitProgram : support::HeadlessProgram {
    explicit ToolkitProgram(const std::string& script = "") : HeadlessProgram(script) {
        program.buffers.allocateFixed();
    }
};

}  // namespace qd::test
