// Block files: a 7-byte header (tag 0xFD, two address words, a 16-bit length) and the data.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace qd {

class ImageBuffer;

enum class BlockFileStatus { Ok, Missing, Unreadable, Short, TooLarge };

struct BlockFileResult {
    BlockFileStatus status = BlockFileStatus::Ok;
    std::size_t length = 0;  // the header's length field, when it was read
    bool ok() const { return status == BlockFileStatus::Ok; }
};

// A sentence for the user: what went wrong with which file.
std::string describe(const BlockFileResult& result, const std::filesystem::path& file);

constexpr unsigned char kBlockFileTag = 0xFD;
constexpr std::size_t kBlockFileHeader = 7;

// Reads the file whole before anything is copied: the buffer changes only when the file is
// complete and its data fits.
BlockFileResult readBlockFile(const std::filesystem::path& file, ImageBuffer& destination);
// Same, from bytes already in memory (the built-in resource copies).
BlockFileResult readBlockBytes(const unsigned char* bytes, std::size_t size,
                               ImageBuffer& destination);

// Writes header and length bytes of the buffer through a temporary file in the same directory,
// flushed and renamed over the old file, so a failed write never destroys the old file.
// On failure returns false and sets error to a sentence for the user.
bool writeBlockFile(const std::filesystem::path& file, const ImageBuffer& source,
                    std::size_t length, std::string& error);

// The bytes a block file of the given data has.
std::string blockFileBytes(const unsigned char* data, std::size_t length);

}  // namespace qd
