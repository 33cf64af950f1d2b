#include "screen/image_block.h"

#include <string>

#include "screen/fatal_error.h"
#include "screen/plane_strips.h"
#include "screen/screen.h"

namespace qd {

namespace {

std::string rectangle(int x1, int y1, int x2, int y2) {
    return "(" + std::to_string(x1) + "," + std::to_string(y1) + ")-(" + std::to_string(x2) + "," +
           std::to_string(y2) + ")";
}

bool onScreen(int x, int y) {
    return x >= 0 && x < Screen::kWidth && y >= 0 && y < Screen::kHeight;
}

}  // namespace

ImageBuffer::ImageBuffer(std::string name, std::size_t capacity)
    : name_(std::move(name)), capacity_(capacity) {}

void ImageBuffer::allocate() {
    bytes_.assign(capacity_, 0);
}
void ImageBuffer::release() {
    std::vector<std::uint8_t>().swap(bytes_);
}

int ImageBuffer::width() const {
    if (bytes_.size() < 4) return 0;
    return bytes_[0] | (bytes_[1] << 8);
}

int ImageBuffer::height() const {
    if (bytes_.size() < 4) return 0;
    return bytes_[2] | (bytes_[3] << 8);
}

std::vector<std::uint8_t> ImageBuffer::block() const {
    const std::size_t n = std::min(blockBytes(), bytes_.size());
    return {bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(n)};
}

void capture(Screen& screen, int x1, int y1, int x2, int y2, ImageBuffer& buffer) {
    if (x1 > x2 || y1 > y2 || !onScreen(x1, y1) || !onScreen(x2, y2)) {
        throw FatalError("capture " + rectangle(x1, y1, x2, y2) + " into " + buffer.name() +
                         ": the rectangle does not lie on the screen");
    }
    const int w = x2 - x1 + 1;
    const int h = y2 - y1 + 1;
    const std::size_t size = blockSize(w, h);
    if (!buffer.allocated() || size > buffer.capacity()) {
        throw FatalError("capture " + rectangle(x1, y1, x2, y2) + " into " + buffer.name() + ": " +
                         std::to_string(size) + " bytes do not fit its " +
                         std::to_string(buffer.allocated() ? buffer.capacity() : 0) + " bytes");
    }
    std::uint8_t* out = buffer.data();
    out[0] = static_cast<std::uint8_t>(w & 0xFF);
    out[1] = static_cast<std::uint8_t>(w >> 8);
    out[2] = static_cast<std::uint8_t>(h & 0xFF);
    out[3] = static_cast<std::uint8_t>(h >> 8);
    packPlaneStrips(screen.planeRow(y1) + x1, Screen::kWidth, w, h, out + 4, screen.simd());
}

namespace {

// The block held in the buffer on the screen with its top-left pixel at (x, y), or nothing for an
// empty block; throws FatalError where it does not fit.
template <typename Unpack>
void putBlock(Screen& screen, int x, int y, const ImageBuffer& buffer, Unpack unpack) {
    if (!buffer.allocated()) {
        throw FatalError("put of " + buffer.name() + " at (" + std::to_string(x) + "," +
                         std::to_string(y) + "): the buffer holds no block");
    }
    const int w = buffer.width();
    const int h = buffer.height();
    if (w == 0 || h == 0) return;
    const int x2 = x + w - 1;
    const int y2 = y + h - 1;
    if (!onScreen(x, y) || !onScreen(x2, y2) || buffer.blockBytes() > buffer.capacity()) {
        throw FatalError("put of " + buffer.name() + " at " + rectangle(x, y, x2, y2) +
                         ": the block does not lie on the screen or overruns its buffer");
    }
    unpack(buffer.data() + 4, w, h, screen.planeRow(y) + x);
    screen.markRowsDrawn(y, y2);
}

}  // namespace

void put(Screen& screen, int x, int y, const ImageBuffer& buffer, RasterOp op) {
    putBlock(screen, x, y, buffer, [&](const std::uint8_t* in, int w, int h, std::uint8_t* at) {
        unpackPlaneStrips(in, w, h, at, Screen::kWidth, op, screen.simd());
    });
}

void putOver(Screen& screen, int x, int y, const ImageBuffer& buffer, RasterOp op, int colour) {
    putBlock(screen, x, y, buffer, [&](const std::uint8_t* in, int w, int h, std::uint8_t* at) {
        unpackPlaneStripsOver(in, w, h, colour, at, Screen::kWidth, op, screen.simd());
    });
}

}  // namespace qd
