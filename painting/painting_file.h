// The painting file NAME.QD1: a block file whose data is the block of the whole screen, 640 x
// 200, so 64,004 data bytes and 64,011 bytes in all. The one place that says whether a file is a
// whole painting, and why not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_ops.h"
#include "screen/image_block.h"

namespace qd {

constexpr std::size_t kPaintingBlockBytes = blockSize(640, 200);
constexpr std::size_t kPaintingFileBytes = 7 + kPaintingBlockBytes;

// The file a painting of that name is saved in: NAME.QD1.
std::string paintingFileName(std::string_view name);

// Why the bytes of a file are not a whole painting, or "" when they are one.
std::string paintingFileProblem(const std::uint8_t* bytes, std::size_t size);

// Reads a painting file into the buffer, which must hold the whole-screen block. The buffer
// changes only when the file is a whole painting. Returns why it is not one, or "" when read.
std::string readPaintingFile(const std::filesystem::path& file, ImageBuffer& painting);

// Writes the painting held in the buffer as Save does: through a temporary file that is flushed
// and renamed over the old one. False, with the reason in error, when it cannot be written; the
// old file is then as it was. A test hands in a file layer that fails a chosen step.
bool writePaintingFile(const std::filesystem::path& file, const ImageBuffer& painting,
                       std::string& error, FileOps& ops = systemFileOps());

}  // namespace qd
