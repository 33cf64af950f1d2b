#include "screen/image_block.h"

#include <array>
#include <bit>
#include <cstring>
#include <sstream>

#include "screen/bit_spread.h"
#include "screen/fatal_error.h"
#include "screen/screen.h"

namespace qd {

namespace {

constexpr std::uint64_t kLowBits = 0x0101010101010101ULL;

// Gathers bit k of eight pixels (byte 0 leftmost) into one byte, leftmost pixel in bit 7.
inline std::uint8_t gatherPlane(std::uint64_t pixels, int k) {
    return static_cast<std::uint8_t>((((pixels >> k) & kLowBits) * 0x8040201008040201ULL) >> 56);
}

template <RasterOp op>
inline std::uint64_t combine(std::uint64_t s, std::uint64_t p) {
    if constexpr (op == RasterOp::Or) return s | p;
    if constexpr (op == RasterOp::And) return s & p;
    if constexpr (op == RasterOp::InvertCopy) return p ^ 0x0F0F0F0F0F0F0F0FULL;
    if constexpr (op == RasterOp::Copy) return p;
    if constexpr (op == RasterOp::Xor) return s ^ p;
    return p;
}

// Unpacks the four plane strips of each row eight pixels at a time and combines them with the
// screen; only the block's own pixels are touched.
template <RasterOp op>
void putRows(Screen& screen, int x, int y, int w, int h, const std::uint8_t* in) {
    const int strip = (w + 7) / 8;
    const int whole = w / 8;
    for (int row = 0; row < h; ++row) {
        std::uint8_t* dst = screen.planeRow(y + row) + x;
        for (int j = 0; j < strip; ++j) {
            const std::uint64_t p = kSpread[in[j]] | (kSpread[in[strip + j]] << 1) |
                                    (kSpread[in[2 * strip + j]] << 2) |
                                    (kSpread[in[3 * strip + j]] << 3);
            if (j < whole) {
                std::uint64_t s;
                std::memcpy(&s, dst + 8 * j, 8);
                const std::uint64_t result = combine<op>(s, p);
                std::memcpy(dst + 8 * j, &result, 8);
            } else {
                const auto n = static_cast<std::size_t>(w - 8 * j);
                std::uint64_t s = 0;
                std::memcpy(&s, dst + 8 * j, n);
                const std::uint64_t result = combine<op>(s, p);
                std::memcpy(dst + 8 * j, &result, n);
            }
        }
        in += 4 * strip;
    }
}

std::string rectangle(int x1, int y1, int x2, int y2) {
    std::ostringstream out;
    out << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
    return out.str();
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
    out += 4;
    const int strip = (w + 7) / 8;
    const int whole = w / 8;  // groups of eight pixels that lie wholly inside the block
    for (int y = y1; y <= y2; ++y) {
        const std::uint8_t* row = screen.planeRow(y) + x1;
        for (int j = 0; j < strip; ++j) {
            std::uint64_t pixels = 0;
            if (j < whole) {
                std::memcpy(&pixels, row + 8 * j, 8);
            } else {
                // Pixels beyond the block's width stay 0, so their bits are 0.
                std::memcpy(&pixels, row + 8 * j, static_cast<std::size_t>(w - 8 * j));
            }
            for (int k = 0; k < 4; ++k) out[k * strip + j] = gatherPlane(pixels, k);
        }
        out += 4 * strip;
    }
}

void put(Screen& screen, int x, int y, const ImageBuffer& buffer, RasterOp op) {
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
    switch (op) {
        case RasterOp::Or:
            putRows<RasterOp::Or>(screen, x, y, w, h, buffer.data() + 4);
            break;
        case RasterOp::And:
            putRows<RasterOp::And>(screen, x, y, w, h, buffer.data() + 4);
            break;
        case RasterOp::InvertCopy:
            putRows<RasterOp::InvertCopy>(screen, x, y, w, h, buffer.data() + 4);
            break;
        case RasterOp::Copy:
            putRows<RasterOp::Copy>(screen, x, y, w, h, buffer.data() + 4);
            break;
        case RasterOp::Xor:
            putRows<RasterOp::Xor>(screen, x, y, w, h, buffer.data() + 4);
            break;
    }
    screen.markDrawn();
}

}  // namespace qd
