/*
 * Stores a picture of one byte per pixel as a palette PNG through libpng, so that a pixel's byte
 * is itself the index into the 16 EGA colours. Rows follow one another without padding, width
 * bytes apart.
 */
#include "platform/headless/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ega_palette.h"

namespace qd {

bool writeIndexedPng(const std::string& file, const std::uint8_t* pixels, int width, int height,
                     std::string& error) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        error = "cannot write " + file + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp answers 0 when first called. An error in a later libpng call jumps back here with
    // another value, so this one branch frees everything for failed set-up and failed writing
    // alike.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        error = "cannot write " + file;
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        palette[i] = {kEgaPalette[static_cast<std::size_t>(i)].r,
                      kEgaPalette[static_cast<std::size_t>(i)].g,
                      kEgaPalette[static_cast<std::size_t>(i)].b};
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(pixels + static_cast<std::ptrdiff_t>(y) * width));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, so a full disk can first show up here.
    if (std::fclose(out) != 0) {
        error = "cannot write " + file + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace qd
