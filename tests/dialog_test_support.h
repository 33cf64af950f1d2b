// Shared fixture of the dialogs' tests: a Program on the headless machine with every buffer, in
// the graphics mode with a known painting on the screen, its keys from a short script.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "program/program.h"
#include "tests/pixel_test_support.h"
#include "tests/support/headless_program.h"
#include "tests/support/program_end.h"
#include "tests/temp_folder.h"

namespace qd::test {

class DialogTest : public ::testing::Test {
protected:
    void start(const std::string& script) {
        run_ = std::make_unique<support::HeadlessProgram>(script, folder_.path());
        platform_ = &run_->platform;
        program_ = &run_->program;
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
        const auto ended = support::runUntilReturnOrEnd([&] { dialog(*program_); });
        if (ended) status = *ended;
        return !ended;
    }

    Program& p() { return *program_; }

    TempFolder folder_{"dialog"};
    std::ostringstream errors_;  // what the resource pictures a test loads say
    std::unique_ptr<support::HeadlessProgram> run_;
    HeadlessPlatform* platform_ = nullptr;  // run_'s
    Program* program_ = nullptr;            // run_'s
    Pixels painting_;                       // the screen before the dialog
};

}  // namespace qd::test
