// PNG files: pictures in the 16 EGA colours (8-bit indexed, palette entry = colour number) or in
// full colour with transparency, written to memory or a file; and any PNG read back as 8-bit RGB.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_ops.h"

namespace qd {

// The shape of one pixel as a pHYs chunk gives it: pixels per unit across and down (the unit
// left unknown, so only the ratio counts). A pixel twice as tall as wide is {2, 1}.
struct PixelShape {
    std::uint32_t acrossPerUnit = 1;
    std::uint32_t downPerUnit = 1;
};

struct PngPicture {
    enum class Pixels { EgaIndexed, Rgba };
    int width = 0;
    int height = 0;
    Pixels kind = Pixels::EgaIndexed;
    // Row by row: one colour number 0..15 a pixel, or four bytes red, green, blue, alpha.
    const std::uint8_t* pixels = nullptr;
    std::optional<PixelShape> shape;
};

// False (with a reason in error) only when libpng refuses the picture.
bool encodePng(const PngPicture& picture, std::string& bytes, std::string& error);
// Writes the file whole with writeOutput: a failed write leaves no part of the picture behind and
// an older file of that name as it was; a pipe or a terminal is written into. The reason of a
// failure goes to error.
bool writePngFile(const std::filesystem::path& file, const PngPicture& picture, std::string& error,
                  FileOps& ops = systemFileOps());

// A picture read back: 8-bit red, green, blue per pixel, row by row. Alpha is dropped; grey,
// palette and 16-bit pictures come out as the colours they show.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    std::optional<PixelShape> shape;
};

struct PngReadResult {
    enum class Status { Ok, Missing, Unreadable, NotPng, Damaged, SizeRefused };
    Status status = Status::Ok;
    std::string detail;  // the system's or libpng's own words, when there are any
    int width = 0;       // the picture's size, once its header has been read
    int height = 0;
    bool ok() const { return status == Status::Ok; }
};

// Says whether a picture of this size is wanted; it is asked of the header's size before
// anything else is unpacked.
using SizeCheck = std::function<bool(int width, int height)>;

// A picture is read through its end chunk, and refused whole when anything on the way is
// damaged: a pixel beyond its palette, a wrong check sum, a missing end. Text, colour profiles
// and other chunks that say nothing about the pixels are passed over without being unpacked, and
// no other chunk may take more than a megabyte. A file is read only as far as its end chunk.
// Without the memory for the picture, std::bad_alloc.
PngReadResult decodePng(const std::uint8_t* bytes, std::size_t size, const SizeCheck& wanted,
                        RgbPicture& picture);
PngReadResult readPngFile(const std::filesystem::path& file, const SizeCheck& wanted,
                          RgbPicture& picture);

}  // namespace qd
