/*
 * Joins the program's name, a painting name if given and the unsaved mark into one string.
 */
#include "screen/window_title.h"

#include "platform/program_name.h"

namespace qd {

std::string windowTitle(std::string_view paintingName, bool unsaved) {
    std::string title = kProgramName;
    if (!paintingName.empty()) title.append(" - ").append(paintingName);
    if (unsaved) title += " *";
    return title;
}

}  // namespace qd
