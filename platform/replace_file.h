// Writing a file so that it is there whole or not changed at all: a full disk, a broken device or
// a signal part way never leaves a short file or destroys the old one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_ops.h"

namespace qd {

// Writes the bytes into a temporary file of a name unique to this write in the same folder,
// flushes and closes it, renames it over the file and flushes the folder. A file that is a
// symbolic link is followed first, so the link keeps working and the file it points to is the one
// replaced; an existing file keeps its permission bits. Returns 0, or the errno value of the step
// that failed: then the old file is as it was and no temporary file is left.
int replaceFile(const std::filesystem::path& file, std::string_view bytes,
                FileOps& ops = systemFileOps());

// "Cannot write NAME: reason." for the errno value.
std::string cannotWrite(const std::string& name, int error);

}  // namespace qd
