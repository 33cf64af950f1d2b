#include "screen/plane_strips.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "screen/bit_spread.h"

#if QD_X86_KERNELS
#include <immintrin.h>
#endif

namespace qd {

namespace {

constexpr std::uint64_t kLowBits = 0x0101010101010101ULL;

// Gathers bit k of eight pixels (byte 0 leftmost) into one byte, leftmost pixel in bit 7.
inline std::uint8_t gatherPlane(std::uint64_t pixels, int k) {
    return static_cast<std::uint8_t>((((pixels >> k) & kLowBits) * 0x8040201008040201ULL) >> 56);
}

// The pixels of a group of fewer than eight at the end of a row, as the low bytes of a word (the
// rest 0), and back: only the block's own pixels are read and written.
inline std::uint64_t loadPartial(const std::uint8_t* at, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= std::uint64_t{at[i]} << (8 * i);
    return v;
}

inline void storePartial(std::uint8_t* at, int n, std::uint64_t v) {
    for (int i = 0; i < n; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Packs strip bytes from..strip-1 of every row, eight pixels at a time.
void packRowsFrom(const std::uint8_t* pixels, std::ptrdiff_t stride, int width, int height,
                  int from, std::uint8_t* out) {
    const int strip = (width + 7) / 8;
    const int whole = width / 8;  // groups of eight pixels that lie wholly inside the block
    for (int row = 0; row < height; ++row, pixels += stride, out += 4 * strip) {
        for (int j = from; j < strip; ++j) {
            std::uint64_t group;
            if (j < whole) {
                std::memcpy(&group, pixels + 8 * j, 8);
            } else {
                // Pixels beyond the block's width count as 0, so their bits are 0.
                group = loadPartial(pixels + 8 * j, width - 8 * j);
            }
            for (int k = 0; k < 4; ++k) out[k * strip + j] = gatherPlane(group, k);
        }
    }
}

template <RasterOp op>
inline std::uint64_t combine(std::uint64_t s, std::uint64_t p) {
    if constexpr (op == RasterOp::Or) return s | p;
    if constexpr (op == RasterOp::And) return s & p;
    if constexpr (op == RasterOp::InvertCopy) return p ^ 0x0F0F0F0F0F0F0F0FULL;
    if constexpr (op == RasterOp::Copy) return p;
    if constexpr (op == RasterOp::Xor) return s ^ p;
    return p;
}

// Unpacks strip bytes from..strip-1 of every row eight pixels at a time and combines them with
// the pixels beneath (over: with the colour instead); only the block's own pixels are touched.
template <RasterOp op, bool over>
void unpackRowsFrom(const std::uint8_t* in, int width, int height, int from, std::uint8_t* pixels,
                    std::ptrdiff_t stride, std::uint8_t colour) {
    const std::uint64_t beneath = kLowBits * colour;
    const int strip = (width + 7) / 8;
    const int whole = width / 8;
    for (int row = 0; row < height; ++row, in += 4 * strip, pixels += stride) {
        for (int j = from; j < strip; ++j) {
            const std::uint64_t p = kSpread[in[j]] | (kSpread[in[strip + j]] << 1) |
                                    (kSpread[in[2 * strip + j]] << 2) |
                                    (kSpread[in[3 * strip + j]] << 3);
            std::uint8_t* dst = pixels + 8 * j;
            if (j < whole) {
                std::uint64_t s = beneath;
                if constexpr (!over) std::memcpy(&s, dst, 8);
                const std::uint64_t result = combine<op>(s, p);
                std::memcpy(dst, &result, 8);
            } else {
                const int n = width - 8 * j;
                storePartial(dst, n, combine<op>(over ? beneath : loadPartial(dst, n), p));
            }
        }
    }
}

#if QD_X86_KERNELS

// The SSE2 forms take 128 pixels a step (sixteen bytes of each plane strip): the steps that lie
// wholly inside the block; the portable loop does the rest of each row. Pixels and plane bytes
// are turned into each other by moving whole bytes with unpacks and bits within each 64-bit word
// with exchanges, two pixels to a byte (one in each half) so that every bit moved is data.
constexpr int kSse2Group = 128;

// Exchanges the bits of each 64-bit word that mask selects with those shift places above them.
template <int shift>
QD_TARGET_SSE2 inline __m128i exchangeBits(__m128i x, __m128i mask) {
    const __m128i t = _mm_and_si128(_mm_xor_si128(x, _mm_srli_epi64(x, shift)), mask);
    return _mm_xor_si128(_mm_xor_si128(x, t), _mm_slli_epi64(t, shift));
}

// In the comments below a byte's place is named by the bits of the pixel number p (p6..p0 for
// 128 pixels) and of the plane k that select it, highest first, and ~ marks a bit that counts
// down. A plane byte holds pixels ~p2 ~p1 ~p0 (the leftmost in bit 7).
QD_TARGET_SSE2 void packRowsSse2(const std::uint8_t* pixels, std::ptrdiff_t stride, int width,
                                 int height, std::uint8_t* out) {
    const int strip = (width + 7) / 8;
    const int groups = width / kSse2Group;
    // The bits of each word that trade places with those 34 (p1 with k1) and 17 (p0 with k0)
    // places above them.
    const __m128i withK1 = _mm_set1_epi64x(0x0000000033333333LL);
    const __m128i withK0 = _mm_set1_epi64x(0x0000555500005555LL);
    for (int row = 0; row < height; ++row, pixels += stride, out += 4 * strip) {
        for (int g = 0; g < groups; ++g) {
            const std::uint8_t* src = pixels + kSse2Group * g;
            // Register r = p6 p5 p4 holds bytes p3 p2 p1 p0. Interleaved in pairs: bytes
            // p3 | p2 p1 p0 p4, then the words of p2 = 0 put in the top half of the bytes of
            // p2 = 1: register p6 p5, bytes p3 | p1 p0 p4, bits ~p2 k1 k0. Then p1 with k1 and p0
            // with k0, both counting down: bytes p3 | ~k1 ~k0 p4, bits ~p2 ~p1 ~p0.
            const auto merged = [&](const std::uint8_t* at) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
                const __m128i lo = _mm_unpacklo_epi8(a, b);
                const __m128i hi = _mm_unpackhi_epi8(a, b);
                const __m128i x = _mm_or_si128(_mm_slli_epi16(_mm_unpacklo_epi64(lo, hi), 4),
                                               _mm_unpackhi_epi64(lo, hi));
                return exchangeBits<17>(exchangeBits<34>(x, withK1), withK0);
            };
            const __m128i m0 = merged(src);
            const __m128i m1 = merged(src + 32);
            const __m128i m2 = merged(src + 64);
            const __m128i m3 = merged(src + 96);
            // Bytes p3 ~k1 ~k0 p4 of registers p6 p5 to bytes p6 p5 p4 p3 of registers ~k1 ~k0.
            const __m128i c00 = _mm_unpacklo_epi16(m0, m2);  // ~k1 ~k0 p6 p4, p3 = 0, p5 = 0
            const __m128i c01 = _mm_unpacklo_epi16(m1, m3);
            const __m128i c10 = _mm_unpackhi_epi16(m0, m2);
            const __m128i c11 = _mm_unpackhi_epi16(m1, m3);
            const __m128i d00 = _mm_unpacklo_epi16(c00, c01);  // ~k0 p6 p5 p4, ~k1 = 0, p3 = 0
            const __m128i d01 = _mm_unpacklo_epi16(c10, c11);
            const __m128i d10 = _mm_unpackhi_epi16(c00, c01);
            const __m128i d11 = _mm_unpackhi_epi16(c10, c11);
            std::uint8_t* o = out + 16 * g;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 3 * strip),
                             _mm_unpacklo_epi8(d00, d01));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 2 * strip),
                             _mm_unpackhi_epi8(d00, d01));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + strip), _mm_unpacklo_epi8(d10, d11));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpackhi_epi8(d10, d11));
        }
    }
}

