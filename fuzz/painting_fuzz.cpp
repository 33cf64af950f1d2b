// The painting check: a file is a whole painting exactly when it is 64,011 bytes long, starts with
// the block tag 0xFD, says 64,004 data bytes, and its block is 640 x 200. The first byte chooses
// whether the input is taken as it is, or turned into a whole painting that the rest of the input
// then changes here and there and shortens or lengthens, so that inputs near a painting are
// tried often. A painting that passes must also read whole into the screen's buffer.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "painting/painting_file.h"
#include "screen/block_file.h"

namespace {

std::uint16_t word(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

bool wholePainting(const std::vector<std::uint8_t>& b) {
    return b.size() == 64011 && b[0] == 0xFD && word(b, 5) == 64004 && word(b, 7) == 640 &&
           word(b, 9) == 200;
}

std::vector<std::uint8_t> nearPainting(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> b(64011, 0);
    const std::uint8_t header[] = {0xFD, 0, 0, 0, 0, 0x04, 0xFA, 0x80, 0x02, 0xC8, 0x00};
    std::copy(std::begin(header), std::end(header), b.begin());
    std::size_t i = 0;
    // The first two bytes shorten or lengthen the file by up to 255 bytes either way.
    if (size >= 2) {
        const int change = static_cast<int>(data[1]) - 128;
        b.resize(static_cast<std::size_t>(64011 + change * 2), 0x55);
        i = 2;
    }
    // Then pairs of (place in the first 16 bytes or anywhere, value).
    for (; i + 2 < size; i += 3) {
        const std::size_t place =
            data[i] < 128 ? data[i] % 16 : (static_cast<std::size_t>(data[i + 1]) << 8 | data[i]);
        if (place < b.size()) b[place] = data[i + 2];
    }
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::vector<std::uint8_t> file = data[0] & 1
                                               ? nearPainting(data + 1, size - 1)
                                               : std::vector<std::uint8_t>(data + 1, data + size);
    const bool whole = qd::paintingFileProblem(file.data(), file.size()).empty();
    if (whole != wholePainting(file)) std::abort();
    if (whole) {
        qd::ImageBuffer screenSave("screenSave", qd::kPaintingBlockBytes);
        screenSave.allocate();
        if (!qd::readBlockBytes(file.data(), file.size(), screenSave).ok()) std::abort();
        if (!std::equal(file.begin() + 7, file.end(), screenSave.data())) std::abort();
    }
    return 0;
}
