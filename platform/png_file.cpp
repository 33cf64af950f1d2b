#include "platform/png_file.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/ega_palette.h"
#include "platform/replace_file.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

// libpng reports errors by calling back; the message is kept for the user and the call jumps
// back to the setjmp of the function that started the work. Everything that needs a destructor
// is made before that setjmp, so the jump skips none.
struct PngErrors {
    std::string message;
};

void onError(png_structp png, png_const_charp message) {
    auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
    if (errors != nullptr) errors->message = message != nullptr ? message : "";
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

void noFlush(png_structp) {}

struct PngBytes {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at;
};

void takeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<PngBytes*>(png_get_io_ptr(png));
    if (source->size - source->at < length) png_error(png, "the file ends too early");
    std::memcpy(data, source->bytes + source->at, length);
    source->at += length;
}

}  // namespace

namespace {

// The work on one picture once libpng is set up; an error jumps out of it, so it makes nothing
// that needs a destructor.
void writeRows(png_structp png, png_infop info, const PngPicture& picture, const png_color* palette,
               png_const_bytep* rows, std::string& bytes) {
    const bool indexed = picture.kind == PngPicture::Pixels::EgaIndexed;
    png_set_write_fn(png, &bytes, appendBytes, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8,
                 indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) png_set_PLTE(png, info, palette, 16);
    if (picture.shape) {
        png_set_pHYs(png, info, picture.shape->acrossPerUnit, picture.shape->downPerUnit,
                     PNG_RESOLUTION_UNKNOWN);
    }
    png_write_info(png, info);
    png_write_rows(png, const_cast<png_bytepp>(rows), static_cast<png_uint_32>(picture.height));
    png_write_end(png, nullptr);
}

}  // namespace

bool encodePng(const PngPicture& picture, std::string& bytes, std::string& error) {
    PngErrors errors;
    std::vector<png_const_bytep> rows(static_cast<std::size_t>(std::max(picture.height, 0)));
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) *
                                 (picture.kind == PngPicture::Pixels::EgaIndexed ? 1 : 4);
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = picture.pixels + y * rowBytes;
    png_color palette[16];
    for (std::size_t i = 0; i < 16; ++i)
        palette[i] = {kEgaPalette[i].r, kEgaPalette[i].g, kEgaPalette[i].b};
    bytes.clear();

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, onError, onWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = errors.message;
        return false;
    }
    writeRows(png, info, picture, palette, rows.data(), bytes);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writePngFile(const fs::path& file, const PngPicture& picture, std::string& error,
                  FileOps& ops) {
    std::string bytes;
    if (!encodePng(picture, bytes, error)) return false;
    if (const int failure = writeOutput(file, bytes, ops)) {
        error = writeFailure(failure);
        return false;
    }
    return true;
}

namespace {

// Reads the header, asks whether the size is wanted, and reads the rows into the picture, whose
// buffers were made before libpng was set up. False when the size is not wanted.
bool readRows(png_structp png, png_infop info, const SizeCheck& wanted, PngReadResult& result,
              RgbPicture& read, std::vector<png_bytep>& rows) {
    png_read_info(png, info);
    result.width = static_cast<int>(png_get_image_width(png, info));
    result.height = static_cast<int>(png_get_image_height(png, info));
    if (!wanted(result.width, result.height)) return false;
    png_uint_32 across = 0, down = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &across, &down, &unit) != 0 && across != 0 && down != 0)
        read.shape = PixelShape{across, down};
    // Whatever the file holds becomes 8-bit red, green, blue; the stored values are kept as they
    // are (no gamma correction), so a file's EGA colours stay exact.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    read.width = result.width;
    read.height = result.height;
    const std::size_t rowBytes = static_cast<std::size_t>(read.width) * 3;
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row layout");
    read.rgb.resize(rowBytes * static_cast<std::size_t>(read.height));
    rows.resize(static_cast<std::size_t>(read.height));
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = read.rgb.data() + y * rowBytes;
    png_read_image(png, rows.data());
    return true;
}

}  // namespace

PngReadResult decodePng(const std::uint8_t* bytes, std::size_t size, const SizeCheck& wanted,
                        RgbPicture& picture) {
    using Status = PngReadResult::Status;
    PngReadResult result;
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) {
        result.status = Status::NotPng;
        return result;
    }
    PngErrors errors;
    PngBytes source{bytes, size, 0};
    RgbPicture read;
    std::vector<png_bytep> rows;

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, onError, onWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_read_struct(&png, &info, nullptr);
        result.status = Status::Damaged;
        result.detail = "out of memory";
        return result;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        result.status = Status::Damaged;
        result.detail = errors.message;
        return result;
    }
    png_set_read_fn(png, &source, takeBytes);
    const bool sizeWanted = readRows(png, info, wanted, result, read, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!sizeWanted) {
        result.status = Status::SizeRefused;
        return result;
    }
    picture = std::move(read);
    return result;
}

PngReadResult readPngFile(const fs::path& file, const SizeCheck& wanted, RgbPicture& picture) {
    using Status = PngReadResult::Status;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) return {Status::Missing, {}, 0, 0};
    // A pipe or a device would hold the program up; only an ordinary file is opened.
    if (fs::is_directory(status)) return {Status::Unreadable, "it is a folder", 0, 0};
    if (!fs::is_regular_file(status)) return {Status::Unreadable, "not an ordinary file", 0, 0};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {Status::Unreadable, std::strerror(errno), 0, 0};
    // The signature first, so that a large file of another kind is not read whole.
    std::uint8_t signature[8] = {};
    in.read(reinterpret_cast<char*>(signature), 8);
    if (in.gcount() < 8 || png_sig_cmp(signature, 0, 8) != 0) return {Status::NotPng, {}, 0, 0};
    in.seekg(0);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    if (in.bad()) return {Status::Unreadable, std::strerror(errno), 0, 0};
    return decodePng(bytes.data(), bytes.size(), wanted, picture);
}

}  // namespace qd
