#include "screen/flood_fill.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "screen/screen.h"

#if QD_X86_KERNELS
#include <immintrin.h>
#endif

namespace qd {

namespace {

struct Run {
    int y;
    int left;
    int right;
    int direction;  // -1: continue upwards, +1: downwards
};

// A run as one word on the fill's queue: a run is nearly always taken off again right after it
// was put on, and a whole word goes back and forth without a stall.
class QueuedRun {
public:
    explicit QueuedRun(const Run& run)
        : bits_(static_cast<std::uint64_t>(run.y) | static_cast<std::uint64_t>(run.left) << 16 |
                static_cast<std::uint64_t>(run.right) << 32 |
                static_cast<std::uint64_t>(run.direction > 0) << 48) {}
    Run run() const {
        return {static_cast<int>(bits_ & 0xFFFF), static_cast<int>((bits_ >> 16) & 0xFFFF),
                static_cast<int>((bits_ >> 32) & 0xFFFF), (bits_ >> 48) != 0 ? 1 : -1};
    }

private:
    std::uint64_t bits_;
};

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;
constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;

// The top bit of every byte of v that is 0, and only those (no borrow runs between the bytes).
inline std::uint64_t zeroBytes(std::uint64_t v) {
    return ~(((v & kLowBits) + kLowBits) | v) & kTopBits;
}

inline std::uint64_t load8(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The end of the run of non-border pixels that starts at from (which is not of the border colour):
// the first border pixel after it, or the screen width. Paints the run, and says in changed whether
// any pixel of it was not of the paint colour already (painting it again changes nothing). A run
// nearly always shows that at its first pixel; only one that starts in the paint colour is
// compared further, and only until a pixel differs.
struct Painted {
    int end;
    bool changed;
};

// changed is passed in true when the first pixel is not of the paint colour: the painter then does
// not look for a change (a branch on the pixels it is painting holds up the painting).
using Painter = Painted (*)(std::uint8_t* row, int from, std::uint8_t border, std::uint8_t paint,
                            bool changed);

// All of n pixels from p of colour c? Leaves off at the first word that differs.
bool allOf(const std::uint8_t* p, int n, std::uint8_t c) {
    const std::uint64_t word = kOnes * c;
    int i = 0;
    for (; i + 8 <= n; i += 8)
        if (load8(p + i) != word) return false;
    for (; i < n; ++i)
        if (p[i] != c) return false;
    return true;
}

// The library's search and fill use the processor's own registers.
Painted paintRunPortable(std::uint8_t* row, int from, std::uint8_t border, std::uint8_t paint,
                         bool changed) {
    const auto count = static_cast<std::size_t>(Screen::kWidth - from);
    const void* hit = std::memchr(row + from, border, count);
    const int end = hit == nullptr ? Screen::kWidth
                                   : static_cast<int>(static_cast<const std::uint8_t*>(hit) - row);
    changed = changed || !allOf(row + from, end - from, paint);
    if (changed) std::memset(row + from, paint, static_cast<std::size_t>(end - from));
    return {end, changed};
}

#if QD_X86_KERNELS

QD_TARGET_AVX512 Painted paintRunAvx512(std::uint8_t* row, int from, std::uint8_t border,
                                        std::uint8_t paint, bool changed) {
    const __m512i borders = _mm512_set1_epi8(static_cast<char>(border));
    const __m512i paints = _mm512_set1_epi8(static_cast<char>(paint));
    int x = from;
    // 128 pixels a step while no border is among them, then 64 at a time up to the border.
    for (; x + 128 <= Screen::kWidth; x += 128) {
        const __m512i v0 = _mm512_loadu_si512(row + x);
        const __m512i v1 = _mm512_loadu_si512(row + x + 64);
        if ((_mm512_cmpeq_epi8_mask(v0, borders) | _mm512_cmpeq_epi8_mask(v1, borders)) != 0) break;
        if (!changed)
            changed =
                (_mm512_cmpneq_epi8_mask(v0, paints) | _mm512_cmpneq_epi8_mask(v1, paints)) != 0;
        _mm512_storeu_si512(row + x, paints);
        _mm512_storeu_si512(row + x + 64, paints);
    }
    for (; x + 64 <= Screen::kWidth; x += 64) {
        const __m512i v = _mm512_loadu_si512(row + x);
        const __mmask64 hits = _mm512_cmpeq_epi8_mask(v, borders);
        if (hits != 0) {
            const __mmask64 inside = _blsmsk_u64(hits) >> 1;  // the bytes before the first hit
            if (!changed) changed = _mm512_mask_cmpneq_epi8_mask(inside, v, paints) != 0;
            _mm512_mask_storeu_epi8(row + x, inside, paints);
            return {x + static_cast<int>(_tzcnt_u64(hits)), changed};
        }
        if (!changed) changed = _mm512_cmpneq_epi8_mask(v, paints) != 0;
        _mm512_storeu_si512(row + x, paints);
    }
    if (x < Screen::kWidth) {
        // The last pixels of the row: only they are read and written.
        const __mmask64 own = _bzhi_u64(~0ULL, static_cast<unsigned>(Screen::kWidth - x));
        const __m512i v = _mm512_maskz_loadu_epi8(own, row + x);
        const __mmask64 hits = _mm512_mask_cmpeq_epi8_mask(own, v, borders);
        const __mmask64 inside = hits != 0 ? _blsmsk_u64(hits) >> 1 : own;
        if (!changed) changed = _mm512_mask_cmpneq_epi8_mask(inside, v, paints) != 0;
        _mm512_mask_storeu_epi8(row + x, inside, paints);
        x += static_cast<int>(_tzcnt_u64(hits | ~own));
    }
    return {x, changed};
}

#define QD_TARGET_AVX2 __attribute__((target("avx2")))

// The 32 pixels from p with the ones at lanes first..end-1 in the paint colour, the others as
// they were: AVX2 has no store of single bytes, so the others are written back unchanged.
QD_TARGET_AVX2 inline void blendPaint(std::uint8_t* p, __m256i v, __m256i paints, int first,
                                      int end) {
    const __m256i lanes =
        _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                         21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    const __m256i inside =
        _mm256_andnot_si256(_mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(first)), lanes),
                            _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(end)), lanes));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_blendv_epi8(v, paints, inside));
}