template <RasterOp op>
QD_TARGET_SSE2 inline __m128i combineSse2(__m128i s, __m128i p) {
    if constexpr (op == RasterOp::Or) return _mm_or_si128(s, p);
    if constexpr (op == RasterOp::And) return _mm_and_si128(s, p);
    if constexpr (op == RasterOp::InvertCopy) return _mm_xor_si128(p, _mm_set1_epi8(15));
    if constexpr (op == RasterOp::Copy) return p;
    if constexpr (op == RasterOp::Xor) return _mm_xor_si128(s, p);
    return p;
}

template <RasterOp op, bool over>
QD_TARGET_SSE2 inline void combineSixteen(std::uint8_t* at, __m128i p, __m128i beneath) {
    auto* to = reinterpret_cast<__m128i*>(at);
    if constexpr (op == RasterOp::Copy || op == RasterOp::InvertCopy) {
        _mm_storeu_si128(to, combineSse2<op>(p, p));
    } else if constexpr (over) {
        _mm_storeu_si128(to, combineSse2<op>(beneath, p));
    } else {
        _mm_storeu_si128(to, combineSse2<op>(_mm_loadu_si128(to), p));
    }
}

// The steps of packRowsSse2 the other way round (names as there).
template <RasterOp op, bool over>
QD_TARGET_SSE2 void unpackRowsSse2(const std::uint8_t* in, int width, int height,
                                   std::uint8_t* pixels, std::ptrdiff_t stride,
                                   std::uint8_t colour) {
    const __m128i beneath = _mm_set1_epi8(static_cast<char>(colour));
    const int strip = (width + 7) / 8;
    const int groups = width / kSse2Group;
    // The bits of each word that trade places with those 18 (k1 with p1) and 9 (k0 with p0)
    // places above them.
    const __m128i withP1 = _mm_set1_epi64x(0x0000333300003333LL);
    const __m128i withP0 = _mm_set1_epi64x(0x0055005500550055LL);
    const __m128i nibble = _mm_set1_epi8(15);
    for (int row = 0; row < height; ++row, in += 4 * strip, pixels += stride) {
        for (int g = 0; g < groups; ++g) {
            const std::uint8_t* b = in + 16 * g;
            const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
            const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + strip));
            const __m128i p2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * strip));
            const __m128i p3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 3 * strip));
            // Bytes p6 p5 p4 p3 of registers k to bytes p4 p3 ~k1 ~k0 of registers p6 p5.
            const __m128i f00 = _mm_unpacklo_epi8(p3, p2);  // p5 p4 p3 ~k0, p6 = 0, ~k1 = 0
            const __m128i f01 = _mm_unpacklo_epi8(p1, p0);
            const __m128i f10 = _mm_unpackhi_epi8(p3, p2);
            const __m128i f11 = _mm_unpackhi_epi8(p1, p0);
            std::uint8_t* dst = pixels + kSse2Group * g;
            // ~k1 with ~p1, ~k0 with ~p0, both counting down: bytes p4 | p3 p1 p0, bits
            // ~p2 k1 k0; the two halves of each byte are the pixels of p2 = 0 and 1.
            const auto put = [&](__m128i m, std::uint8_t* at) {
                const __m128i x = exchangeBits<9>(exchangeBits<18>(m, withP1), withP0);
                const __m128i first = _mm_and_si128(_mm_srli_epi16(x, 4), nibble);
                const __m128i last = _mm_and_si128(x, nibble);
                combineSixteen<op, over>(at, _mm_unpacklo_epi32(first, last), beneath);
                combineSixteen<op, over>(at + 16, _mm_unpackhi_epi32(first, last), beneath);
            };
            put(_mm_unpacklo_epi16(f00, f01), dst);
            put(_mm_unpackhi_epi16(f00, f01), dst + 32);
            put(_mm_unpacklo_epi16(f10, f11), dst + 64);
            put(_mm_unpackhi_epi16(f10, f11), dst + 96);
        }
    }
}

// The wide forms take 32 pixels a step: the groups of 32 that lie wholly inside the block; the
// portable loop does the rest of each row.
constexpr int kWideGroup = 32;

inline void store32(std::uint8_t* out, int bits) {
    std::memcpy(out, &bits, 4);
}

inline std::uint32_t load32(const std::uint8_t* in) {
    std::uint32_t v;
    std::memcpy(&v, in, 4);
    return v;
}

// Packs every row's groups of 32 from group first on.
__attribute__((target("avx2"))) void packRowsAvx2(const std::uint8_t* pixels, std::ptrdiff_t stride,
                                                  int width, int height, int first,
                                                  std::uint8_t* out) {
    const int strip = (width + 7) / 8;
    const int groups = width / kWideGroup;
    // Each run of eight pixels reversed, so that the mask of top bits has the leftmost pixel of
    // every byte in its bit 7.
    const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,
                                             7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* src = pixels + row * stride;
        for (int g = first; g < groups; ++g) {
            const __m256i p = _mm256_shuffle_epi8(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + kWideGroup * g)),
                reverse);
            // Bit k of every pixel moved to the top of its byte (a colour has four bits, so the
            // bits shifted in from the neighbouring byte never reach the top).
            std::uint8_t* o = out + 4 * g;
            store32(o, _mm256_movemask_epi8(_mm256_slli_epi16(p, 7)));
            store32(o + strip, _mm256_movemask_epi8(_mm256_slli_epi16(p, 6)));
            store32(o + 2 * strip, _mm256_movemask_epi8(_mm256_slli_epi16(p, 5)));
            store32(o + 3 * strip, _mm256_movemask_epi8(_mm256_slli_epi16(p, 4)));
        }
        out += 4 * strip;
    }
}

template <RasterOp op>
__attribute__((target("avx2"))) inline __m256i combineAvx2(__m256i s, __m256i p) {
    if constexpr (op == RasterOp::Or) return _mm256_or_si256(s, p);
    if constexpr (op == RasterOp::And) return _mm256_and_si256(s, p);
    if constexpr (op == RasterOp::InvertCopy) return _mm256_xor_si256(p, _mm256_set1_epi8(15));
    if constexpr (op == RasterOp::Copy) return p;
    if constexpr (op == RasterOp::Xor) return _mm256_xor_si256(s, p);
    return p;
}

// Combines 32 pixels with those beneath them (over: with the colour) and stores them.
template <RasterOp op, bool over>
__attribute__((target("avx2"))) inline void combineInto(std::uint8_t* at, __m256i p,
                                                        __m256i beneath) {
    auto* to = reinterpret_cast<__m256i*>(at);
    if constexpr (op == RasterOp::Copy || op == RasterOp::InvertCopy) {
        _mm256_storeu_si256(to, combineAvx2<op>(p, p));
    } else if constexpr (over) {
        _mm256_storeu_si256(to, combineAvx2<op>(beneath, p));
    } else {
        _mm256_storeu_si256(to, combineAvx2<op>(_mm256_loadu_si256(to), p));
    }
}

