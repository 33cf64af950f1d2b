// The window's title names the painting and marks unsaved changes.
#include "screen/window_title.h"

#include <gtest/gtest.h>

namespace qd {
namespace {

TEST(WindowTitle, NamesThePaintingAndMarksUnsavedChanges) {
    const struct {
        const char* name;
        bool unsaved;
        const char* title;
    } cases[] = {
        {"EYES", true, "Quilla-Dotwork - EYES *"},
        {"EYES", false, "Quilla-Dotwork - EYES"},
        {"", false, "Quilla-Dotwork"},
        {"", true, "Quilla-Dotwork *"},
        {"A", true, "Quilla-Dotwork - A *"},
    };
    for (const auto& c : cases) EXPECT_EQ(windowTitle(c.name, c.unsaved), c.title);
}

}  // namespace
}  // namespace qd
