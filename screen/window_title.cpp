#include "screen/window_title.h"

namespace qd {

std::string windowTitle(std::string_view paintingName, bool unsaved) {
    std::string title = "Quilla-Dotwork";
    if (!paintingName.empty()) title.append(" - ").append(paintingName);
    if (unsaved) title += " *";
    return title;
}

}  // namespace qd
