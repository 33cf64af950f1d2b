#include "files/file_name_entry.h"

#include "program/program.h"

namespace qd {

// Not there yet: the name stays as it is.
void enterFileName(Program&) {}

}  // namespace qd
