#include "platform/sdl/frame_layout.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

#if QD_X86_KERNELS
#include <immintrin.h>
#endif

namespace qd {

namespace {

constexpr std::array<std::uint32_t, 16> kArgb = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// Two pixels a lookup: entry (a | b << 4) holds colour a's pixel in the low word and b's in the
// high one.
constexpr std::array<std::uint64_t, 256> kArgbPairs = [] {
    std::array<std::uint64_t, 256> pairs{};
    for (int i = 0; i < 256; ++i)
        pairs[static_cast<std::size_t>(i)] =
            kArgb[static_cast<std::size_t>(i & 15)] |
            (std::uint64_t{kArgb[static_cast<std::size_t>(i >> 4)]} << 32);
    return pairs;
}();

void coloursToArgbPortable(const std::uint8_t* colours, std::uint32_t* argb, int count) {
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        const std::uint64_t two = kArgbPairs[(colours[i] & 15u) | ((colours[i + 1] & 15u) << 4)];
        std::memcpy(argb + i, &two, 8);
    }
    for (; i < count; ++i) argb[i] = kArgb[colours[i] & 15u];
}

#if QD_X86_KERNELS

// One byte of each colour's pixel (shift 0 blue, 8 green, 16 red), in both halves of a register.
constexpr std::array<std::int8_t, 32> channel(int shift) {
    std::array<std::int8_t, 32> bytes{};
    for (int i = 0; i < 32; ++i)
        bytes[static_cast<std::size_t>(i)] =
            static_cast<std::int8_t>((kArgb[static_cast<std::size_t>(i % 16)] >> shift) & 0xFF);
    return bytes;
}
constexpr auto kBlue = channel(0);
constexpr auto kGreen = channel(8);
constexpr auto kRed = channel(16);

// Thirty-two pixels a step: each channel looked up by byte shuffles, then interleaved into
// blue, green, red, alpha order, which is 0xAARRGGBB in memory. The interleaving works within
// each half of the register, so the colours are first set out as
// [0-3, 8-11, 16-19, 24-27 | 4-7, 12-15, 20-23, 28-31], which makes the four results come out
// as pixels 0-7, 8-15, 16-23 and 24-31.
__attribute__((target("avx2"))) void coloursToArgbAvx2(const std::uint8_t* colours,
                                                       std::uint32_t* argb, int count) {
    const __m256i blue = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kBlue.data()));
    const __m256i green = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kGreen.data()));
    const __m256i red = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kRed.data()));
    const __m256i alpha = _mm256_set1_epi8(-1);
    const __m256i low = _mm256_set1_epi8(15);
    const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i c = _mm256_permutevar8x32_epi32(
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + i)),
                             low),
            order);
        const __m256i b = _mm256_shuffle_epi8(blue, c);
        const __m256i g = _mm256_shuffle_epi8(green, c);
        const __m256i r = _mm256_shuffle_epi8(red, c);
        const __m256i bgLow = _mm256_unpacklo_epi8(b, g);
        const __m256i bgHigh = _mm256_unpackhi_epi8(b, g);
        const __m256i raLow = _mm256_unpacklo_epi8(r, alpha);
        const __m256i raHigh = _mm256_unpackhi_epi8(r, alpha);
        auto* out = reinterpret_cast<__m256i*>(argb + i);
        _mm256_storeu_si256(out, _mm256_unpacklo_epi16(bgLow, raLow));
        _mm256_storeu_si256(out + 1, _mm256_unpackhi_epi16(bgLow, raLow));
        _mm256_storeu_si256(out + 2, _mm256_unpacklo_epi16(bgHigh, raHigh));
        _mm256_storeu_si256(out + 3, _mm256_unpackhi_epi16(bgHigh, raHigh));
    }
    coloursToArgbPortable(colours + i, argb + i, count - i);
}

#endif  // QD_X86_KERNELS

}  // namespace

const std::array<std::uint32_t, 16> kEgaPalette = kArgb;

void coloursToArgb(const std::uint8_t* colours, std::uint32_t* argb, int count, Simd simd) {
#if QD_X86_KERNELS
    if (simd == Simd::Avx2 && simdAvailable(Simd::Avx2)) {
        coloursToArgbAvx2(colours, argb, count);
        return;
    }
#else
    (void)simd;
#endif
    coloursToArgbPortable(colours, argb, count);
}

PictureRect letterbox(int width, int height) {
    PictureRect r;
    if (width <= 0 || height <= 0) return r;
    // Compare width / height with 4 / 3 in whole numbers; round the other side to nearest.
    if (static_cast<long long>(width) * 3 <= static_cast<long long>(height) * 4) {
        r.width = width;
        r.height = std::min(height, static_cast<int>((static_cast<long long>(width) * 3 + 2) / 4));
    } else {
        r.height = height;
        r.width = std::min(width, static_cast<int>((static_cast<long long>(height) * 4 + 1) / 3));
    }
    r.x = (width - r.width) / 2;
    r.y = (height - r.height) / 2;
    return r;
}

std::optional<PlanePoint> planePointAt(const PictureRect& picture, int x, int y) {
    const long long px = x - picture.x;
    const long long py = y - picture.y;
    if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) return std::nullopt;
    return PlanePoint{static_cast<int>(px * kFrameWidth / picture.width),
                      static_cast<int>(py * kFrameHeight / picture.height)};
}

}  // namespace qd