// Byte i all ones when bit k of pixel i is set, for 32 pixels: planeBytes holds the strip
// bytes of plane k in both halves, pixel i takes byte i / 8 of them (each half holds 16 pixels,
// so pick names the byte within the half) and bit 7 - i % 8 of it.
__attribute__((target("avx2"))) inline __m256i planeBits(__m256i planeBytes, __m256i pick,
                                                         __m256i bit) {
    return _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(planeBytes, pick), bit), bit);
}

// Sixteen strip bytes in both halves of a register.
__attribute__((target("avx2"))) inline __m256i broad(const std::uint8_t* at) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}

// The colours of 32 pixels from the four planes' bits.
__attribute__((target("avx2"))) inline __m256i coloursOf(__m256i plane0, __m256i plane1,
                                                         __m256i plane2, __m256i plane3) {
    return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(plane0, _mm256_set1_epi8(1)),
                                           _mm256_and_si256(plane1, _mm256_set1_epi8(2))),
                           _mm256_or_si256(_mm256_and_si256(plane2, _mm256_set1_epi8(4)),
                                           _mm256_and_si256(plane3, _mm256_set1_epi8(8))));
}

template <RasterOp op, bool over>
__attribute__((target("avx2"))) void unpackGroupsAvx2(const std::uint8_t* in, int width, int height,
                                                      int first, std::uint8_t* pixels,
                                                      std::ptrdiff_t stride, std::uint8_t colour) {
    const __m256i beneath = _mm256_set1_epi8(static_cast<char>(colour));
    const int strip = (width + 7) / 8;
    const int groups = width / kWideGroup;
    // Groups whose planes can be read 16 bytes at a time without passing the end of a strip; the
    // last few gather their four bytes one plane at a time.
    const int broadGroups = strip < 16 ? 0 : std::min((strip - 16) / 4 + 1, groups);
    const __m256i pick = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2,
                                          2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
    const __m256i four = _mm256_set1_epi8(4);
    const __m256i pick1 = _mm256_add_epi8(pick, four);
    const __m256i pick2 = _mm256_add_epi8(pick1, four);
    const __m256i pick3 = _mm256_add_epi8(pick2, four);
    const __m256i bit =
        _mm256_setr_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32,
                         16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    for (int row = 0; row < height; ++row) {
        std::uint8_t* dst = pixels + row * stride;
        for (int g = first; g < groups; ++g) {
            const std::uint8_t* b = in + 4 * g;
            __m256i p;
            if (g < broadGroups) {
                p = coloursOf(planeBits(broad(b), pick, bit),
                              planeBits(broad(b + strip), pick, bit),
                              planeBits(broad(b + 2 * strip), pick, bit),
                              planeBits(broad(b + 3 * strip), pick, bit));
            } else {
                const __m256i planes = _mm256_broadcastsi128_si256(
                    _mm_setr_epi32(static_cast<int>(load32(b)), static_cast<int>(load32(b + strip)),
                                   static_cast<int>(load32(b + 2 * strip)),
                                   static_cast<int>(load32(b + 3 * strip))));
                p = coloursOf(planeBits(planes, pick, bit), planeBits(planes, pick1, bit),
                              planeBits(planes, pick2, bit), planeBits(planes, pick3, bit));
            }
            combineInto<op, over>(dst + kWideGroup * g, p, beneath);
        }
        in += 4 * strip;
    }
}

// The units of 128 pixels, sixteen bytes of each plane strip: the AVX2 forms take two a step, one
// in each half of the registers, so that no instruction has to move bytes between the halves but
// the one that puts each 32 pixels together. Units lie wholly inside the block; the groups of 32
// and the portable loop do the rest of each row.
constexpr int kAvx2Unit = 128;

// Walks a block's units two at a time: side by side along each row, and where a row has an odd
// number the last of one row with the last of the next; the very last may go alone. Step does a
// pair: sideBySide(row, unit) units unit and unit + 1 of a row, apart(row0, row1, unit, both) the
// last units of two rows (both false: of row0 alone). Its loops let a whole screen go faster than
// a pair at a time from an iterator; it has no target of its own, so that it is inlined into each
// form and the form's steps into it.
template <class Step>
__attribute__((always_inline)) inline void walkUnitPairs(int units, int height, Step& step) {
    int waiting = -1;  // a row whose last unit waits for the next row's
    for (int row = 0; row < height; ++row) {
        int unit = 0;
        for (; unit + 2 <= units; unit += 2) step.sideBySide(row, unit);
        if (unit == units) continue;
        if (waiting < 0) {
            waiting = row;
            continue;
        }
        step.apart(waiting, row, unit, true);
        waiting = -1;
    }
    if (waiting >= 0) step.apart(waiting, waiting, units - 1, false);
}

// Exchanges a bit of the bit number with the register: low's bits at the positions of mask moved
// up by shift take the place of high's bits at the positions of mask, and high's bits there move
// down into low.
template <int shift>
__attribute__((target("avx2"))) inline void exchangeBits(__m256i& low, __m256i& high,
                                                         __m256i mask) {
    const __m256i t = _mm256_and_si256(_mm256_xor_si256(_mm256_srli_epi16(low, shift), high), mask);
    high = _mm256_xor_si256(high, t);
    low = _mm256_xor_si256(low, _mm256_slli_epi16(t, shift));
}

// The two exchanges that turn four registers of plane bytes (q[k] plane k, pixel i of each eight
// in bit 7 - i) into four of pixel pairs: afterwards byte j of q[c] holds the four plane bits of
// pixel 7 - c of group j in its low half and those of pixel 3 - c in its high half.
__attribute__((target("avx2"))) inline void transposePlanes(__m256i& q0, __m256i& q1, __m256i& q2,
                                                            __m256i& q3) {
    const __m256i odd = _mm256_set1_epi8(0x55);
    const __m256i pairs = _mm256_set1_epi8(0x33);
    exchangeBits<1>(q0, q1, odd);
    exchangeBits<1>(q2, q3, odd);
    exchangeBits<2>(q0, q2, pairs);
    exchangeBits<2>(q1, q3, pairs);
}

// Sixteen bytes at each of two places, in the two halves of a register.
__attribute__((target("avx2"))) inline __m256i loadHalves(const std::uint8_t* low,
                                                          const std::uint8_t* high) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// Puts 32 pixels of each of two units from the pairs of their groups 4i to 4i + 3: word j of each
// half of d holds group j's pairs, pixels 0 and 4 first, then 1 and 5, 2 and 6, 3 and 7.
template <RasterOp op, bool over>
__attribute__((target("avx2"))) inline void putPairs(__m256i d, std::uint8_t* dst0,
                                                     std::uint8_t* dst1, bool both,
                                                     __m256i beneath) {
    const __m256i lowNibble = _mm256_set1_epi8(0x0F);
    // Groups 4i and 4i + 1 of both units in the low half, 4i + 2 and 4i + 3 in the high.
    const __m256i w = _mm256_permute4x64_epi64(d, 0xD8);
    const __m256i first = _mm256_and_si256(_mm256_srli_epi16(w, 4), lowNibble);
    const __m256i last = _mm256_and_si256(w, lowNibble);
    combineInto<op, over>(dst0, _mm256_unpacklo_epi32(first, last), beneath);
    if (both) combineInto<op, over>(dst1, _mm256_unpackhi_epi32(first, last), beneath);
}

