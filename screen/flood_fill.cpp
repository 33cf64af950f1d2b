#include "screen/flood_fill.h"

#include <algorithm>
#include <array>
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

// The end of the run of non-border pixels that starts at from: the first border pixel at or after
// it, or the screen width. Paints the run, and says in changed whether any pixel of it was not of
// the paint colour already (painting it again changes nothing).
struct Painted {
    int end;
    bool changed;
};

#if QD_X86_KERNELS

QD_TARGET_AVX512 Painted paintRunAvx512(std::uint8_t* row, int from, std::uint8_t border,
                                        std::uint8_t paint) {
    const __m512i borders = _mm512_set1_epi8(static_cast<char>(border));
    const __m512i paints = _mm512_set1_epi8(static_cast<char>(paint));
    // The bits by which the pixels passed differ from the paint colour.
    __m512i differs = _mm512_setzero_si512();
    int x = from;
    // 128 pixels a step while no border is among them, then 64 at a time up to the border.
    for (; x + 128 <= Screen::kWidth; x += 128) {
        const __m512i v0 = _mm512_loadu_si512(row + x);
        const __m512i v1 = _mm512_loadu_si512(row + x + 64);
        if ((_mm512_cmpeq_epi8_mask(v0, borders) | _mm512_cmpeq_epi8_mask(v1, borders)) != 0) break;
        differs = _mm512_ternarylogic_epi64(differs, v0, paints, 0xF6);  // differs | (v ^ paints)
        differs = _mm512_ternarylogic_epi64(differs, v1, paints, 0xF6);
        _mm512_storeu_si512(row + x, paints);
        _mm512_storeu_si512(row + x + 64, paints);
    }
    for (; x + 64 <= Screen::kWidth; x += 64) {
        const __m512i v = _mm512_loadu_si512(row + x);
        const __mmask64 hits = _mm512_cmpeq_epi8_mask(v, borders);
        if (hits != 0) {
            const __mmask64 inside = _blsmsk_u64(hits) >> 1;  // the bytes before the first hit
            const bool changed = _mm512_mask_cmpneq_epi8_mask(inside, v, paints) != 0 ||
                                 _mm512_test_epi64_mask(differs, differs) != 0;
            _mm512_mask_storeu_epi8(row + x, inside, paints);
            return {x + static_cast<int>(_tzcnt_u64(hits)), changed};
        }
        differs = _mm512_ternarylogic_epi64(differs, v, paints, 0xF6);
        _mm512_storeu_si512(row + x, paints);
    }
    __mmask64 differ = _mm512_test_epi64_mask(differs, differs);
    if (x < Screen::kWidth) {
        // The last pixels of the row: only they are read and written.
        const __mmask64 own = _bzhi_u64(~0ULL, static_cast<unsigned>(Screen::kWidth - x));
        const __m512i v = _mm512_maskz_loadu_epi8(own, row + x);
        const __mmask64 hits = _mm512_mask_cmpeq_epi8_mask(own, v, borders);
        const __mmask64 inside = hits != 0 ? _blsmsk_u64(hits) >> 1 : own;
        differ |= _mm512_mask_cmpneq_epi8_mask(inside, v, paints);
        _mm512_mask_storeu_epi8(row + x, inside, paints);
        x += static_cast<int>(_tzcnt_u64(hits | ~own));
    }
    return {x, differ != 0};
}

#endif  // QD_X86_KERNELS

class Filler {
public:
    Filler(Screen& screen, int paint, int border, Simd simd)
        : screen_(screen),
          // Only the AVX-512 form has a pass of its own: the library's search and fill already use
          // the narrower registers as well as a pass of AVX2 could.
          wide_(simd == Simd::Avx512 && simdAvailable(simd)),
          paint_(static_cast<std::uint8_t>(paint)),
          border_(static_cast<std::uint8_t>(border)),
          borderWord_(kOnes * border_) {
        paintRow_.fill(paint_);
        queue_.reserve(64);
    }

