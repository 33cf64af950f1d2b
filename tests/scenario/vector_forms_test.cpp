// The whole program with every kind of vector instructions this processor has: each kernel is
// proven against its model on its own, and here they run together through the program's steps
// (the opening's fill, the Magic Box's captures and puts, Tint's puts over a colour, the canvas of
// New, a save and a load), which must give the same screen and the same file in every kind.
#include <gtest/gtest.h>

#include <string>

#include "platform/simd.h"
#include "scenario_support.h"

namespace qd {
namespace {

using scenario::kLeaveOpening;
using scenario::kLoadFile;
using scenario::kNew;
using scenario::kSaveFile;
using scenario::sameScreen;
using scenario::ScenarioRun;

struct Case {
    const char* what;
    std::string keys;
    bool saves = false;  // leaves PIC.QD1 in the folder
};

TEST(VectorForms, EveryKindGivesTheSameScreenAndFileThroughTheWholeProgram) {
    const std::string opening = std::string(kLeaveOpening) + " ";
    const Case cases[] = {
        {"the box moved, grown and painted through in Paint Mode",
         opening + "<Ctrl+Left> <Ctrl+Left> <Left> <Down> \"++++\" <Enter> \"++++\" <Down> <Left> "
                   "<Space> <PgDn> <Space> <Right> <Space> <PgUp> <Space>"},
        {"a tint kept with each option",
         opening + "<Ctrl+T> <Esc> \"Y\" <Ctrl+T> \"+\" <Down> <Esc> \"Y\" <Ctrl+T> \"++\" <Up> "
                   "<Up> <Esc> \"Y\""},
        {"a tint's preview still showing", opening + "<Ctrl+T> \"++\" <Up> <Up> <Up>"},
        {"cut, pasted, reversed and exhibited",
         opening + "<Ctrl+C> <Ctrl+Left> \"+\" <Ctrl+P> <Ctrl+Left> <Ctrl+R> <Ctrl+E>"},
        {"saved, a new red canvas, the painting loaded back",
         opening + "<Enter> <Space> <Ctrl+A>" + kSaveFile + " \"PIC\" <Enter>" + kNew +
             " <Down> <Down> <Down> <Enter>" + kLoadFile + " \"n\" <Enter>",
         true},
    };
    for (const Case& c : cases) {
        TempFolder portableDir{"scenario"};
        const ScenarioRun portable(c.keys, portableDir.path(), nullptr, Simd::Portable);
        const std::string saved = support::fileBytes(portableDir.path() / "PIC.QD1");
        EXPECT_EQ(saved.empty(), !c.saves) << c.what;
        for (const Simd simd : availableSimds()) {
            TempFolder dir{"scenario"};
            const ScenarioRun run(c.keys, dir.path(), nullptr, simd);
            EXPECT_EQ(run.status, portable.status) << c.what << ", " << simdName(simd);
            EXPECT_TRUE(sameScreen(run.program.screen, portable.program.screen))
                << c.what << ", " << simdName(simd);
            EXPECT_EQ(support::fileBytes(dir.path() / "PIC.QD1"), saved)
                << c.what << ", " << simdName(simd);
        }
    }
}

}  // namespace
}  // namespace qd