// The plane bytes of two units, in0 and in1 their first bytes, plane k in qk.
__attribute__((target("avx2"))) inline void loadUnits(const std::uint8_t* in0,
                                                      const std::uint8_t* in1, int strip,
                                                      __m256i& q0, __m256i& q1, __m256i& q2,
                                                      __m256i& q3) {
    if (in1 == in0 + 16) {
        // Side by side in a row: one read a plane.
        q0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in0));
        q1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in0 + strip));
        q2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in0 + 2 * strip));
        q3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in0 + 3 * strip));
        return;
    }
    q0 = loadHalves(in0, in1);
    q1 = loadHalves(in0 + strip, in1 + strip);
    q2 = loadHalves(in0 + 2 * strip, in1 + 2 * strip);
    q3 = loadHalves(in0 + 3 * strip, in1 + 3 * strip);
}

// Puts two units from their plane bytes onto the pixels at dst0 and, when both, dst1.
template <RasterOp op, bool over>
__attribute__((target("avx2"))) inline void putUnits(__m256i q0, __m256i q1, __m256i q2, __m256i q3,
                                                     std::uint8_t* dst0, std::uint8_t* dst1,
                                                     bool both, __m256i beneath) {
    transposePlanes(q0, q1, q2, q3);
    // The pairs of each group side by side, from q3 (pixels 0 and 4) down to q0 (3 and 7).
    const __m256i x0 = _mm256_unpacklo_epi8(q3, q2);
    const __m256i x1 = _mm256_unpackhi_epi8(q3, q2);
    const __m256i y0 = _mm256_unpacklo_epi8(q1, q0);
    const __m256i y1 = _mm256_unpackhi_epi8(q1, q0);
    putPairs<op, over>(_mm256_unpacklo_epi16(x0, y0), dst0, dst1, both, beneath);
    putPairs<op, over>(_mm256_unpackhi_epi16(x0, y0), dst0 + 32, dst1 + 32, both, beneath);
    putPairs<op, over>(_mm256_unpacklo_epi16(x1, y1), dst0 + 64, dst1 + 64, both, beneath);
    putPairs<op, over>(_mm256_unpackhi_epi16(x1, y1), dst0 + 96, dst1 + 96, both, beneath);
}

// Where a put's units are: their plane bytes and their pixels; and the colour a put over a colour
// puts them over.
struct PutUnitPlaces {
    const std::uint8_t* in;
    std::uint8_t* pixels;
    std::ptrdiff_t stride;
    int strip;
    __m256i beneath;

    const std::uint8_t* from(int row, int unit) const { return in + row * 4 * strip + 16 * unit; }
    std::uint8_t* to(int row, int unit) const { return pixels + row * stride + kAvx2Unit * unit; }
};

template <RasterOp op, bool over>
struct PutStepAvx2 : PutUnitPlaces {
    __attribute__((target("avx2"))) void sideBySide(int row, int unit) const {
        __m256i q0, q1, q2, q3;
        const std::uint8_t* b = from(row, unit);
        loadUnits(b, b + 16, strip, q0, q1, q2, q3);
        putUnits<op, over>(q0, q1, q2, q3, to(row, unit), to(row, unit + 1), true, beneath);
    }
    __attribute__((target("avx2"))) void apart(int row0, int row1, int unit, bool both) const {
        __m256i q0, q1, q2, q3;
        loadUnits(from(row0, unit), from(row1, unit), strip, q0, q1, q2, q3);
        putUnits<op, over>(q0, q1, q2, q3, to(row0, unit), to(row1, unit), both, beneath);
    }
};

template <RasterOp op, bool over>
__attribute__((target("avx2"))) void unpackUnitsAvx2(const std::uint8_t* in, int width, int height,
                                                     std::uint8_t* pixels, std::ptrdiff_t stride,
                                                     std::uint8_t colour) {
    PutStepAvx2<op, over> step{
        {in, pixels, stride, (width + 7) / 8, _mm256_set1_epi8(static_cast<char>(colour))}};
    walkUnitPairs(width / kAvx2Unit, height, step);
}

// The AVX2 capture takes the units two at a time too, one in each half of the registers, and
// turns pixels into plane bytes with no mask of top bits: each quarter of a unit (32 pixels) is
// merged two pixels to a byte and its bits exchanged within each 64-bit word, as the SSE2 forms
// do, then a byte shuffle and blends put the four quarters' bytes together plane by plane, as the
// capture with the bit-matrix instruction does. Names of bytes and bits as at packRowsSse2, for
// each half.

// Exchanges the bits of each 64-bit word that mask selects with those shift places above them.
template <int shift>
__attribute__((target("avx2"))) inline __m256i exchangeBits(__m256i x, __m256i mask) {
    const __m256i t = _mm256_and_si256(_mm256_xor_si256(x, _mm256_srli_epi64(x, shift)), mask);
    return _mm256_xor_si256(_mm256_xor_si256(x, t), _mm256_slli_epi64(t, shift));
}

// The shuffles of the four quarters of a pair of units whose dword d holds group d's bytes of
// the four planes (plane k in byte k, or when down in byte 3 - k): dword r of quarter i takes
// plane (i - r) % 4 of the quarter's four groups, in order.
constexpr std::array<std::array<std::uint8_t, 32>, 4> quarterPackOrder(bool down) {
    std::array<std::array<std::uint8_t, 32>, 4> order{};
    for (int i = 0; i < 4; ++i)
        for (int half = 0; half < 2; ++half)
            for (int r = 0; r < 4; ++r)
                for (int d = 0; d < 4; ++d) {
                    const int k = (i - r) & 3;
                    order[static_cast<std::size_t>(i)]
                         [static_cast<std::size_t>(16 * half + 4 * r + d)] =
                             static_cast<std::uint8_t>(4 * d + (down ? 3 - k : k));
                }
    return order;
}

// The merged quarters hold bytes p4 p3 ~k1 ~k0.
constexpr std::array<std::array<std::uint8_t, 32>, 4> kAvx2PackOrder = quarterPackOrder(true);

// A shuffle order in a register.
__attribute__((target("avx2"))) inline __m256i loadOrder(
    const std::array<std::uint8_t, 32>& order) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(order.data()));
}

// Quarter i of the units at src0 and src1 (the first unit's in the low half): dword r of each
// half holds plane (i - r) % 4 of its four groups.
__attribute__((target("avx2"))) inline __m256i packQuarterAvx2(const std::uint8_t* src0,
                                                               const std::uint8_t* src1, int i) {
    // The bits of each word that trade places with those 18 (p1 with k1) and 9 (p0 with k0)
    // places above them.
    const __m256i withK1 = _mm256_set1_epi64x(0x0000333300003333LL);
    const __m256i withK0 = _mm256_set1_epi64x(0x0055005500550055LL);
    // Registers a (p4 = 0) and b (p4 = 1) hold bytes p3 p2 p1 p0. Their dwords of p2 = 0 put in
    // the top half of the bytes of those of p2 = 1: bytes p4 p3 p1 p0, bits ~p2 k1 k0. Then p1
    // with k1 and p0 with k0, both counting down: bytes p4 p3 ~k1 ~k0, bits ~p2 ~p1 ~p0.
    const __m256i a = loadHalves(src0 + 32 * i, src1 + 32 * i);
    const __m256i b = loadHalves(src0 + 32 * i + 16, src1 + 32 * i + 16);
    const __m256 af = _mm256_castsi256_ps(a);
    const __m256 bf = _mm256_castsi256_ps(b);
    const __m256i x =
        _mm256_or_si256(_mm256_slli_epi32(_mm256_castps_si256(_mm256_shuffle_ps(af, bf, 0x88)), 4),
                        _mm256_castps_si256(_mm256_shuffle_ps(af, bf, 0xDD)));
    return _mm256_shuffle_epi8(exchangeBits<9>(exchangeBits<18>(x, withK1), withK0),
                               loadOrder(kAvx2PackOrder[static_cast<std::size_t>(i)]));
}

