/*
 * Reads and writes block files: a short header with a tag, two address words and a 16-bit length,
 * followed by the image's bytes. Reading goes in two stages, first from the disk into a plain byte
 * vector, then from those bytes into an image buffer once the header has been checked against both
 * the buffer's capacity and the bytes present. The second stage also works alone on bytes already
 * in memory. Each stage reports through a result record, which can be turned into a sentence for
 * the user. Writing builds the whole file in memory before handing it over to replace the old one.
 */
#include "screen/block_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/replace_file.h"
#include "screen/image_block.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

// The views point at string literals, so they stay valid after the call.
std::string_view kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not an ordinary file";
}

// Why the name cannot be opened: gone, a link to nowhere, a loop, or what the system says.
BlockFileResult notOpened(const fs::path& file, int error) {
    BlockFileResult result;
    result.error = error;
    // The error comes in as a parameter, so the lstat below may change errno without harm.
    struct stat link {};
    if (error == ELOOP) {
        // The order matters: ENOENT is given both for a missing name and for a link whose target
        // is missing. lstat looks at the link itself, so its success on a link tells the second
        // case from the first.
        result.status = BlockFileStatus::LinkLoop;
    } else if (error == ENOENT && ::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        result.status = BlockFileStatus::DanglingLink;
    } else if (error == ENOENT || error == ENOTDIR) {
        result.status = BlockFileStatus::Missing;
    } else {
        result.status = BlockFileStatus::Unreadable;
    }
    return result;
}

BlockFileResult notAFile(mode_t mode) {
    BlockFileResult result;
    result.status = BlockFileStatus::NotAFile;
    result.kind = kindOf(mode);
    return result;
}

}  // namespace

// The file is looked at before it is opened, and opened without waiting, so a pipe or a device
// never holds the program up; what was opened is checked again, in case the name changed in
// between.
BlockFileResult readOrdinaryFile(const fs::path& file, std::vector<unsigned char>& bytes) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return notOpened(file, errno);
    if (!S_ISREG(info.st_mode)) return notAFile(info.st_mode);
    // O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the
    // descriptor from programs started later.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return notOpened(file, errno);
    BlockFileResult result;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result = notAFile(info.st_mode);
        ::close(fd);
        return result;
    }
    // This is the size of the whole file, which can be more than the bytes kept below.
    result.fileSize = static_cast<std::uintmax_t>(info.st_size);
    bytes.resize(kBlockFileLargest);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A read may return fewer bytes than asked for, so the loop goes on until the end of the
        // file, a full vector or an error.
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.status = BlockFileStatus::Unreadable;
            // Saved at once, because the close below may change errno.
            result.error = errno;
            break;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Cuts the vector to what arrived. After a failed read it holds the part before the error, so
    // the status has to be checked first.
    bytes.resize(done);
    return result;
}

std::string withCommas(std::uintmax_t n) {
    std::string digits = std::to_string(n);
    // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567 and
    // then 1,234,567.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::string describe(const BlockFileResult& result, const fs::path& file) {
    const std::string name = file.filename().string();
    const std::string size = withCommas(result.fileSize);
    switch (result.status) {
        case BlockFileStatus::Ok:
            return name + " was read.";
        case BlockFileStatus::Missing:
            return name + " is not there.";
        case BlockFileStatus::DanglingLink:
            return name + " is a symbolic link to a file that is not there.";
        case BlockFileStatus::LinkLoop:
            return name + " is a symbolic link that leads round in a loop.";
        case BlockFileStatus::NotAFile:
            return name + " is " + std::string(result.kind) + ", not an image file.";
        case BlockFileStatus::Unreadable:
            return name + " cannot be read: " + std::strerror(result.error) + ".";
        case BlockFileStatus::Empty:
            return name + " is empty.";
        case BlockFileStatus::Short:
            // With an incomplete header no length was read, so the message cannot name the size
            // the file should have.
            if (result.fileSize < kBlockFileHeader)
                return name + " is only " + size + (result.fileSize == 1 ? " byte" : " bytes") +
                       " long, too short to be an image file.";
            return name + " is " + size + " bytes long, shorter than the " +
                   withCommas(kBlockFileHeader + result.length) +
                   " its header says; it is not a whole image file.";
        case BlockFileStatus::TooLarge:
            return name + " is " + size + " bytes long and its header declares " +
                   withCommas(result.length) + " bytes of image, more than the " +
                   withCommas(result.capacity) + " its image may have.";
    }
    return name;
}

