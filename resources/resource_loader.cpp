#include "resources/resource_loader.h"

#include <cstring>
#include <vector>

#include "resources/builtin_resources.h"
#include "screen/block_file.h"
#include "screen/fatal_error.h"
#include "screen/image_block.h"

namespace qd {

ResourceShape resourceShape(const std::string& fileName) {
    ResourceShape s;
    if (fileName == "P0.QD") {
        s = {1, 17, 1, 12, 16, 292};
    } else if (fileName == "C1.QD") {
        s = {403, 403, 58, 58, 1, 0};
    } else if (fileName == "C2.QD") {
        s = {64, 64, 40, 40, 1, 0};
    } else if (fileName == "C3.QD") {
        s = {1, 157, 8, 8, 1, 0};
    } else if (fileName == "C4.QD") {
        s = {256, 256, 160, 160, 1, 0};
    } else if (fileName == "C5.QD") {
        s = {1, 156, 1, 128, 1, 0};
    } else if (fileName == "C6.QD") {
        s = {640, 640, 200, 200, 1, 0};
    } else if (fileName == "C7.QD") {
        s = {201, 201, 15, 15, 1, 0};
    }
    return s;
}

namespace {

// Checks that every block the buffer now holds has the shape the program relies on.
bool shapeFits(const ImageBuffer& buffer, std::size_t length, const ResourceShape& shape) {
    const std::size_t slot = shape.slots > 1 ? shape.slotSize : length;
    for (int k = 0; k < shape.slots; ++k) {
        const std::size_t at = static_cast<std::size_t>(k) * slot;
        if (at + 4 > length) return false;
        const std::uint8_t* b = buffer.data() + at;
        const int w = b[0] | (b[1] << 8);
        const int h = b[2] | (b[3] << 8);
        if (w < shape.minWidth || w > shape.maxWidth || h < shape.minHeight || h > shape.maxHeight)
            return false;
        if (blockSize(w, h) > std::min(slot, length - at)) return false;
    }
    return true;
}

bool readInto(ImageBuffer& buffer, const ResourceShape& shape, BlockFileResult& result,
              const auto& read) {
    // Read into a scratch buffer first, so a bad file leaves the real one untouched.
    ImageBuffer scratch(buffer.name(), buffer.capacity());
    scratch.allocate();
    result = read(scratch);
    if (!result.ok()) return false;
    if (!shapeFits(scratch, result.length, shape)) return false;
    if (!buffer.allocated()) buffer.allocate();
    std::memcpy(buffer.data(), scratch.data(), result.length);
    return true;
}

}  // namespace

void loadResourceImage(const std::filesystem::path& directory, const std::string& fileName,
                       ImageBuffer& buffer, std::ostream& errors) {
    const ResourceShape shape = resourceShape(fileName);
    const auto path = directory / fileName;
    BlockFileResult result;
    if (readInto(buffer, shape, result, [&](ImageBuffer& b) { return readBlockFile(path, b); })) {
        return;
    }
    if (result.status != BlockFileStatus::Missing) {
        const std::string why = result.ok()
                                    ? fileName + " does not hold an image of the right size."
                                    : describe(result, path);
        errors << "quilla-dotwork: " << why << " Using the built-in " << fileName << ".\n";
    }
    const BuiltinFile builtin = builtinResource(fileName);
    if (!readInto(buffer, shape, result,
                  [&](ImageBuffer& b) { return readBlockBytes(builtin.bytes, builtin.size, b); })) {
        throw FatalError("the built-in " + fileName + " is damaged");
    }
}

}  // namespace qd
