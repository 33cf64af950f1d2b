// The pixel work of capture and put: rows of one byte a pixel to and from the rows of a block,
// four plane strips each. A portable loop and, where the processor has it, a wide-register form
// that gives the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/simd.h"
#include "screen/image_block.h"

namespace qd {

// Packs height rows of width pixels (rows stride bytes apart) into block rows: per row plane 0..3,
// ceil(width / 8) bytes each, the leftmost pixel in the top bit, the bits beyond the width 0.
void packPlaneStrips(const std::uint8_t* pixels, std::ptrdiff_t stride, int width, int height,
                     std::uint8_t* out, Simd simd = bestSimd());

// Combines block rows with the pixels beneath them by the raster operation. Only width pixels of
// each row are touched; the bits beyond the width are ignored.
void unpackPlaneStrips(const std::uint8_t* in, int width, int height, std::uint8_t* pixels,
                       std::ptrdiff_t stride, RasterOp op, Simd simd = bestSimd());

// As unpackPlaneStrips, with pixels of the colour beneath the block instead of those the rows
// hold: for a block put on a screen of one colour without filling it first.
void unpackPlaneStripsOver(const std::uint8_t* in, int width, int height, int colour,
                           std::uint8_t* pixels, std::ptrdiff_t stride, RasterOp op,
                           Simd simd = bestSimd());

}  // namespace qd
