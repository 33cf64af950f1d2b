// Block files: a 7-byte header (tag 0xFD, two address words, a 16-bit length) and the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_ops.h"

namespace qd {

class ImageBuffer;

enum class BlockFileStatus {
    Ok,
    Missing,       // no file of that name
    DanglingLink,  // a symbolic link to something that is not there
    LinkLoop,      // symbolic links that lead round in a circle
    NotAFile,      // a folder, a pipe, a device or a socket
    Unreadable,    // the system refused to open or read it; error says why
    Empty,
    Short,     // fewer bytes than the header, or than the header says
    TooLarge,  // the header declares more data than the buffer holds
};

struct BlockFileResult {
    BlockFileStatus status = BlockFileStatus::Ok;
    std::size_t length = 0;       // the header's length field, when it was read
    std::uintmax_t fileSize = 0;  // the file's real size in bytes, when it was opened
    std::size_t capacity = 0;     // of the buffer it was read for
    int error = 0;                // the errno value, for Unreadable
    std::string_view kind;        // what it is instead of a file, for NotAFile
    bool ok() const { return status == BlockFileStatus::Ok; }
};

// A sentence for the user: what went wrong with which file.
std::string describe(const BlockFileResult& result, const std::filesystem::path& file);

constexpr unsigned char kBlockFileTag = 0xFD;
constexpr std::size_t kBlockFileHeader = 7;
constexpr std::size_t kBlockFileLargest = kBlockFileHeader + 65535;

// Reads the file whole before anything is copied: the buffer changes only when the file is
// complete and its data fits. Only an ordinary file is read (opened so that opening cannot block);
// a folder, a pipe or a device is refused without waiting for it.
BlockFileResult readBlockFile(const std::filesystem::path& file, ImageBuffer& destination);
// Up to kBlockFileLargest bytes of an ordinary file, and its real size in fileSize; a folder, a
// pipe or a device is refused without waiting for it. The status is Ok, Missing, DanglingLink,
// LinkLoop, NotAFile or Unreadable.
BlockFileResult readOrdinaryFile(const std::filesystem::path& file,
                                 std::vector<unsigned char>& bytes);
// Same, from bytes already in memory (the built-in resource copies).
BlockFileResult readBlockBytes(const unsigned char* bytes, std::size_t size,
                               ImageBuffer& destination);

// Writes header and length bytes of the buffer with replaceFile: the file is replaced whole or
// left as it was. On failure returns false and sets error to a sentence for the user that names
// the file and the reason.
bool writeBlockFile(const std::filesystem::path& file, const ImageBuffer& source,
                    std::size_t length, std::string& error, FileOps& ops = systemFileOps());

// The bytes a block file of the given data has.
std::string blockFileBytes(const unsigned char* data, std::size_t length);

// 64011 as "64,011".
std::string withCommas(std::uintmax_t n);

}  // namespace qd