// Plane k's bytes of a pair of units: the low half at out0, the high half at out1 when both
// (side by side: at out0 + 16).
template <bool sideBySide>
__attribute__((target("avx2"))) inline void storePlane(std::uint8_t* out0, std::uint8_t* out1,
                                                       bool both, __m256i plane) {
    if constexpr (sideBySide) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out0), plane);
    } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out0), _mm256_castsi256_si128(plane));
        if (both)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out1), _mm256_extracti128_si256(plane, 1));
    }
}

// Stores the four planes of a pair of units from their quarters, dword r of quarter i holding
// plane (i - r) % 4: blends bring each plane's dwords together, a dword shuffle puts them in
// order.
template <bool sideBySide>
__attribute__((target("avx2"))) inline void storeQuarters(__m256i a0, __m256i a1, __m256i a2,
                                                          __m256i a3, std::uint8_t* out0,
                                                          std::uint8_t* out1, int strip,
                                                          bool both) {
    // Dwords 0 and 1 of one quarter, 2 and 3 of another.
    const __m256i a02 = _mm256_blend_epi32(a0, a2, 0xCC);
    const __m256i a13 = _mm256_blend_epi32(a1, a3, 0xCC);
    const __m256i a20 = _mm256_blend_epi32(a2, a0, 0xCC);
    const __m256i a31 = _mm256_blend_epi32(a3, a1, 0xCC);
    // Plane k has in dword r the groups of quarter (r + k) % 4, turned into order.
    storePlane<sideBySide>(out0, out1, both, _mm256_blend_epi32(a02, a13, 0xAA));
    storePlane<sideBySide>(out0 + strip, out1 + strip, both,
                           _mm256_shuffle_epi32(_mm256_blend_epi32(a13, a20, 0xAA), 0x93));
    storePlane<sideBySide>(out0 + 2 * strip, out1 + 2 * strip, both,
                           _mm256_shuffle_epi32(_mm256_blend_epi32(a20, a31, 0xAA), 0x4E));
    storePlane<sideBySide>(out0 + 3 * strip, out1 + 3 * strip, both,
                           _mm256_shuffle_epi32(_mm256_blend_epi32(a31, a02, 0xAA), 0x39));
}

// Where a capture's units are: their pixels and their plane bytes.
struct PackUnitPlaces {
    const std::uint8_t* pixels;
    std::ptrdiff_t stride;
    std::uint8_t* out;
    int strip;

    const std::uint8_t* from(int row, int unit) const {
        return pixels + row * stride + kAvx2Unit * unit;
    }
    std::uint8_t* to(int row, int unit) const { return out + row * 4 * strip + 16 * unit; }
};

// Captures the unit at src0 into the plane bytes at out0 and, when both, the unit at src1 into
// those at out1 (the strips strip bytes apart).
template <bool sideBySide>
__attribute__((target("avx2"))) inline void packUnitPairAvx2(const std::uint8_t* src0,
                                                             const std::uint8_t* src1,
                                                             std::uint8_t* out0, std::uint8_t* out1,
                                                             int strip, bool both) {
    storeQuarters<sideBySide>(packQuarterAvx2(src0, src1, 0), packQuarterAvx2(src0, src1, 1),
                              packQuarterAvx2(src0, src1, 2), packQuarterAvx2(src0, src1, 3), out0,
                              out1, strip, both);
}

struct PackStepAvx2 : PackUnitPlaces {
    __attribute__((target("avx2"))) void sideBySide(int row, int unit) const {
        packUnitPairAvx2<true>(from(row, unit), from(row, unit + 1), to(row, unit),
                               to(row, unit + 1), strip, true);
    }
    __attribute__((target("avx2"))) void apart(int row0, int row1, int unit, bool both) const {
        packUnitPairAvx2<false>(from(row0, unit), from(row1, unit), to(row0, unit), to(row1, unit),
                                strip, both);
    }
};

// (Flattened, as packUnitsGfni is, so that the step of two rows' last units is inlined too.)
__attribute__((target("avx2"), flatten)) void packUnitsAvx2(const std::uint8_t* pixels,
                                                            std::ptrdiff_t stride, int width,
                                                            int height, std::uint8_t* out) {
    PackStepAvx2 step{{pixels, stride, out, (width + 7) / 8}};
    walkUnitPairs(width / kAvx2Unit, height, step);
}

// The AVX-512 forms take 128 pixels a step (sixteen bytes of each plane strip), the last step of
// a row as many as are left: its loads and stores are masked to the block's own bytes, so they
// neither read nor write past them. The bit-matrix instruction turns the eight bytes of one word
// into their transpose: eight pixels into their plane bits, or four plane bytes into pixels.
constexpr int kAvx512Group = 128;

// Plane k's sixteen bytes out of two transposes of 64 pixels each: lane k of the result.
constexpr std::array<std::uint8_t, 64> kPackOrder = [] {
    std::array<std::uint8_t, 64> order{};
    for (int k = 0; k < 4; ++k)
        for (int g = 0; g < 16; ++g)
            order[static_cast<std::size_t>(16 * k + g)] =
                static_cast<std::uint8_t>((g < 8 ? 0 : 64) + 8 * (g % 8) + k);
    return order;
}();

// The matrix words of pixels 0-63 and 64-127 from sixteen bytes of each plane, lane k holding
// plane k: plane k goes to byte 7 - k of every word (bytes 0..3 are masked to 0).
constexpr std::array<std::array<std::uint8_t, 64>, 2> kUnpackOrder = [] {
    std::array<std::array<std::uint8_t, 64>, 2> order{};
    for (int half = 0; half < 2; ++half)
        for (int g = 0; g < 8; ++g)
            for (int b = 4; b < 8; ++b)
                order[static_cast<std::size_t>(half)][static_cast<std::size_t>(8 * g + b)] =
                    static_cast<std::uint8_t>(16 * (7 - b) + 8 * half + g);
    return order;
}();

// The first n bits set, for n from 0 to 64.
QD_TARGET_AVX512 inline std::uint64_t firstBits(int n) {
    return _bzhi_u64(~0ULL, static_cast<unsigned>(n));
}

// (GCC takes the undefined upper part of an extract to memory for an uninitialised value.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// The plane strips of 128 pixels, lane k holding plane k's sixteen bytes.
QD_TARGET_AVX512 inline __m512i planesOf(__m512i low, __m512i high, __m512i pickPlane,
                                         __m512i gather) {
    return _mm512_permutex2var_epi8(_mm512_gf2p8affine_epi64_epi8(pickPlane, low, 0), gather,
                                    _mm512_gf2p8affine_epi64_epi8(pickPlane, high, 0));
}

