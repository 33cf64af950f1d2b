// The block-file reader, with the first bytes choosing any buffer capacity from 0 to 65,536 and
// then every capacity the program's own buffers have: it copies only a whole block that fits,
// never reads or writes past either side (each buffer is exactly its capacity, for the sanitizer),
// and leaves the buffer alone when it refuses.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "program/image_buffers.h"
#include "screen/block_file.h"

namespace {

constexpr std::uint8_t kUntouched = 0xA5;
// How much of a buffer's untouched part is looked at, after the copy and at its end.
constexpr std::size_t kLook = 256;

std::vector<std::size_t> programCapacities() {
    qd::ImageBuffers buffers;
    std::set<std::size_t> capacities;
    buffers.forEach([&](qd::ImageBuffer& b) { capacities.insert(b.capacity()); });
    return {capacities.begin(), capacities.end()};
}

qd::ImageBuffer untouchedBuffer(std::size_t capacity) {
    qd::ImageBuffer buffer("fuzz", capacity);
    buffer.allocate();
    std::fill(buffer.data(), buffer.data() + capacity, kUntouched);
    return buffer;
}

bool untouched(const qd::ImageBuffer& buffer, std::size_t from) {
    const std::uint8_t* b = buffer.data();
    const std::size_t end = buffer.capacity();
    const auto same = [](std::uint8_t v) { return v == kUntouched; };
    return std::all_of(b + std::min(from, end), b + std::min(from + kLook, end), same) &&
           std::all_of(b + std::max(from, end - std::min(end, kLook)), b + end, same);
}

// Reads into the buffer and leaves it untouched again.
void readInto(qd::ImageBuffer& buffer, const std::uint8_t* bytes, std::size_t size) {
    const std::size_t capacity = buffer.capacity();
    // The bytes on their own heap block, so that a read past the end is caught.
    const std::vector<std::uint8_t> file(bytes, bytes + size);
    const qd::BlockFileResult result = qd::readBlockBytes(file.data(), file.size(), buffer);
    (void)qd::describe(result, "FUZZ.QD");
    if (!result.ok()) {
        if (!untouched(buffer, 0)) std::abort();
        return;
    }
    if (result.length > capacity || size < qd::kBlockFileHeader + result.length) std::abort();
    if (!std::equal(buffer.data(), buffer.data() + result.length,
                    file.data() + qd::kBlockFileHeader))
        std::abort();
    if (!untouched(buffer, result.length)) std::abort();
    std::fill(buffer.data(), buffer.data() + result.length, kUntouched);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The program's buffers are kept from input to input; the chosen one is made afresh.
    static std::vector<qd::ImageBuffer> kept = [] {
        std::vector<qd::ImageBuffer> buffers;
        for (const std::size_t capacity : programCapacities())
            buffers.push_back(untouchedBuffer(capacity));
        return buffers;
    }();
    if (size >= 3) {
        qd::ImageBuffer chosen = untouchedBuffer((data[0] | (data[1] << 8)) + (data[2] & 1u));
        readInto(chosen, data + 3, size - 3);
    }
    for (qd::ImageBuffer& buffer : kept) readInto(buffer, data, size);
    return 0;
}
