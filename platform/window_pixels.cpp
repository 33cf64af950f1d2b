#include "platform/window_pixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if QD_X86_KERNELS
#include <immintrin.h>
#endif

namespace qd {

namespace {

// Two pixels a lookup: entry (a | b << 4) holds colour a's pixel in the low word and b's in the
// high one.
constexpr std::array<std::uint64_t, 256> kArgbPairs = [] {
    std::array<std::uint64_t, 256> pairs{};
    for (int i = 0; i < 256; ++i)
        pairs[static_cast<std::size_t>(i)] =
            kWindowPalette[static_cast<std::size_t>(i & 15)] |
            (std::uint64_t{kWindowPalette[static_cast<std::size_t>(i >> 4)]} << 32);
    return pairs;
}();

void coloursToArgbPortable(const std::uint8_t* colours, std::uint32_t* argb, int count) {
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        const std::uint64_t two = kArgbPairs[(colours[i] & 15u) | ((colours[i + 1] & 15u) << 4)];
        std::memcpy(argb + i, &two, 8);
    }
    for (; i < count; ++i) argb[i] = kWindowPalette[colours[i] & 15u];
}

#if QD_X86_KERNELS

// The pixels from argb to the first boundary of the output a multiple of bytes apart.
int pixelsToBoundary(const std::uint32_t* argb, int bytes) {
    const auto at =
        static_cast<int>(reinterpret_cast<std::uintptr_t>(argb) % static_cast<unsigned>(bytes));
    return (bytes - at) % bytes / 4;
}

// The 128-bit forms store sixteen bytes at a time at a 16-byte boundary of the output: the one,
// two or three pixels before it go first, the portable way. Gives how many they were.
inline int pixelsToAlignment(const std::uint8_t* colours, std::uint32_t* argb, int count) {
    const int head = std::min(count, pixelsToBoundary(argb, 16));
    coloursToArgbPortable(colours, argb, head);
    return head;
}

// Sixteen pixels' blue, green and red bytes interleaved with alpha in blue, green, red, alpha
// order, which is 0xAARRGGBB in memory, stored at a 16-byte boundary.
QD_TARGET_SSE2 inline void storeArgb(std::uint32_t* argb, __m128i b, __m128i g, __m128i r) {
    const __m128i alpha = _mm_set1_epi8(-1);
    const __m128i bgLow = _mm_unpacklo_epi8(b, g);
    const __m128i bgHigh = _mm_unpackhi_epi8(b, g);
    const __m128i raLow = _mm_unpacklo_epi8(r, alpha);
    const __m128i raHigh = _mm_unpackhi_epi8(r, alpha);
    auto* out = reinterpret_cast<__m128i*>(argb);
    _mm_store_si128(out, _mm_unpacklo_epi16(bgLow, raLow));
    _mm_store_si128(out + 1, _mm_unpackhi_epi16(bgLow, raLow));
    _mm_store_si128(out + 2, _mm_unpacklo_epi16(bgHigh, raHigh));
    _mm_store_si128(out + 3, _mm_unpackhi_epi16(bgHigh, raHigh));
}

// Sixteen pixels a step with SSE2, which has no byte lookup: each channel from the colour's bits
// (0xAA for its own bit, 0x55 more for the intensity bit; brown's green is 0x55, not 0xAA), the
// bits taken from the top of each byte by comparing it as a signed number with 0.
QD_TARGET_SSE2 void coloursToArgbSse2(const std::uint8_t* colours, std::uint32_t* argb, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bright = _mm_set1_epi8(0x55);
    const __m128i own = _mm_set1_epi8(static_cast<char>(0xAA));
    const __m128i low = _mm_set1_epi8(15);
    const __m128i brown = _mm_set1_epi8(6);
    int i = pixelsToAlignment(colours, argb, count);
    for (; i + 16 <= count; i += 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + i));
        // Bit n of each byte shifted to its top (the bits shifted in from the byte below lie
        // lower).
        const auto bit = [&](int n) {
            return _mm_cmpgt_epi8(zero, _mm_sll_epi16(c, _mm_cvtsi32_si128(7 - n)));
        };
        const __m128i intensity = _mm_and_si128(bit(3), bright);
        const __m128i b = _mm_or_si128(_mm_and_si128(bit(0), own), intensity);
        const __m128i g = _mm_xor_si128(_mm_or_si128(_mm_and_si128(bit(1), own), intensity),
                                        _mm_cmpeq_epi8(_mm_and_si128(c, low), brown));
        const __m128i r = _mm_or_si128(_mm_and_si128(bit(2), own), intensity);
        storeArgb(argb + i, b, g, r);
    }
    coloursToArgbPortable(colours + i, argb + i, count - i);
}

// Each channel's byte of the sixteen colours, for a byte lookup: blue, green, red.
constexpr std::array<std::array<std::uint8_t, 16>, 3> kChannelBytes = [] {
    std::array<std::array<std::uint8_t, 16>, 3> bytes{};
    for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t c = 0; c < 16; ++c)
            bytes[k][c] = static_cast<std::uint8_t>(kWindowPalette[c] >> (8 * k));
    return bytes;
}();