// Two steps at a time while they lie inside the row, so that each plane gets 32 bytes a store.
QD_TARGET_AVX512 void packRowsAvx512(const std::uint8_t* pixels, std::ptrdiff_t stride, int width,
                                     int height, std::uint8_t* out) {
    const int strip = (width + 7) / 8;
    // Word j of a transpose holds in byte k the bit of plane k of the eight pixels of the word,
    // the leftmost pixel in bit 7: the transpose's matrix is the pixels, its operand byte k
    // picks bit k.
    const __m512i pickPlane = _mm512_set1_epi64(0x08040201);
    const __m512i gather = _mm512_loadu_si512(kPackOrder.data());
    // The planes of two steps side by side, for 32-byte stores: planes 0 and 1, then 2 and 3.
    const __m512i firstHalves = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
    const __m512i secondHalves = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
    for (int row = 0; row < height; ++row, pixels += stride, out += 4 * strip) {
        int x = 0;
        for (; x + 2 * kAvx512Group <= width; x += 2 * kAvx512Group) {
            const std::uint8_t* px = pixels + x;
            const __m512i a =
                planesOf(_mm512_loadu_si512(px), _mm512_loadu_si512(px + 64), pickPlane, gather);
            const __m512i b = planesOf(_mm512_loadu_si512(px + 128), _mm512_loadu_si512(px + 192),
                                       pickPlane, gather);
            const __m512i planes01 = _mm512_permutex2var_epi64(a, firstHalves, b);
            const __m512i planes23 = _mm512_permutex2var_epi64(a, secondHalves, b);
            std::uint8_t* o = out + x / 8;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm512_castsi512_si256(planes01));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + strip),
                                _mm512_extracti64x4_epi64(planes01, 1));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 2 * strip),
                                _mm512_castsi512_si256(planes23));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 3 * strip),
                                _mm512_extracti64x4_epi64(planes23, 1));
        }
        for (; x < width; x += kAvx512Group) {
            const int n = std::min(kAvx512Group, width - x);
            __m512i low;
            __m512i high;
            if (n == kAvx512Group) {
                low = _mm512_loadu_si512(pixels + x);
                high = _mm512_loadu_si512(pixels + x + 64);
            } else {
                // Pixels beyond the width read as 0, so their bits are 0.
                low = _mm512_maskz_loadu_epi8(firstBits(std::min(n, 64)), pixels + x);
                high = _mm512_maskz_loadu_epi8(firstBits(std::max(n - 64, 0)), pixels + x + 64);
            }
            const __m512i planes = planesOf(low, high, pickPlane, gather);
            std::uint8_t* o = out + x / 8;
            if (n == kAvx512Group) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm512_castsi512_si128(planes));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + strip),
                                 _mm512_extracti32x4_epi32(planes, 1));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 2 * strip),
                                 _mm512_extracti32x4_epi32(planes, 2));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 3 * strip),
                                 _mm512_extracti32x4_epi32(planes, 3));
            } else {
                const auto bytes = static_cast<__mmask16>(firstBits((n + 7) / 8));
                _mm_mask_storeu_epi8(o, bytes, _mm512_castsi512_si128(planes));
                _mm_mask_storeu_epi8(o + strip, bytes, _mm512_extracti32x4_epi32(planes, 1));
                _mm_mask_storeu_epi8(o + 2 * strip, bytes, _mm512_extracti32x4_epi32(planes, 2));
                _mm_mask_storeu_epi8(o + 3 * strip, bytes, _mm512_extracti32x4_epi32(planes, 3));
            }
        }
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

template <RasterOp op>
QD_TARGET_AVX512 inline __m512i combineAvx512(__m512i s, __m512i p) {
    if constexpr (op == RasterOp::Or) return _mm512_or_si512(s, p);
    if constexpr (op == RasterOp::And) return _mm512_and_si512(s, p);
    if constexpr (op == RasterOp::InvertCopy) return _mm512_xor_si512(p, _mm512_set1_epi8(15));
    if constexpr (op == RasterOp::Copy) return p;
    if constexpr (op == RasterOp::Xor) return _mm512_xor_si512(s, p);
    return p;
}

template <RasterOp op, bool over>
QD_TARGET_AVX512 inline void combineInto(std::uint8_t* at, __m512i p, int n, __m512i beneath) {
    if (n >= 64) {
        if constexpr (op == RasterOp::Copy || op == RasterOp::InvertCopy) {
            _mm512_storeu_si512(at, combineAvx512<op>(p, p));
        } else if constexpr (over) {
            _mm512_storeu_si512(at, combineAvx512<op>(beneath, p));
        } else {
            _mm512_storeu_si512(at, combineAvx512<op>(_mm512_loadu_si512(at), p));
        }
    } else if (n > 0) {
        const __mmask64 mask = firstBits(n);
        if constexpr (op == RasterOp::Copy || op == RasterOp::InvertCopy) {
            _mm512_mask_storeu_epi8(at, mask, combineAvx512<op>(p, p));
        } else if constexpr (over) {
            _mm512_mask_storeu_epi8(at, mask, combineAvx512<op>(beneath, p));
        } else {
            _mm512_mask_storeu_epi8(at, mask,
                                    combineAvx512<op>(_mm512_maskz_loadu_epi8(mask, at), p));
        }
    }
}

template <RasterOp op, bool over>
QD_TARGET_AVX512 void unpackRowsAvx512(const std::uint8_t* in, int width, int height,
                                       std::uint8_t* pixels, std::ptrdiff_t stride,
                                       std::uint8_t colour) {
    const int strip = (width + 7) / 8;
    const __m512i beneath = _mm512_set1_epi8(static_cast<char>(colour));
    // Word j of a transpose: pixel i of eight takes bit 7 - i of the four plane bytes, which sit
    // in bytes 7 (plane 0) down to 4 (plane 3) of the matrix word, so that plane k lands in bit k.
    const __m512i pickPixel = _mm512_set1_epi64(0x0102040810204080LL);
    const __m512i lowOrder = _mm512_loadu_si512(kUnpackOrder[0].data());
    const __m512i highOrder = _mm512_loadu_si512(kUnpackOrder[1].data());
    const __mmask64 planeBytes = 0xF0F0F0F0F0F0F0F0ULL;
    for (int row = 0; row < height; ++row, in += 4 * strip, pixels += stride) {
        for (int x = 0; x < width; x += kAvx512Group) {
            const int n = std::min(kAvx512Group, width - x);
            const std::uint8_t* b = in + x / 8;
            __m512i planes;
            if (n == kAvx512Group) {
                planes =
                    _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
                planes = _mm512_inserti32x4(
                    planes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + strip)), 1);
                planes = _mm512_inserti32x4(
                    planes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * strip)), 2);
                planes = _mm512_inserti32x4(
                    planes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 3 * strip)), 3);
            } else {
                const auto bytes = static_cast<__mmask16>(firstBits((n + 7) / 8));
                planes = _mm512_castsi128_si512(_mm_maskz_loadu_epi8(bytes, b));
                planes = _mm512_inserti32x4(planes, _mm_maskz_loadu_epi8(bytes, b + strip), 1);
                planes = _mm512_inserti32x4(planes, _mm_maskz_loadu_epi8(bytes, b + 2 * strip), 2);
                planes = _mm512_inserti32x4(planes, _mm_maskz_loadu_epi8(bytes, b + 3 * strip), 3);
            }
            const __m512i low = _mm512_gf2p8affine_epi64_epi8(
                pickPixel, _mm512_maskz_permutexvar_epi8(planeBytes, lowOrder, planes), 0);
            const __m512i high = _mm512_gf2p8affine_epi64_epi8(
                pickPixel, _mm512_maskz_permutexvar_epi8(planeBytes, highOrder, planes), 0);
            combineInto<op, over>(pixels + x, low, n, beneath);
            combineInto<op, over>(pixels + x + 64, high, n - 64, beneath);
        }
    }
}

