// Writing a file so that it is there whole or not changed at all: a full disk, a broken device or
// a signal part way never leaves a short file or destroys the old one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_ops.h"

namespace qd {

// The writer's own refusals, beside the errno values (negative, so they never meet one).
constexpr int kNotAFile = -1;           // a pipe, a device or a socket has the name
constexpr int kLinkToNothing = -2;      // the name is a symbolic link to a file that is not there
constexpr int kLinkOfAnotherUser = -3;  // a link another user left in a shared folder

// Hands out a file's bytes piece by piece, for a file too large to be held whole.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The next piece, valid until the next call; empty at the end.
    virtual std::string_view next() = 0;
};

// Writes the bytes into a temporary file in the same folder (unnamed where the file system has
// them, else of a name unique to this write), flushes and closes it, renames it over the file
// and flushes the folder. A symbolic link is followed, so the link keeps working and the file it
// points to is the one replaced, but only where the system would let the user follow it: never a
// link that someone else left in a sticky folder anyone may write to (unless it is the folder's
// owner's), and never to make a new file where a link points to nothing. An existing file keeps
// its permission bits, owner and group, and is replaced only when the user may write it (root:
// when its permission bits let anyone write it); a name held by anything but a file (a pipe, a
// device, a folder) is refused. Returns 0, or the errno value (or refusal above) of the step that
// stopped it: then the old file is as it was and no temporary file is left.
int replaceFile(const std::filesystem::path& file, std::string_view bytes,
                FileOps& ops = systemFileOps());
int replaceFile(const std::filesystem::path& file, ByteSource& bytes,
                FileOps& ops = systemFileOps());

// The same for a file the user named as the place of an output (a screenshot, the sound, an
// export), except that a pipe or a character device (a terminal, /dev/stdout, /dev/null) is
// written into as it is.
int writeOutput(const std::filesystem::path& file, std::string_view bytes,
                FileOps& ops = systemFileOps());
int writeOutput(const std::filesystem::path& file, ByteSource& bytes,
                FileOps& ops = systemFileOps());

// The reason in words: the system's for an errno value ("No space left on device"), the writer's
// own for a refusal.
std::string writeFailure(int error);
// "Cannot write NAME: reason."
std::string cannotWrite(const std::string& name, int error);

// Takes away what writes of this program cut short by a kill left in the folder: temporary files
// and second names of old files, only of the writer's own naming, and only those of a writer
// that is no longer running. Every other file stays.
void removeLeftovers(const std::filesystem::path& folder);

}  // namespace qd
