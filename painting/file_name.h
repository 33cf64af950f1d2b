// The rules for the name a painting is saved under.
#pragma once

#include <string_view>

namespace qd {

enum class NameCheck { Accepted, Invalid, TooLong };

// The checks of a name without blanks around it, in their order. Invalid: empty, or holding a
// point, a blank, a character that is not printable ASCII, or one that a file system refuses or
// reads as part of a path (/ \ : * ? " < > |); so an accepted name never leaves the folder.
// TooLong: more than 8 characters.
NameCheck checkFileName(std::string_view name);

}  // namespace qd
