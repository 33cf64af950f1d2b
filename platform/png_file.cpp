#include "platform/png_file.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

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

// A file is read as libpng asks for it, so that nothing after the picture's end is read.
void takeFromFile(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, file) != length)
        png_error(png, std::ferror(file) != 0 ? "the file cannot be read to its end"
                                              : "the file ends too early");
}

// The ancillary chunks that may hold much and say nothing about the pixels (text, colour
// profiles, suggested palettes, camera data): libpng passes over them without unpacking them.
constexpr png_byte kIgnoredChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf";
constexpr int kIgnoredChunkCount = 6;
// What any other chunk may take: a few dozen of them, a megabyte each.
constexpr png_uint_32 kMostAncillaryChunks = 32;
constexpr png_alloc_size_t kLargestChunk = 1 << 20;

// The width and height the header (IHDR, which must come first) gives, read before libpng is
// asked anything; false when the bytes have no header.
bool headerSize(const std::uint8_t* bytes, std::size_t size, int& width, int& height) {
    if (size < 24 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return false;
    auto word = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 |
               bytes[at + 2] << 8 | bytes[at + 3];
    };
    if (word(16) > 0x7FFFFFFF || word(20) > 0x7FFFFFFF) return false;
    width = static_cast<int>(word(16));
    height = static_cast<int>(word(20));
    return true;
}

// What libpng may read and keep, for a picture of the size the header gave: no other size, and
// chunks that cannot make it take much memory.
void limitReading(png_structp png, int width, int height) {
    png_set_user_limits(png, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height));
    png_set_chunk_cache_max(png, kMostAncillaryChunks);
    png_set_chunk_malloc_max(png, kLargestChunk);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, kIgnoredChunkCount);
    // A pixel beyond the end of the palette or a damaged end is an error, not a warning.
    png_set_benign_errors(png, 0);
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
    // are (no gamma correction), so a file's EGA colours stay exact. A palette picture's colour
    // numbers are read as they are and looked up here, so that one beyond its palette is found.
    const bool palette = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    if (palette) {
        png_set_packing(png);
    } else {
        png_set_expand(png);
        png_set_scale_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    read.width = result.width;
    read.height = result.height;
    const std::size_t pixels = static_cast<std::size_t>(read.width) * read.height;
    const std::size_t rowBytes = static_cast<std::size_t>(read.width) * (palette ? 1 : 3);
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row layout");
    read.rgb.resize(3 * pixels);
    // Colour numbers go into the last third, and come out as colours from the front.
    std::uint8_t* first = read.rgb.data() + (palette ? 2 * pixels : 0);
    rows.resize(static_cast<std::size_t>(read.height));
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = first + y * rowBytes;
    png_read_image(png, rows.data());
    if (palette) {
        png_colorp colours = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &colours, &count) == 0) count = 0;
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint8_t number = first[i];
            if (number >= count) png_error(png, "a colour number beyond the palette");
            read.rgb[3 * i] = colours[number].red;
            read.rgb[3 * i + 1] = colours[number].green;
            read.rgb[3 * i + 2] = colours[number].blue;
        }
    }
    // The rest of the file up to its end chunk, whose checks come only there.
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

namespace {

// Reads a picture with libpng from a source that read gives bytes from; header holds the file's
// first bytes, looked at first.
PngReadResult decode(png_rw_ptr read, void* source, const std::uint8_t* header, std::size_t size,
                     const SizeCheck& wanted, RgbPicture& picture) {
    using Status = PngReadResult::Status;
    PngReadResult result;
    if (size < 8 || png_sig_cmp(header, 0, 8) != 0) {
        result.status = Status::NotPng;
        return result;
    }
    // A size that is not wanted is refused before any chunk is unpacked.
    if (headerSize(header, size, result.width, result.height) &&
        !wanted(result.width, result.height)) {
        result.status = Status::SizeRefused;
        return result;
    }
    PngErrors errors;
    RgbPicture decoded;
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
    png_set_read_fn(png, source, read);
    if (result.width > 0 && result.height > 0) limitReading(png, result.width, result.height);
    bool sizeWanted = false;
    try {
        sizeWanted = readRows(png, info, wanted, result, decoded, rows);
    } catch (...) {
        // No memory for the picture: libpng's own goes first.
        png_destroy_read_struct(&png, &info, nullptr);
        throw;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!sizeWanted) {
        result.status = Status::SizeRefused;
        return result;
    }
    picture = std::move(decoded);
    return result;
}

}  // namespace

PngReadResult decodePng(const std::uint8_t* bytes, std::size_t size, const SizeCheck& wanted,
                        RgbPicture& picture) {
    PngBytes source{bytes, size, 0};
    return decode(takeBytes, &source, bytes, size, wanted, picture);
}

PngReadResult readPngFile(const fs::path& file, const SizeCheck& wanted, RgbPicture& picture) {
    using Status = PngReadResult::Status;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) return {Status::Missing, {}, 0, 0};
    // A pipe or a device would hold the program up; only an ordinary file is opened.
    if (fs::is_directory(status)) return {Status::Unreadable, "it is a folder", 0, 0};
    if (!fs::is_regular_file(status)) return {Status::Unreadable, "not an ordinary file", 0, 0};
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"),
                                                             std::fclose);
    if (!in) return {Status::Unreadable, std::strerror(errno), 0, 0};
    // The signature and the header first, so that a large file of another kind or of a size
    // that is not wanted is not read further.
    std::uint8_t header[24] = {};
    const std::size_t got = std::fread(header, 1, sizeof header, in.get());
    if (std::ferror(in.get()) != 0) return {Status::Unreadable, std::strerror(errno), 0, 0};
    if (std::fseek(in.get(), 0, SEEK_SET) != 0)
        return {Status::Unreadable, std::strerror(errno), 0, 0};
    return decode(takeFromFile, in.get(), header, got, wanted, picture);
}

}  // namespace qd
