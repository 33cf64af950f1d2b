/*
 * Builds the title afresh on each call and passes it to the display only when it differs from
 * shownTitle.
 */
#include "program/window_title_keeper.h"

#include <string>

#include "program/program.h"
#include "screen/window_title.h"

namespace qd {

void keepWindowTitle(Program& p) {
    std::string title = windowTitle(p.state.fileName, p.state.workChanged);
    if (title == p.shownTitle) return;
    p.platform.display().setTitle(title);
    p.shownTitle = std::move(title);
}

}  // namespace qd
