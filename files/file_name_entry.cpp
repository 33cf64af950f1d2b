#include "files/file_name_entry.h"

#include "modes/program.h"

namespace qd {

// Not there yet: the name stays as it is.
void enterFileName(Program&) {}

}  // namespace qd
