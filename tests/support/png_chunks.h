// PNG files made chunk by chunk, for tests that need one a writer would never make: a pixel
// beyond the palette, a missing or broken end, chunks that unpack to much.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

namespace qd::support {

inline void bigEndian32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

inline const std::string kPngSignature = "\x89PNG\r\n\x1a\n";

// A chunk with its length and check sum; a wrong sum when broken.
inline std::string pngChunk(const std::string& type, const std::string& data, bool broken = false) {
    std::string out;
    bigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    const auto sum = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    bigEndian32(out, broken ? sum ^ 1 : sum);
    return out;
}

inline std::string pngHeader(std::uint32_t width, std::uint32_t height, int depth, int colourType) {
    std::string data;
    bigEndian32(data, width);
    bigEndian32(data, height);
    data += static_cast<char>(depth);
    data += static_cast<char>(colourType);
    data += std::string(3, '\0');  // deflate, adaptive filters, not interlaced
    return pngChunk("IHDR", data);
}

inline std::string deflated(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()), 9);
    out.resize(size);
    return out;
}

// The pixel rows of an 8-bit picture of one byte a pixel, every pixel the value, unfiltered.
inline std::string pngRows(std::uint32_t width, std::uint32_t height, char value) {
    std::string raw;
    for (std::uint32_t y = 0; y < height; ++y) raw += '\0' + std::string(width, value);
    return pngChunk("IDAT", deflated(raw));
}

// A palette of the first colours count of a grey ramp.
inline std::string pngPalette(int count) {
    std::string data;
    for (int i = 0; i < count; ++i) data += std::string(3, static_cast<char>(i * 16));
    return pngChunk("PLTE", data);
}

inline std::string pngEnd() {
    return pngChunk("IEND", "");
}

}  // namespace qd::support
