// The resource loader: the first byte picks the resource, the rest is its file. What the loader
// takes goes on the screen where the program shows it, and wherever else a block of that shape may
// stand, without leaving the screen or reading past its buffer; what it refuses leaves the buffer
// as it was.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "resources/resource_loader.h"
#include "screen/fatal_error.h"
#include "screen/image_block.h"
#include "screen/offscreen_display.h"
#include "screen/screen.h"

namespace {

struct Resource {
    const char* name;
    std::size_t capacity;
    std::vector<std::pair<int, int>> shownAt;  // where the program puts it
};

const Resource kResources[] = {
    {"P0.QD", 4672, {}},
    {"C1.QD", 11836, {{119, 65}}},
    {"C2.QD", 1284, {{0, 0}, {576, 160}}},
    {"C3.QD", 644, {}},
    {"C4.QD", 20484, {{24, 25}, {367, 25}}},
    {"C5.QD", 3164, {{484, 72}}},
    {"C6.QD", 64004, {{0, 0}}},
    {"C7.QD", 1564, {{220, 79}}},
};

// Puts the block at each place and at the far corner that the largest block of its shape allows.
void show(qd::Screen& screen, const qd::ImageBuffer& block, const qd::ResourceShape& shape,
          std::vector<std::pair<int, int>> places) {
    places.emplace_back(qd::Screen::kWidth - shape.maxWidth, qd::Screen::kHeight - shape.maxHeight);
    for (const auto& [x, y] : places) {
        try {
            qd::put(screen, x, y, block, qd::RasterOp::Copy);
            qd::put(screen, x, y, block, qd::RasterOp::Or);
        } catch (const qd::FatalError&) {
            std::abort();  // a block the loader took does not fit where it goes
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Resource& r = kResources[data[0] % std::size(kResources)];
    const qd::ResourceShape shape = qd::resourceShape(r.name);
    qd::ImageBuffer buffer(r.name, r.capacity);
    buffer.allocate();
    std::fill(buffer.data(), buffer.data() + r.capacity, 0x5A);
    const std::vector<std::uint8_t> file(data + 1, data + size);
    const std::string problem = qd::takeResourceBytes(r.name, file.data(), file.size(), buffer);
    if (!problem.empty()) {
        if (std::any_of(buffer.data(), buffer.data() + r.capacity,
                        [](std::uint8_t b) { return b != 0x5A; }))
            std::abort();
        return 0;
    }
    static qd::OffscreenDisplay display;
    static qd::Screen screen(display);
    if (shape.slots == 1) {
        show(screen, buffer, shape, r.shownAt);
        return 0;
    }
    // The cursors: each slot goes into a buffer of its own, as start-up splits them.
    for (int k = 0; k < shape.slots; ++k) {
        qd::ImageBuffer slot("cursor", shape.slotSize);
        slot.allocate();
        std::copy(buffer.data() + k * shape.slotSize, buffer.data() + (k + 1) * shape.slotSize,
                  slot.data());
        show(screen, slot, shape, {});
    }
    return 0;
}
