#include "screen/flood_fill.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "screen/screen.h"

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

class Filler {
public:
    Filler(Screen& screen, int paint, int border)
        : screen_(screen),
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
        right = firstBorderAfter(row, x) - 1;
        if (alreadyPainted(row, left, right)) return false;
        std::memset(row + left, paint_, static_cast<std::size_t>(right - left + 1));
        firstRow_ = std::min(firstRow_, y);
        lastRow_ = std::max(lastRow_, y);
        return true;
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

    void queue(const Run& run) { queue_.emplace_back(run); }

    // Looks at the line beyond a painted run and takes every run of non-border pixels found there.
    void follow(const Run& run) {
        const int y = run.y + run.direction;
        if (y < 0 || y >= Screen::kHeight) return;
        const std::uint8_t* row = screen_.planeRow(y);
        int x = firstNonBorder(row, run.left, run.right);
        while (x <= run.right) {
            int left = 0;
            int right = 0;
            if (takeRun(y, x, left, right)) {
                queue({y, left, right, run.direction});
                // Where the new run reaches beyond the one it came from, the line behind it has
                // not been looked at there yet.
                if (left < run.left) queue({y, left, run.left - 1, -run.direction});
                if (right > run.right) queue({y, run.right + 1, right, -run.direction});
            }
            x = firstNonBorder(row, right + 2, run.right);
        }
    }

    Screen& screen_;
    std::uint8_t paint_;
    std::uint8_t border_;
    std::uint64_t borderWord_;
    std::array<std::uint8_t, Screen::kWidth> paintRow_;
    std::vector<QueuedRun> queue_;
    int firstRow_ = Screen::kHeight;
    int lastRow_ = -1;
};

}  // namespace

void floodFill(Screen& screen, int x, int y, int paint, std::optional<int> border) {
    if (x < 0 || x >= Screen::kWidth || y < 0 || y >= Screen::kHeight) return;
    Filler filler(screen, paint & 15, border.value_or(paint) & 15);
    filler.fill(x, y);
    screen.markRowsDrawn(filler.firstRow(), filler.lastRow());
}

}  // namespace qd