// The lanes of v that are of colour c, one bit each.
QD_TARGET_AVX2 inline std::uint32_t lanesOf(__m256i v, __m256i c) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, c)));
}

QD_TARGET_AVX2 Painted paintRunAvx2(std::uint8_t* row, int from, std::uint8_t border,
                                    std::uint8_t paint, bool changed) {
    const __m256i borders = _mm256_set1_epi8(static_cast<char>(border));
    const __m256i paints = _mm256_set1_epi8(static_cast<char>(paint));
    const __m256i ones = _mm256_set1_epi8(-1);
    const auto load = [row](int at) QD_TARGET_AVX2 {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + at));
    };
    const auto store = [row](int at, __m256i v) QD_TARGET_AVX2 {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + at), v);
    };
    int x = from;
    // 128 pixels a step while no border is among them, then 32 at a time up to the border.
    for (; x + 128 <= Screen::kWidth; x += 128) {
        const __m256i v0 = load(x), v1 = load(x + 32), v2 = load(x + 64), v3 = load(x + 96);
        const __m256i hits = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(v0, borders), _mm256_cmpeq_epi8(v1, borders)),
            _mm256_or_si256(_mm256_cmpeq_epi8(v2, borders), _mm256_cmpeq_epi8(v3, borders)));
        if (!_mm256_testz_si256(hits, hits)) break;
        if (!changed) {
            const __m256i same = _mm256_and_si256(
                _mm256_and_si256(_mm256_cmpeq_epi8(v0, paints), _mm256_cmpeq_epi8(v1, paints)),
                _mm256_and_si256(_mm256_cmpeq_epi8(v2, paints), _mm256_cmpeq_epi8(v3, paints)));
            changed = !_mm256_testc_si256(same, ones);
        }
        store(x, paints);
        store(x + 32, paints);
        store(x + 64, paints);
        store(x + 96, paints);
    }
    for (; x + 32 <= Screen::kWidth; x += 32) {
        const __m256i v = load(x);
        const std::uint32_t hits = lanesOf(v, borders);
        if (hits != 0) {
            const int end = std::countr_zero(hits);
            if (!changed) changed = (lanesOf(v, paints) | ~0U << end) != ~0U;
            blendPaint(row + x, v, paints, 0, end);
            return {x + end, changed};
        }
        if (!changed) changed = lanesOf(v, paints) != ~0U;
        store(x, paints);
    }
    if (x < Screen::kWidth) {
        // The last pixels of the row, as lanes first.. of its last 32; the lanes before them
        // were painted just now or are not of this run, and are written back as they are.
        constexpr int kLast = Screen::kWidth - 32;
        const int first = x - kLast;
        const __m256i v = load(kLast);
        const std::uint32_t hits = lanesOf(v, borders) & ~0U << first;
        const int end = hits != 0 ? std::countr_zero(hits) : 32;
        const std::uint32_t inside = (end == 32 ? ~0U : ~(~0U << end)) & ~0U << first;
        if (!changed) changed = (lanesOf(v, paints) & inside) != inside;
        blendPaint(row + kLast, v, paints, first, end);
        x = kLast + end;
    }
    return {x, changed};
}

