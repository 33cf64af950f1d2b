// The PNG import on any bytes: the reader takes a picture only of an accepted size and whole, and
// a picture it takes turns into 640 x 200 colour numbers, which make a painting that gives the
// same numbers back. The first byte says whether other colours take their nearest EGA colour.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "painting/painting_png.h"
#include "platform/png_file.h"
#include "screen/image_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool nearest = (data[0] & 1) != 0;
    qd::RgbPicture picture;
    const qd::PngReadResult read =
        qd::decodePng(data + 1, size - 1, qd::importSizeAccepted, picture);
    if (!read.ok()) {
        if (!picture.rgb.empty()) std::abort();  // a refused picture leaves nothing behind
        return 0;
    }
    if (!qd::importSizeAccepted(picture.width, picture.height)) std::abort();
    if (picture.rgb.size() != 3u * static_cast<std::size_t>(picture.width) * picture.height)
        std::abort();
    const qd::ImportedPixels pixels = qd::importPixels(picture, nearest);
    if (pixels.pixels.size() != 640u * 200u) std::abort();
    for (const std::uint8_t colour : pixels.pixels)
        if (colour > 15) std::abort();
    if (pixels.offColour < 0 || pixels.changed < 0 || (pixels.changed > 0 && pixels.offColour == 0))
        std::abort();
    qd::ImageBuffer block("painting", 64004);
    qd::paintingFromPixels(pixels.pixels, block);
    if (qd::paintingPixels(block) != pixels.pixels) std::abort();
    return 0;
}