// The forms for AVX2 with the bit-matrix instruction take the units of 128 pixels two at a time,
// as the AVX2 put does; the portable loop does the rest of each row. The transposes of the two
// units' words of a group of eight pixels, joined by an or, give both units' plane bytes of the
// group in one word: byte k holds plane k of the first unit, byte 4 + k of the second. A dword
// permute then gathers each unit's groups into its own half of the register (the first unit's in
// the low half), a byte shuffle sorts the four groups of each quarter of a unit (32 pixels,
// groups 4i to 4i + 3) by plane into four dwords, in an order that rotates from quarter to quarter
// so that blends bring each plane's dwords from the four quarters together, and a dword shuffle
// puts them in order. The put takes the same steps the other way round, its transpose giving the
// pixels of both units two to a byte, the first unit's in the low half.

// The transposes give each group's planes in dword order, plane k in byte k.
constexpr std::array<std::array<std::uint8_t, 32>, 4> kGfniPackOrder = quarterPackOrder(false);

// The same the other way round, each dword's bytes reversed (the transpose that turns plane
// bytes into pixels reads its matrix from the top byte down).
constexpr std::array<std::array<std::uint8_t, 32>, 4> kGfniUnpackOrder = [] {
    std::array<std::array<std::uint8_t, 32>, 4> order{};
    for (int i = 0; i < 4; ++i)
        for (int half = 0; half < 2; ++half)
            for (int k = 0; k < 4; ++k)
                for (int d = 0; d < 4; ++d)
                    order[static_cast<std::size_t>(i)]
                         [static_cast<std::size_t>(16 * half + 4 * d + 3 - k)] =
                             static_cast<std::uint8_t>(4 * ((i - k) & 3) + d);
    return order;
}();

// Quarter i of the units at src0 and src1: dword r of each half holds plane (i - r) % 4 of its
// four groups.
QD_TARGET_AVX2_GFNI inline __m256i packQuarter(const std::uint8_t* src0, const std::uint8_t* src1,
                                               int i) {
    // Byte k of a transpose takes bit k of the pixels, the leftmost pixel in bit 7: the first
    // unit's planes in bytes 0 to 3 of each word, the second's in bytes 4 to 7.
    const __m256i firstPlanes = _mm256_set1_epi64x(0x08040201LL);
    const __m256i secondPlanes = _mm256_set1_epi64x(0x0804020100000000LL);
    // The dwords of the first unit's four groups to the low half, the second's to the high.
    const __m256i byUnit = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i planes = _mm256_or_si256(
        _mm256_gf2p8affine_epi64_epi8(
            firstPlanes, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src0 + 32 * i)), 0),
        _mm256_gf2p8affine_epi64_epi8(
            secondPlanes, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src1 + 32 * i)), 0));
    return _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(planes, byUnit),
                               loadOrder(kGfniPackOrder[static_cast<std::size_t>(i)]));
}

// Captures the unit at src0 into the plane bytes at out0 and, when both, the unit at src1 into
// those at out1 (the strips strip bytes apart).
template <bool sideBySide>
QD_TARGET_AVX2_GFNI inline void packUnitPairGfni(const std::uint8_t* src0, const std::uint8_t* src1,
                                                 std::uint8_t* out0, std::uint8_t* out1, int strip,
                                                 bool both) {
    const __m256i a0 = packQuarter(src0, src1, 0);
    const __m256i a1 = packQuarter(src0, src1, 1);
    const __m256i a2 = packQuarter(src0, src1, 2);
    const __m256i a3 = packQuarter(src0, src1, 3);
    storeQuarters<sideBySide>(a0, a1, a2, a3, out0, out1, strip, both);
}

struct PackStepGfni : PackUnitPlaces {
    QD_TARGET_AVX2_GFNI void sideBySide(int row, int unit) const {
        packUnitPairGfni<true>(from(row, unit), from(row, unit + 1), to(row, unit),
                               to(row, unit + 1), strip, true);
    }
    QD_TARGET_AVX2_GFNI void apart(int row0, int row1, int unit, bool both) const {
        packUnitPairGfni<false>(from(row0, unit), from(row1, unit), to(row0, unit), to(row1, unit),
                                strip, both);
    }
};

// (Flattened, so that the step of two rows' last units is inlined through the walk too: as a call
// it slows a whole screen down measurably.)
QD_TARGET_AVX2_GFNI __attribute__((flatten)) void packUnitsGfni(const std::uint8_t* pixels,
                                                                std::ptrdiff_t stride, int width,
                                                                int height, std::uint8_t* out) {
    PackStepGfni step{{pixels, stride, out, (width + 7) / 8}};
    walkUnitPairs(width / kAvx2Unit, height, step);
}

// Puts quarter i of a pair of units from its planes (dword r holding plane (i - r) % 4).
template <RasterOp op, bool over>
QD_TARGET_AVX2_GFNI inline void putQuarter(__m256i planes, int i, std::uint8_t* dst0,
                                           std::uint8_t* dst1, bool both, __m256i beneath) {
    // Pixel j of a transpose takes bit 7 - j of each plane byte, which sit in the matrix word
    // with plane k of the first unit in byte 7 - k and of the second in byte 3 - k.
    const __m256i pickPixel = _mm256_set1_epi64x(0x0102040810204080LL);
    // The two units' dwords of each group side by side in one word, the second unit's first.
    const __m256i byGroup = _mm256_setr_epi32(4, 0, 5, 1, 6, 2, 7, 3);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i pairs = _mm256_gf2p8affine_epi64_epi8(
        pickPixel,
        _mm256_permutevar8x32_epi32(
            _mm256_shuffle_epi8(planes, loadOrder(kGfniUnpackOrder[static_cast<std::size_t>(i)])),
            byGroup),
        0);
    combineInto<op, over>(dst0 + 32 * i, _mm256_and_si256(pairs, nibble), beneath);
    if (both)
        combineInto<op, over>(dst1 + 32 * i, _mm256_and_si256(_mm256_srli_epi16(pairs, 4), nibble),
                              beneath);
}

// Puts a pair of units from their plane bytes (plane k in qk) onto the pixels at dst0 and, when
// both, dst1: the steps of packUnitPairGfni the other way round.
template <RasterOp op, bool over>
QD_TARGET_AVX2_GFNI inline void putUnitPairGfni(__m256i q0, __m256i q1, __m256i q2, __m256i q3,
                                                std::uint8_t* dst0, std::uint8_t* dst1, bool both,
                                                __m256i beneath) {
    // Plane k with dword r holding the groups of quarter (r + k) % 4.
    const __m256i o1 = _mm256_shuffle_epi32(q1, 0x39);
    const __m256i o2 = _mm256_shuffle_epi32(q2, 0x4E);
    const __m256i o3 = _mm256_shuffle_epi32(q3, 0x93);
    const __m256i o02 = _mm256_blend_epi32(q0, o2, 0xCC);
    const __m256i o20 = _mm256_blend_epi32(o2, q0, 0xCC);
    const __m256i o13 = _mm256_blend_epi32(o1, o3, 0xCC);
    const __m256i o31 = _mm256_blend_epi32(o3, o1, 0xCC);
    putQuarter<op, over>(_mm256_blend_epi32(o02, o31, 0xAA), 0, dst0, dst1, both, beneath);
    putQuarter<op, over>(_mm256_blend_epi32(o13, o02, 0xAA), 1, dst0, dst1, both, beneath);
    putQuarter<op, over>(_mm256_blend_epi32(o20, o13, 0xAA), 2, dst0, dst1, both, beneath);
    putQuarter<op, over>(_mm256_blend_epi32(o31, o20, 0xAA), 3, dst0, dst1, both, beneath);
}

