/*
 * Fills an image buffer from a block file in a given directory, or from the built-in copy when
 * that file is missing or unfit. Both sources take the same path: the bytes go into a scratch
 * buffer, the sizes found there are held against the shape set for the file name, and then the
 * real buffer is filled. A problem comes back as a sentence and success as an empty string, so the
 * caller can report the first failure and still try the second source.
 */
#include "resources/resource_loader.h"

#include <cstring>

#include "resources/builtin_resources.h"
#include "screen/block_file.h"
#include "screen/fatal_error.h"
#include "screen/image_block.h"

namespace qd {

// The numbers are least and greatest width, least and greatest height, slot count and slot size. A
// name not listed keeps the defaults: one block of up to 640 x 200.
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

// "64", or "1 to 157".
std::string range(int least, int most) {
    return least == most ? std::to_string(least)
                         : std::to_string(least) + " to " + std::to_string(most);
}

// Why the blocks the buffer now holds do not have the shape the program relies on; "" if they do.
std::string shapeProblem(const std::string& fileName, const ImageBuffer& buffer, std::size_t length,
                         const ResourceShape& shape) {
    // A single image has the whole length as its slot, so the loop below serves both cases.
    const std::size_t slot = shape.slots > 1 ? shape.slotSize : length;
    for (int k = 0; k < shape.slots; ++k) {
        const std::string which =
            shape.slots > 1 ? fileName + ": the image in slot " + std::to_string(k + 1) : fileName;
        const std::size_t at = static_cast<std::size_t>(k) * slot;
        // The four bytes of width and height must be there before they are read. With slots of 292
        // bytes, the sixteenth starts at 4380, so fewer than 4384 bytes fail here. A length of 0
        // fails too.
        if (at + 4 > length) {
            return fileName + " holds " + withCommas(length) + " bytes of image, too few for " +
                   (shape.slots > 1 ? std::to_string(shape.slots) + " images of " +
                                          withCommas(slot) + " bytes each."
                                    : "an image.");
        }
        const std::uint8_t* b = buffer.data() + at;
        // Low byte first: 0x93 0x01 gives 403.
        const int w = b[0] | (b[1] << 8);
        const int h = b[2] | (b[3] << 8);
        if (w < shape.minWidth || w > shape.maxWidth || h < shape.minHeight ||
            h > shape.maxHeight) {
            return which + " is " + std::to_string(w) + " x " + std::to_string(h) +
                   " pixels; it must be " + range(shape.minWidth, shape.maxWidth) + " wide and " +
                   range(shape.minHeight, shape.maxHeight) + " high.";
        }
        // The last slot may be cut short by the end of the data, so its block is measured against
        // what is left.
        const std::size_t room = std::min(slot, length - at);
        if (blockSize(w, h) > room) {
            return which + " is " + std::to_string(w) + " x " + std::to_string(h) +
                   " pixels, which take " + withCommas(blockSize(w, h)) + " bytes, but only " +
                   withCommas(room) + " are there.";
        }
    }
    return {};
}

// Reads into a scratch buffer first, so a bad file leaves the real one untouched.
template <typename Read>
std::string takeResource(const std::string& fileName, ImageBuffer& buffer, const Read& read,
                         BlockFileResult& result) {
    // The scratch buffer has the real one's capacity, so an image too long for the real buffer is
    // already refused while reading.
    ImageBuffer scratch(buffer.name(), buffer.capacity());
    scratch.allocate();
    result = read(scratch);
    if (!result.ok()) return describe(result, fileName);
    const ResourceShape shape = resourceShape(fileName);
    std::string problem = shapeProblem(fileName, scratch, result.length, shape);
    if (!problem.empty()) return problem;
    if (!buffer.allocated()) buffer.allocate();
    // Just the bytes read are copied; the rest of the buffer is not written.
    std::memcpy(buffer.data(), scratch.data(), result.length);
    return {};
}

}  // namespace

std::string takeResourceBytes(const std::string& fileName, const unsigned char* bytes,
                              std::size_t size, ImageBuffer& buffer) {
    BlockFileResult result;
    return takeResource(
        fileName, buffer, [&](ImageBuffer& b) { return readBlockBytes(bytes, size, b); }, result);
}

void loadResourceImage(const std::filesystem::path& directory, const std::string& fileName,
                       ImageBuffer& buffer, Messages errors) {
    const auto path = directory / fileName;
    BlockFileResult result;
    const std::string problem = takeResource(
        fileName, buffer, [&](ImageBuffer& b) { return readBlockFile(path, b); }, result);
    if (problem.empty()) return;
    // A file that is simply not there is no news: the built-in copy is what a fresh copy uses.
    if (result.status != BlockFileStatus::Missing) {
        // A file that was read but has the wrong shape is reported here as well, since its status
        // is not Missing.
        errors << "quilla-dotwork: " << problem << " Using the built-in " << fileName << ".\n";
    }
    const BuiltinFile builtin = builtinResource(fileName);
    // There is no further source after the built-in copy, so a problem with it ends in an
    // exception.
    if (!takeResourceBytes(fileName, builtin.bytes, builtin.size, buffer).empty()) {
        throw FatalError("the built-in " + fileName + " is damaged");
    }
}

}  // namespace qd
