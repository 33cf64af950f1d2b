/*
 * Decides whether some bytes are a whole painting, and reads and writes painting files by way of
 * the block file functions. Bytes in memory and files on disk go through the same test, problemOf,
 * which answers with a reason or with an empty string. Reading has a fixed order: the file into a
 * temporary vector, the test, the buffer's capacity, and only then the copy into the caller's
 * buffer, so a refused file leaves that buffer as it was.
 */
#include "painting/painting_file.h"

#include <cstring>
#include <vector>

#include "screen/block_file.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

// Low byte first: the bytes 80 02 give 0x0280, which is 640. The caller makes sure that at + 1
// still lies inside the data.
unsigned word(const std::uint8_t* bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8);
}

std::string hexByte(unsigned b) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(b >> 4) & 15], kDigits[b & 15]};
}

// head holds the file's first bytes (all of them when it is not longer than a painting);
// fileSize is the file's real length.
std::string problemOf(const std::uint8_t* head, std::size_t headSize, std::uintmax_t fileSize) {
    // The order of the tests matters: head[0] needs at least one byte, and the words further on
    // need the full length.
    if (fileSize == 0) return "the file is empty, not a painting";
    if (head[0] != kBlockFileTag) {
        return "not a painting file: it begins with the byte " + hexByte(head[0]) +
               " instead of FD";
    }
    // Both lengths are compared because head may hold fewer bytes than the file has. Past this
    // test the words at 5, 7 and 9 are there to be read.
    if (fileSize != kPaintingFileBytes || headSize < kPaintingFileBytes) {
        return "not a whole painting: the file is " + withCommas(fileSize) +
               " bytes long, a painting file " + withCommas(kPaintingFileBytes);
    }
    const unsigned length = word(head, 5);
    if (length != kPaintingBlockBytes) {
        return "not a painting: its header gives " + withCommas(length) +
               " data bytes, a painting has " + withCommas(kPaintingBlockBytes);
    }
    // The size stands in the first four data bytes, right after the 7 bytes of header. A block of
    // another shape but the same length is refused here.
    const unsigned width = word(head, 7);
    const unsigned height = word(head, 9);
    if (width != 640 || height != 200) {
        return "not a painting: it holds a picture of " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels, a painting is 640 x 200";
    }
    return "";
}

}  // namespace

std::string paintingFileName(std::string_view name) {
    return std::string(name) + ".QD1";
}

std::string paintingFileProblem(const std::uint8_t* bytes, std::size_t size) {
    return problemOf(bytes, size, size);
}

std::string readPaintingFile(const fs::path& file, ImageBuffer& painting) {
    std::vector<unsigned char> bytes;
    const BlockFileResult read = readOrdinaryFile(file, bytes);
    switch (read.status) {
        case BlockFileStatus::Ok:
            break;
        case BlockFileStatus::Missing:
            return "there is no such file";
        case BlockFileStatus::DanglingLink:
            return "it is a symbolic link to a file that is not there";
        case BlockFileStatus::LinkLoop:
            return "it is a symbolic link that leads round in a loop";
        case BlockFileStatus::NotAFile:
            return "it is " + std::string(read.kind) + ", not a painting file";
        default:
            return std::string("it cannot be read: ") + std::strerror(read.error);
    }
    // The file's own length is handed on beside the bytes read, so the message names the real
    // size.
    const std::string problem = problemOf(bytes.data(), bytes.size(), read.fileSize);
    if (!problem.empty()) return problem;
    if (painting.capacity() < kPaintingBlockBytes) {
        return "the painting does not fit the buffer " + painting.name();
    }
    const BlockFileResult copied = readBlockBytes(bytes.data(), bytes.size(), painting);
    return copied.ok() ? "" : describe(copied, file);
}

bool writePaintingFile(const fs::path& file, const ImageBuffer& painting, std::string& error,
                       FileOps& ops) {
    return writeBlockFile(file, painting, kPaintingBlockBytes, error, ops);
}

}  // namespace qd
