// The window's title: the program's name, the painting's name, and a star while the painting has
// changes that are not saved.
#pragma once

#include <string>
#include <string_view>

namespace qd {

// "Quilla-Dotwork - EYES *" for a changed painting named EYES, "Quilla-Dotwork - EYES" once it
// is saved; a painting without a name shows only the program's name, with the star when changed.
std::string windowTitle(std::string_view paintingName, bool unsaved);

}  // namespace qd