#endif  // QD_X86_KERNELS

#if defined(__x86_64__)

// SSE2 is part of every x86-64 processor: the narrowest registers need no function target.

inline std::uint32_t lanesOf(__m128i v, __m128i c) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c)));
}

// As blendPaint, 16 pixels.
inline void blendPaint(std::uint8_t* p, __m128i v, __m128i paints, int first, int end) {
    const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i inside =
        _mm_andnot_si128(_mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(first)), lanes),
                         _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(end)), lanes));
    _mm_store_si128(reinterpret_cast<__m128i*>(p),
                    _mm_or_si128(_mm_and_si128(inside, paints), _mm_andnot_si128(inside, v)));
}

Painted paintRunSse2(std::uint8_t* row, int from, std::uint8_t border, std::uint8_t paint,
                     bool changed) {
    // Whole aligned vectors only, which the narrow registers compare straight from memory: the
    // rows of the screen start on a cache line.
    if ((reinterpret_cast<std::uintptr_t>(row) & 15) != 0)
        return paintRunPortable(row, from, border, paint, changed);
    constexpr std::uint32_t kAll = 0xFFFF;
    const __m128i borders = _mm_set1_epi8(static_cast<char>(border));
    const __m128i paints = _mm_set1_epi8(static_cast<char>(paint));
    const auto load = [row](int at) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(row + at));
    };
    const auto store = [row](int at, __m128i v) {
        _mm_store_si128(reinterpret_cast<__m128i*>(row + at), v);
    };
    int x = from;
    if (x % 16 != 0) {
        // The run starts inside a vector: the pixels before it are written back as they are.
        const int base = x - x % 16;
        const int first = x - base;
        const __m128i v = load(base);
        const std::uint32_t hits = lanesOf(v, borders) & kAll << first;
        const int end = hits != 0 ? std::countr_zero(hits) : 16;
        const std::uint32_t inside = ((1U << end) - 1) & kAll << first;
        if (!changed) changed = (lanesOf(v, paints) & inside) != inside;
        blendPaint(row + base, v, paints, first, end);
        if (hits != 0) return {base + end, changed};
        x = base + 16;
    }
    // 64 pixels a step while no border is among them, then 16 at a time up to the border.
    static_assert(Screen::kWidth % 16 == 0, "a row is a whole number of vectors");
    for (; x + 64 <= Screen::kWidth; x += 64) {
        const __m128i v0 = load(x), v1 = load(x + 16), v2 = load(x + 32), v3 = load(x + 48);
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v0, borders), _mm_cmpeq_epi8(v1, borders)),
                         _mm_or_si128(_mm_cmpeq_epi8(v2, borders), _mm_cmpeq_epi8(v3, borders)));
        if (_mm_movemask_epi8(hits) != 0) break;
        if (!changed) {
            const __m128i same = _mm_and_si128(
                _mm_and_si128(_mm_cmpeq_epi8(v0, paints), _mm_cmpeq_epi8(v1, paints)),
                _mm_and_si128(_mm_cmpeq_epi8(v2, paints), _mm_cmpeq_epi8(v3, paints)));
            changed = static_cast<std::uint32_t>(_mm_movemask_epi8(same)) != kAll;
        }
        store(x, paints);
        store(x + 16, paints);
        store(x + 32, paints);
        store(x + 48, paints);
    }
    for (; x < Screen::kWidth; x += 16) {
        const __m128i v = load(x);
        const std::uint32_t hits = lanesOf(v, borders);
        if (hits != 0) {
            const int end = std::countr_zero(hits);
            if (!changed) changed = ((lanesOf(v, paints) | kAll << end) & kAll) != kAll;
            blendPaint(row + x, v, paints, 0, end);
            return {x + end, changed};
        }
        if (!changed) changed = lanesOf(v, paints) != kAll;
        store(x, paints);
    }
    return {x, changed};
}

