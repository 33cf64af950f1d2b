// Image blocks: screen rectangles captured in the planar layout (width and height words, then per
// row four plane strips of ceil(width / 8) bytes), and the raster operations that put them back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qd {

class Screen;

enum class RasterOp { Or = 0, And = 1, InvertCopy = 2, Copy = 3, Xor = 4 };

// Bytes of a block of w x h pixels: 4 + h * 4 * ceil(w / 8).
constexpr std::size_t blockSize(int width, int height) {
    return 4 + static_cast<std::size_t>(height) * 4 * ((width + 7) / 8);
}

// A fixed-capacity byte buffer that holds one block (or, for the cursor images, slots of them).
class ImageBuffer {
public:
    ImageBuffer(std::string name, std::size_t capacity);

    const std::string& name() const { return name_; }
    std::size_t capacity() const { return capacity_; }
    bool allocated() const { return !bytes_.empty(); }
    void allocate();
    void release();

    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    // The block held: its width and height words.
    int width() const;
    int height() const;
    // The bytes of the block held, from its header.
    std::size_t blockBytes() const { return blockSize(width(), height()); }
    std::vector<std::uint8_t> block() const;

private:
    std::string name_;
    std::size_t capacity_;
    std::vector<std::uint8_t> bytes_;
};

// Stores the rectangle with inclusive corners into the buffer. A rectangle off the screen or a
// block larger than the buffer throws FatalError.
void capture(Screen& screen, int x1, int y1, int x2, int y2, ImageBuffer& buffer);
// Draws the block held in the buffer with its top-left pixel at (x, y).
void put(Screen& screen, int x, int y, const ImageBuffer& buffer, RasterOp op);
// As put, with pixels of the colour beneath the block instead of those the screen shows there: a
// put on a screen of one colour without filling it first.
void putOver(Screen& screen, int x, int y, const ImageBuffer& buffer, RasterOp op, int colour);

}  // namespace qd
