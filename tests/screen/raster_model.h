// The raster operations pixel by pixel, as the tests' plain model of a put.
#pragma once

#include "screen/image_block.h"

namespace qd {

inline int modelCombine(int s, int p, RasterOp op) {
    switch (op) {
        case RasterOp::Or:
            return s | p;
        case RasterOp::And:
            return s & p;
        case RasterOp::InvertCopy:
            return 15 - p;
        case RasterOp::Copy:
            return p;
        case RasterOp::Xor:
            return s ^ p;
    }
    return -1;
}

}  // namespace qd