#endif  // __x86_64__

// What the lines straight on from a run hold: every line between the run and line y held a run
// that began and ended just where it does and was painted and changed; line y is off the screen,
// or was not painted (tried false: it does not begin as the run does), or was painted as painted
// says.
struct Straight {
    int y;
    bool tried;
    Painted painted;
};

// Goes on from the run left..right on line y while the next line holds the same run, changed:
// that run is the only one on its line, and it would go on the queue and come straight off
// again, so it is followed at once (as down the open parts of a picture). One loop for each
// form, calling its painter directly.
template <Painter kPaint>
Straight goStraightOn(std::uint8_t* plane, int y, int direction, int left, int right,
                      std::uint8_t border, std::uint8_t paint) {
    for (;;) {
        y += direction;
        if (y < 0 || y >= Screen::kHeight) return {y, false, {}};
        std::uint8_t* row = plane + y * Screen::kWidth;
        const std::uint8_t first = row[left];
        if (first == border || (left > 0 && row[left - 1] != border)) return {y, false, {}};
        const Painted painted = kPaint(row, left, border, paint, first != paint);
        if (!painted.changed || painted.end != right + 1) return {y, true, painted};
    }
}

// A form's painter, and its loop straight on.
struct Form {
    Painter paint;
    decltype(&goStraightOn<paintRunPortable>) straightOn;
};

Form formFor(Simd given) {
    const Simd simd = withoutGfni(given);
#if QD_X86_KERNELS
    if (simd == Simd::Avx512 && simdAvailable(simd))
        return {paintRunAvx512, goStraightOn<paintRunAvx512>};
    if (simd == Simd::Avx2 && simdAvailable(simd))
        return {paintRunAvx2, goStraightOn<paintRunAvx2>};
#endif
#if defined(__x86_64__)
    // Every other form but the portable loop: the one every x86-64 processor runs.
    if (simd != Simd::Portable) return {paintRunSse2, goStraightOn<paintRunSse2>};
#endif
    (void)simd;
    return {paintRunPortable, goStraightOn<paintRunPortable>};
}

class Filler {
public:
    Filler(Screen& screen, int paint, int border, Simd simd)
        : screen_(screen),
          form_(formFor(simd)),
          paint_(static_cast<std::uint8_t>(paint)),
          border_(static_cast<std::uint8_t>(border)),
          borderWord_(kOnes * border_) {
        queue_.reserve(64);
    }

    void fill(int seedX, int seedY) {
        std::uint8_t* row = screen_.planeRow(seedY);
        if (row[seedX] == border_) return;
        const int left = lastBorderBefore(row, seedX) + 1;
        const int right = paint(seedY, row, left).end - 1;
        // The seed run is continued both ways whether or not it changed anything.
        queue({seedY, left, right, -1});
        queue({seedY, left, right, +1});
        while (!queue_.empty()) {
            const Run run = queue_.back().run();
            queue_.pop_back();
            follow(run);
        }
    }

