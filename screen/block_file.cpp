#include "screen/block_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "screen/image_block.h"

namespace qd {

namespace fs = std::filesystem;

std::string describe(const BlockFileResult& result, const fs::path& file) {
    const std::string name = file.filename().string();
    switch (result.status) {
        case BlockFileStatus::Ok:
            return name + " was read.";
        case BlockFileStatus::Missing:
            return name + " is not there.";
        case BlockFileStatus::Unreadable:
            return name + " cannot be read.";
        case BlockFileStatus::Short:
            return name + " is shorter than its header says; it is not a whole image file.";
        case BlockFileStatus::TooLarge:
            return name + " holds " + std::to_string(result.length) +
                   " bytes, more than its image may have.";
    }
    return name;
}

BlockFileResult readBlockBytes(const unsigned char* bytes, std::size_t size,
                               ImageBuffer& destination) {
    BlockFileResult result;
    if (size < kBlockFileHeader) {
        result.status = BlockFileStatus::Short;
        return result;
    }
    // The tag and the two address words are not looked at.
    result.length = bytes[5] | (bytes[6] << 8);
    if (result.length > destination.capacity()) {
        result.status = BlockFileStatus::TooLarge;
        return result;
    }
    if (size - kBlockFileHeader < result.length) {
        result.status = BlockFileStatus::Short;
        return result;
    }
    if (!destination.allocated()) destination.allocate();
    std::memcpy(destination.data(), bytes + kBlockFileHeader, result.length);
    return result;
}

BlockFileResult readBlockFile(const fs::path& file, ImageBuffer& destination) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return {BlockFileStatus::Missing, 0};
    if (fs::is_directory(file, ec)) return {BlockFileStatus::Unreadable, 0};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {BlockFileStatus::Unreadable, 0};
    // A block file is at most 7 + 65,535 bytes; anything past that is never needed.
    std::vector<unsigned char> bytes(kBlockFileHeader + 65535);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) return {BlockFileStatus::Unreadable, 0};
    return readBlockBytes(bytes.data(), static_cast<std::size_t>(in.gcount()), destination);
}

std::string blockFileBytes(const unsigned char* data, std::size_t length) {
    std::string out;
    out.reserve(kBlockFileHeader + length);
    out.push_back(static_cast<char>(kBlockFileTag));
    // The address words have no meaning to a reader; ours are the usual video segment A000:0000.
    out.push_back(static_cast<char>(0x00));
    out.push_back(static_cast<char>(0xA0));
    out.push_back(static_cast<char>(0x00));
    out.push_back(static_cast<char>(0x00));
    out.push_back(static_cast<char>(length & 0xFF));
    out.push_back(static_cast<char>((length >> 8) & 0xFF));
    out.append(reinterpret_cast<const char*>(data), length);
    return out;
}

bool writeBlockFile(const fs::path& file, const ImageBuffer& source, std::size_t length,
                    std::string& error) {
    if (length > 65535 || length > source.capacity() || !source.allocated()) {
        error = "The image of " + source.name() + " cannot be written.";
        return false;
    }
    const std::string bytes = blockFileBytes(source.data(), length);
    const fs::path temp = file.parent_path() / ("." + file.filename().string() + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "Cannot write " + file.filename().string() + ": " + std::strerror(errno) + ".";
        return false;
    }
    errno = 0;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // The reason of a failure: the short write's, or else the flush's.
    int failure = done == bytes.size() ? 0 : (errno ? errno : EIO);
    if (failure == 0 && ::fsync(fd) != 0) failure = errno ? errno : EIO;
    const bool written = failure == 0;
    ::close(fd);
    if (!written) {
        error = "Cannot write " + file.filename().string() + ": " + std::strerror(failure) + ".";
        ::unlink(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        error = "Cannot write " + file.filename().string() + ": " + std::strerror(errno) + ".";
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace qd