// The destination is neither allocated nor written until all checks have passed.
BlockFileResult readBlockBytes(const unsigned char* bytes, std::size_t size,
                               ImageBuffer& destination) {
    BlockFileResult result;
    result.fileSize = size;
    result.capacity = destination.capacity();
    if (size == 0) {
        result.status = BlockFileStatus::Empty;
        return result;
    }
    if (size < kBlockFileHeader) {
        result.status = BlockFileStatus::Short;
        return result;
    }
    // The tag and the two address words are not looked at.
    result.length = bytes[5] | (bytes[6] << 8);
    // The capacity is checked first, so a file that is both too large and cut short is reported as
    // too large.
    if (result.length > destination.capacity()) {
        result.status = BlockFileStatus::TooLarge;
        return result;
    }
    // Subtracting cannot wrap, as the size is known to cover the header. Bytes beyond the declared
    // length are ignored.
    if (size - kBlockFileHeader < result.length) {
        result.status = BlockFileStatus::Short;
        return result;
    }
    if (result.length == 0) return result;  // a buffer of no bytes has no first byte to copy to
    if (!destination.allocated()) destination.allocate();
    std::memcpy(destination.data(), bytes + kBlockFileHeader, result.length);
    return result;
}

BlockFileResult readBlockFile(const fs::path& file, ImageBuffer& destination) {
    std::vector<unsigned char> bytes;
    BlockFileResult opened = readOrdinaryFile(file, bytes);
    if (!opened.ok()) {
        // No header was looked at, but the result still carries the capacity, as it does after a
        // header check.
        opened.capacity = destination.capacity();
        return opened;
    }
    BlockFileResult result = readBlockBytes(bytes.data(), bytes.size(), destination);
    // A file longer than a block file can be is read only as far as one goes; its size is its own.
    result.fileSize = opened.fileSize;
    return result;
}

// The length field has 16 bits, so the length must not exceed 65535; writeBlockFile checks this
// before calling.
std::string blockFileBytes(const unsigned char* data, std::size_t length) {
    std::string out;
    out.reserve(kBlockFileHeader + length);
    out.push_back(static_cast<char>(kBlockFileTag));
    // The address words have no meaning to a reader; ours are the usual video segment A000:0000.
    out.push_back(static_cast<char>(0x00));
    out.push_back(static_cast<char>(0xA0));
    out.push_back(static_cast<char>(0x00));
    out.push_back(static_cast<char>(0x00));
    // Low byte first, as the reader expects: 3000 is written as 0xB8 0x0B.
    out.push_back(static_cast<char>(length & 0xFF));
    out.push_back(static_cast<char>((length >> 8) & 0xFF));
    if (length > 0) out.append(reinterpret_cast<const char*>(data), length);
    return out;
}

bool writeBlockFile(const fs::path& file, const ImageBuffer& source, std::size_t length,
                    std::string& error, FileOps& ops) {
    // Besides the field's limit, the length must lie within the buffer, and the buffer must have
    // memory to read from.
    if (length > 65535 || length > source.capacity() || !source.allocated()) {
        error = "The image of " + source.name() + " cannot be written.";
        return false;
    }
    // A result of 0 means success; another value is the error code that goes into the message. The
    // error string is left alone on success.
    const int failure = replaceFile(file, blockFileBytes(source.data(), length), ops);
    if (failure == 0) return true;
    error = cannotWrite(file.filename().string(), failure);
    return false;
}

}  // namespace qd