    // The rows painted, first > last when none.
    int firstRow() const { return firstRow_; }
    int lastRow() const { return lastRow_; }

private:
    // Paints the run of non-border pixels that starts at from on line y.
    Painted paint(int y, std::uint8_t* row, int from) {
        const Painted painted = form_.paint(row, from, border_, paint_, row[from] != paint_);
        if (painted.changed) noteRows(y, y);
        return painted;
    }

    // Lines first..last (in either order) were painted.
    void noteRows(int first, int last) {
        firstRow_ = std::min({firstRow_, first, last});
        lastRow_ = std::max({lastRow_, first, last});
    }

    // The border pixel nearest to the left of x, or -1.
    int lastBorderBefore(const std::uint8_t* row, int x) const {
        int end = x;  // pixels end-8 .. end-1 are looked at next
        while (end >= 8) {
            const std::uint64_t hits = zeroBytes(load8(row + end - 8) ^ borderWord_);
            if (hits != 0) return end - 8 + (63 - std::countl_zero(hits)) / 8;
            end -= 8;
        }
        while (--end >= 0) {
            if (row[end] == border_) return end;
        }
        return -1;
    }

    // The first pixel of x..last that is not of the border colour, or last + 1 (or x, if larger).
    int firstNonBorder(const std::uint8_t* row, int x, int last) const {
        while (x + 8 <= last + 1) {
            const std::uint64_t others = zeroBytes(load8(row + x) ^ borderWord_) ^ kTopBits;
            if (others != 0) return x + std::countr_zero(others) / 8;
            x += 8;
        }
        while (x <= last && row[x] == border_) ++x;
        return x;
    }

    void queue(const Run& run) { queue_.emplace_back(run); }

    // A run left..right painted on the line beyond the one of run: it is continued the same way,
    // and back where it reaches beyond the run it came from (the line behind it has not been
    // looked at there yet).
    void queueFound(const Run& run, int y, int left, int right) {
        queue({y, left, right, run.direction});
        if (left < run.left) queue({y, left, run.left - 1, -run.direction});
        if (right > run.right) queue({y, run.right + 1, right, -run.direction});
    }

    // Looks at the line beyond a painted run and takes every run of non-border pixels found there.
    void follow(const Run& run) {
        const Straight straight = form_.straightOn(screen_.planeRow(0), run.y, run.direction,
                                                   run.left, run.right, border_, paint_);
        const int y = straight.y;
        if (y - run.direction != run.y) noteRows(run.y + run.direction, y - run.direction);
        if (y < 0 || y >= Screen::kHeight) return;
        std::uint8_t* row = screen_.planeRow(y);
        int x = run.left;
        if (straight.tried) {
            // A run that begins just where this one does, but is not the same run.
            if (straight.painted.changed) {
                noteRows(y, y);
                queueFound(run, y, x, straight.painted.end - 1);
            }
            x = firstNonBorder(row, straight.painted.end + 1, run.right);
        } else {
            x = firstNonBorder(row, x, run.right);
        }
        while (x <= run.right) {
            const int left = lastBorderBefore(row, x) + 1;
            const Painted painted = paint(y, row, left);
            if (painted.changed) queueFound(run, y, left, painted.end - 1);
            x = firstNonBorder(row, painted.end + 1, run.right);
        }
    }

    Screen& screen_;
    Form form_;
    std::uint8_t paint_;
    std::uint8_t border_;
    std::uint64_t borderWord_;
    std::vector<QueuedRun> queue_;
    int firstRow_ = Screen::kHeight;
    int lastRow_ = -1;
};

}  // namespace

void floodFill(Screen& screen, int x, int y, int paint, std::optional<int> border) {
    if (x < 0 || x >= Screen::kWidth || y < 0 || y >= Screen::kHeight) return;
    Filler filler(screen, paint & 15, border.value_or(paint) & 15, screen.simd());
    filler.fill(x, y);
    screen.markRowsDrawn(filler.firstRow(), filler.lastRow());
}

}  // namespace qd
