// Loading a resource image: the current directory first, the built-in copy otherwise.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/messages.h"

namespace qd {

class ImageBuffer;

// The block shape a resource must have for its buffer.
struct ResourceShape {
    int minWidth = 1, maxWidth = 640;
    int minHeight = 1, maxHeight = 200;
    int slots = 1;  // P0.QD holds 16 slots, each starting with a block
    std::size_t slotSize = 0;
};

ResourceShape resourceShape(const std::string& fileName);

// Takes the resource from the bytes of a block file when they hold blocks of its shape; otherwise
// returns the sentence why not and leaves the buffer as it was. "" when it was taken.
std::string takeResourceBytes(const std::string& fileName, const unsigned char* bytes,
                              std::size_t size, ImageBuffer& buffer);

// Reads the file from the directory when it is there; a file that is there but unusable is named
// on the error stream and the built-in copy is used instead.
void loadResourceImage(const std::filesystem::path& directory, const std::string& fileName,
                       ImageBuffer& buffer, Messages errors);

}  // namespace qd
