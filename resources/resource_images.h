// The program's pictures, drawn in code with its own drawing services.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qd {

struct ResourceImage {
    std::string fileName;            // "P0.QD", "C1.QD" .. "C7.QD", "EYES.QD1"
    std::vector<std::uint8_t> data;  // the block file's data: exactly the buffer's bytes
};

// Draws P0.QD, C1.QD to C7.QD and the sample painting EYES.QD1, in that order.
std::vector<ResourceImage> drawResourceImages();

}  // namespace qd
