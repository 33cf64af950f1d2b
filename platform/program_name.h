// The program's name, as the window's title, the paintings folder and the messages give it.
#pragma once

namespace qd {

inline constexpr const char* kProgramName = "Quilla-Dotwork";

}  // namespace qd