// As the SSE2 form, with each channel looked up by a byte shuffle.
QD_TARGET_SSSE3 void coloursToArgbSsse3(const std::uint8_t* colours, std::uint32_t* argb,
                                        int count) {
    const auto table = [](std::size_t k) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kChannelBytes[k].data()));
    };
    const __m128i blue = table(0);
    const __m128i green = table(1);
    const __m128i red = table(2);
    const __m128i low = _mm_set1_epi8(15);
    int i = pixelsToAlignment(colours, argb, count);
    for (; i + 16 <= count; i += 16) {
        const __m128i c =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + i)), low);
        const __m128i b = _mm_shuffle_epi8(blue, c);
        const __m128i g = _mm_shuffle_epi8(green, c);
        const __m128i r = _mm_shuffle_epi8(red, c);
        storeArgb(argb + i, b, g, r);
    }
    coloursToArgbPortable(colours + i, argb + i, count - i);
}

// One byte of each colour's pixel (shift 0 blue, 8 green, 16 red), in both halves of a register.
constexpr std::array<std::int8_t, 32> channel(int shift) {
    std::array<std::int8_t, 32> bytes{};
    for (int i = 0; i < 32; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(
            (kWindowPalette[static_cast<std::size_t>(i % 16)] >> shift) & 0xFF);
    return bytes;
}
constexpr auto kBlue = channel(0);
constexpr auto kGreen = channel(8);
constexpr auto kRed = channel(16);

// Thirty-two pixels a step: each channel looked up by byte shuffles, then interleaved into
// blue, green, red, alpha order, which is 0xAARRGGBB in memory. The interleaving works within
// each half of the register, so the colours are first set out as
// [0-3, 8-11, 16-19, 24-27 | 4-7, 12-15, 20-23, 28-31], which makes the four results come out
// as pixels 0-7, 8-15, 16-23 and 24-31. The stores are what limits it (the frame is four times
// the bytes of the screen), so the pixels up to the first 64-byte boundary of the output go first
// and every store after them lies within one cache line.
__attribute__((target("avx2"))) void coloursToArgbAvx2(const std::uint8_t* colours,
                                                       std::uint32_t* argb, int count) {
    const __m256i blue = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kBlue.data()));
    const __m256i green = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kGreen.data()));
    const __m256i red = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kRed.data()));
    const __m256i alpha = _mm256_set1_epi8(-1);
    const __m256i low = _mm256_set1_epi8(15);
    const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    int i = std::min(count, pixelsToBoundary(argb, 64));
    coloursToArgbPortable(colours, argb, i);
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

// Sixteen pixels a lookup: each colour widened to a word picks its pixel from the sixteen in one
// register (the lookup reads only the index's low four bits); the last step of a run is masked
// to the pixels left.
QD_TARGET_AVX512 inline __m512i sixteen(__m512i palette, const std::uint8_t* colours) {
    // (The forms with an all-ones mask leave nothing undefined.)
    return _mm512_maskz_permutexvar_epi32(
        0xFFFF,
        _mm512_maskz_cvtepu8_epi32(0xFFFF,
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours))),
        palette);
}

// Up to sixteen pixels, masked to the first n.
QD_TARGET_AVX512 inline void someArgb(__m512i palette, const std::uint8_t* colours,
                                      std::uint32_t* argb, int n) {
    const auto mask = static_cast<__mmask16>((1u << n) - 1);
    _mm512_mask_storeu_epi32(
        argb, mask,
        _mm512_maskz_permutexvar_epi32(
            mask, _mm512_maskz_cvtepu8_epi32(mask, _mm_maskz_loadu_epi8(mask, colours)), palette));
}

QD_TARGET_AVX512 void coloursToArgbAvx512(const std::uint8_t* colours, std::uint32_t* argb,
                                          int count) {
    const __m512i palette = _mm512_loadu_si512(kWindowPalette.data());
    // The pixels up to the first 64-byte boundary of the output first, so that no store of the
    // rest straddles two cache lines.
    const int head = std::min(count, pixelsToBoundary(argb, 64));
    if (head > 0) someArgb(palette, colours, argb, head);
    int i = head;
    for (; i + 64 <= count; i += 64) {
        _mm512_storeu_si512(argb + i, sixteen(palette, colours + i));
        _mm512_storeu_si512(argb + i + 16, sixteen(palette, colours + i + 16));
        _mm512_storeu_si512(argb + i + 32, sixteen(palette, colours + i + 32));
        _mm512_storeu_si512(argb + i + 48, sixteen(palette, colours + i + 48));
    }
    for (; i + 16 <= count; i += 16) _mm512_storeu_si512(argb + i, sixteen(palette, colours + i));
    if (i < count) someArgb(palette, colours + i, argb + i, count - i);
}

#endif  // QD_X86_KERNELS

}  // namespace

void coloursToArgb(const std::uint8_t* colours, std::uint32_t* argb, int count, Simd given) {
    const Simd simd = withoutGfni(given);
#if QD_X86_KERNELS
    if (simd == Simd::Avx512 && simdAvailable(Simd::Avx512)) {
        coloursToArgbAvx512(colours, argb, count);
        return;
    }
    if (simd == Simd::Avx2 && simdAvailable(Simd::Avx2)) {
        coloursToArgbAvx2(colours, argb, count);
        return;
    }
    if (simd == Simd::Ssse3 && simdAvailable(Simd::Ssse3)) {
        coloursToArgbSsse3(colours, argb, count);
        return;
    }
    if (simd == Simd::Sse2 && simdAvailable(Simd::Sse2)) {
        coloursToArgbSse2(colours, argb, count);
        return;
    }
#else
    (void)simd;
#endif
    coloursToArgbPortable(colours, argb, count);
}

}  // namespace qd