template <RasterOp op, bool over>
struct PutStepGfni : PutUnitPlaces {
    QD_TARGET_AVX2_GFNI void sideBySide(int row, int unit) const {
        __m256i q0, q1, q2, q3;
        const std::uint8_t* b = from(row, unit);
        loadUnits(b, b + 16, strip, q0, q1, q2, q3);
        putUnitPairGfni<op, over>(q0, q1, q2, q3, to(row, unit), to(row, unit + 1), true, beneath);
    }
    QD_TARGET_AVX2_GFNI void apart(int row0, int row1, int unit, bool both) const {
        __m256i q0, q1, q2, q3;
        loadUnits(from(row0, unit), from(row1, unit), strip, q0, q1, q2, q3);
        putUnitPairGfni<op, over>(q0, q1, q2, q3, to(row0, unit), to(row1, unit), both, beneath);
    }
};

template <RasterOp op, bool over>
QD_TARGET_AVX2_GFNI void unpackUnitsGfni(const std::uint8_t* in, int width, int height,
                                         std::uint8_t* pixels, std::ptrdiff_t stride,
                                         std::uint8_t colour) {
    PutStepGfni<op, over> step{
        {in, pixels, stride, (width + 7) / 8, _mm256_set1_epi8(static_cast<char>(colour))}};
    walkUnitPairs(width / kAvx2Unit, height, step);
}

#endif  // QD_X86_KERNELS

template <RasterOp op, bool over>
void unpackRows(const std::uint8_t* in, int width, int height, std::uint8_t* pixels,
                std::ptrdiff_t stride, std::uint8_t colour, Simd simd) {
#if QD_X86_KERNELS
    if (simd == Simd::Avx512 && simdAvailable(Simd::Avx512)) {
        unpackRowsAvx512<op, over>(in, width, height, pixels, stride, colour);
        return;
    }
    if (simd == Simd::Avx2Gfni && simdAvailable(Simd::Avx2Gfni)) {
        if (width >= kAvx2Unit) {
            unpackUnitsGfni<op, over>(in, width, height, pixels, stride, colour);
            unpackRowsFrom<op, over>(in, width, height, 16 * (width / kAvx2Unit), pixels, stride,
                                     colour);
            return;
        }
        simd = Simd::Avx2;  // a block narrower than a unit: the AVX2 form's groups of 32
    }
    // (The SSSE3 kind puts and captures with the SSE2 form: the byte lookup does not help here.)
    if ((simd == Simd::Sse2 || simd == Simd::Ssse3) && width >= kSse2Group && simdAvailable(simd)) {
        unpackRowsSse2<op, over>(in, width, height, pixels, stride, colour);
        unpackRowsFrom<op, over>(in, width, height, 16 * (width / kSse2Group), pixels, stride,
                                 colour);
        return;
    }
    if (simd == Simd::Avx2 && width >= kWideGroup && simdAvailable(Simd::Avx2)) {
        unpackUnitsAvx2<op, over>(in, width, height, pixels, stride, colour);
        unpackGroupsAvx2<op, over>(in, width, height, width / kAvx2Unit * 4, pixels, stride,
                                   colour);
        unpackRowsFrom<op, over>(in, width, height, 4 * (width / kWideGroup), pixels, stride,
                                 colour);
        return;
    }
#else
    (void)simd;
#endif
    unpackRowsFrom<op, over>(in, width, height, 0, pixels, stride, colour);
}

template <bool over>
void unpackWithOp(const std::uint8_t* in, int width, int height, std::uint8_t* pixels,
                  std::ptrdiff_t stride, RasterOp op, std::uint8_t colour, Simd simd) {
    switch (op) {
        case RasterOp::Or:
            unpackRows<RasterOp::Or, over>(in, width, height, pixels, stride, colour, simd);
            break;
        case RasterOp::And:
            unpackRows<RasterOp::And, over>(in, width, height, pixels, stride, colour, simd);
            break;
        case RasterOp::InvertCopy:
            unpackRows<RasterOp::InvertCopy, over>(in, width, height, pixels, stride, colour, simd);
            break;
        case RasterOp::Copy:
            unpackRows<RasterOp::Copy, over>(in, width, height, pixels, stride, colour, simd);
            break;
        case RasterOp::Xor:
            unpackRows<RasterOp::Xor, over>(in, width, height, pixels, stride, colour, simd);
            break;
    }
}

}  // namespace

void packPlaneStrips(const std::uint8_t* pixels, std::ptrdiff_t stride, int width, int height,
                     std::uint8_t* out, Simd simd) {
#if QD_X86_KERNELS
    if (simd == Simd::Avx512 && simdAvailable(Simd::Avx512)) {
        packRowsAvx512(pixels, stride, width, height, out);
        return;
    }
    if (simd == Simd::Avx2Gfni && simdAvailable(Simd::Avx2Gfni)) {
        if (width >= kAvx2Unit) {
            packUnitsGfni(pixels, stride, width, height, out);
            packRowsFrom(pixels, stride, width, height, 16 * (width / kAvx2Unit), out);
            return;
        }
        simd = Simd::Avx2;  // a block narrower than a unit: the AVX2 form's groups of 32
    }
    if ((simd == Simd::Sse2 || simd == Simd::Ssse3) && width >= kSse2Group && simdAvailable(simd)) {
        packRowsSse2(pixels, stride, width, height, out);
        packRowsFrom(pixels, stride, width, height, 16 * (width / kSse2Group), out);
        return;
    }
    if (simd == Simd::Avx2 && width >= kWideGroup && simdAvailable(Simd::Avx2)) {
        if (width >= kAvx2Unit) packUnitsAvx2(pixels, stride, width, height, out);
        packRowsAvx2(pixels, stride, width, height, width / kAvx2Unit * 4, out);
        packRowsFrom(pixels, stride, width, height, 4 * (width / kWideGroup), out);
        return;
    }
#else
    (void)simd;
#endif
    packRowsFrom(pixels, stride, width, height, 0, out);
}

void unpackPlaneStrips(const std::uint8_t* in, int width, int height, std::uint8_t* pixels,
                       std::ptrdiff_t stride, RasterOp op, Simd simd) {
    unpackWithOp<false>(in, width, height, pixels, stride, op, 0, simd);
}

void unpackPlaneStripsOver(const std::uint8_t* in, int width, int height, int colour,
                           std::uint8_t* pixels, std::ptrdiff_t stride, RasterOp op, Simd simd) {
    unpackWithOp<true>(in, width, height, pixels, stride, op,
                       static_cast<std::uint8_t>(colour & 15), simd);
}

}  // namespace qd