    void fill(int seedX, int seedY) {
        if (screen_.planeRow(seedY)[seedX] == border_) return;
        int left = 0;
        int right = 0;
        takeRun(seedY, seedX, left, right);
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
    // The run of non-border pixels through x on line y, from left to right, is painted unless
    // every pixel of it already has the paint colour; true when it was. Nearly all of the fill's
    // time goes into looking for the border colour, so the looking is done a word or a library
    // call (which uses the processor's widest registers) at a time.
    bool takeRun(int y, int x, int& left, int& right) {
        std::uint8_t* row = screen_.planeRow(y);
        left = lastBorderBefore(row, x) + 1;
        if (wide_) {
            const Painted painted = paintRun(row, left);
            right = painted.end - 1;
            if (!painted.changed) return false;
        } else {
            right = firstBorderAfter(row, x) - 1;
            if (alreadyPainted(row, left, right)) return false;
            std::memset(row + left, paint_, static_cast<std::size_t>(right - left + 1));
        }
        firstRow_ = std::min(firstRow_, y);
        lastRow_ = std::max(lastRow_, y);
        return true;
    }

    Painted paintRun(std::uint8_t* row, int from) const {
#if QD_X86_KERNELS
        return paintRunAvx512(row, from, border_, paint_);
#else
        (void)row;
        return {from, false};
#endif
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

    // The first border pixel at or to the right of x, or the screen width.
    int firstBorderAfter(const std::uint8_t* row, int x) const {
        const void* hit =
            std::memchr(row + x, border_, static_cast<std::size_t>(Screen::kWidth - x));
        return hit == nullptr ? Screen::kWidth
                              : static_cast<int>(static_cast<const std::uint8_t*>(hit) - row);
    }

    // The first pixel of x..last that is not of the border colour, or last + 1.
    int firstNonBorder(const std::uint8_t* row, int x, int last) const {
        while (x + 8 <= last + 1) {
            const std::uint64_t others = zeroBytes(load8(row + x) ^ borderWord_) ^ kTopBits;
            if (others != 0) return x + std::countr_zero(others) / 8;
            x += 8;
        }
        while (x <= last && row[x] == border_) ++x;
        return x;
    }

    // Pixels left..right all of the paint colour? A run to be painted nearly always shows it at
    // once.
    bool alreadyPainted(const std::uint8_t* row, int left, int right) const {
        return row[left] == paint_ && std::memcmp(row + left, paintRow_.data() + left,
                                                  static_cast<std::size_t>(right - left + 1)) == 0;
    }

    void queue(const Run& run) {
        queue_.emplace_back(run);
    }

    // Looks at the line beyond a painted run and takes every run of non-border pixels found there.
    void follow(Run run) {
        for (;;) {
            const int y = run.y + run.direction;
            if (y < 0 || y >= Screen::kHeight) return;
            const std::uint8_t* row = screen_.planeRow(y);
            int x = firstNonBorder(row, run.left, run.right);
            bool straightOn = false;
            while (x <= run.right) {
                int left = 0;
                int right = 0;
                if (takeRun(y, x, left, right)) {
                    if (left == run.left && right == run.right) {
                        // The one run on this line, exactly as wide as the one it came from (as
                        // down the open parts of a picture): it would go on the queue and come
                        // straight off again, so it is followed at once.
                        straightOn = true;
                        break;
                    }
                    queue({y, left, right, run.direction});
                    // Where the new run reaches beyond the one it came from, the line behind it
                    // has not been looked at there yet.
                    if (left < run.left) queue({y, left, run.left - 1, -run.direction});
                    if (right > run.right) queue({y, run.right + 1, right, -run.direction});
                }
                x = firstNonBorder(row, right + 2, run.right);
            }
            if (!straightOn) return;
            run.y = y;
        }
    }

    Screen& screen_;
    bool wide_;
    std::uint8_t paint_;
    std::uint8_t border_;
    std::uint64_t borderWord_;
    std::array<std::uint8_t, Screen::kWidth> paintRow_;
    std::vector<QueuedRun> queue_;
    int firstRow_ = Screen::kHeight;
    int lastRow_ = -1;
};

}  // namespace

void floodFill(Screen& screen, int x, int y, int paint, std::optional<int> border, Simd simd) {
    if (x < 0 || x >= Screen::kWidth || y < 0 || y >= Screen::kHeight) return;
    Filler filler(screen, paint & 15, border.value_or(paint) & 15, simd);
    filler.fill(x, y);
    screen.markRowsDrawn(filler.firstRow(), filler.lastRow());
}

}  // namespace qd
