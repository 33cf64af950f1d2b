// Shared fixture of the dialogs' tests: a Program on the headless machine with every buffer, in
// the graphics mode with a known painting on the screen, its keys from a short script.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "platform/headless/headless_platform.h"
#include "program/program.h"
#include "tests/pixel_test_support.h"
#include "tests/temp_folder.h"

namespace qd::test {

class DialogTest : public ::testing::Test {
protected:
    void start(const std::string& script) {
        platform_ = std::make_unique<HeadlessPlatform>(parseScript(script));
        program_ = std::make_unique<Program>(*platform_, folder_.path(), errors_, errors_);
        Program& p = *program_;
        p.buffers.allocateFixed();
        (void)p.screen.setGraphicsMode();
        prepare(p);
        paintPattern(p);
        painting_ = snapshot(p);
    }

    // What a dialog needs besides the buffers, made before the painting is put on the screen.
    virtual void prepare(Program&) {}

    // Runs a dialog: true when it returned; otherwise the run ended with status, by the
    // program's end or by the script being used up while the dialog waited.
    bool runDialog(void (*dialog)(Program&), int& status) {
        try {
            dialog(*program_);
            return true;
        } catch (const ProgramExit& exit) {
            status = exit.status;
            return false;
        }
    }

    Program& p() { return *program_; }

    TempFolder folder_{"dialog"};
    std::ostringstream errors_;
    std::unique_ptr<HeadlessPlatform> platform_;
    std::unique_ptr<Program> program_;
    Pixels painting_;  // the screen before the dialog
};

}  // namespace qd::test
