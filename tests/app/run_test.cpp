// A run on a platform: the window's title at the start.
#include "app/run.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"
#include "platform/recovery_store.h"
#include "tests/temp_folder.h"

namespace qd {
namespace {

TEST(Run, AFreshRunIsTitledWithTheProgramsNameAlone) {
    TempFolder dir("run");
    HeadlessPlatform platform(parseScript(""));
    NoRecoveryStore none;
    EXPECT_EQ(runOn(platform, dir.path(), none), 0);
    EXPECT_EQ(platform.title(), "Quilla-Dotwork");
}

}  // namespace
}  // namespace qd
