#include "screen/flood_fill.h"

#include <algorithm>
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

class Filler {
public:
    Filler(Screen& screen, int paint, int border)
        : screen_(screen), paint_(paint), border_(border) {}

    void fill(int seedX, int seedY) {
        const std::uint8_t* row = screen_.planeRow(seedY);
        if (row[seedX] == border_) return;
        int left = seedX;
        int right = seedX;
        extend(row, left, right);
        paintRun(seedY, left, right);
        // The seed run is continued both ways whether or not it changed anything.
        queue_.push_back({seedY, left, right, -1});
        queue_.push_back({seedY, left, right, +1});
        while (!queue_.empty()) {
            const Run run = queue_.back();
            queue_.pop_back();
            follow(run);
        }
    }

private:
    void extend(const std::uint8_t* row, int& left, int& right) const {
        while (left > 0 && row[left - 1] != border_) --left;
        while (right < Screen::kWidth - 1 && row[right + 1] != border_) ++right;
    }

    void paintRun(int y, int left, int right) {
        std::memset(screen_.planeRow(y) + left, paint_, static_cast<std::size_t>(right - left + 1));
    }

    bool alreadyPainted(const std::uint8_t* row, int left, int right) const {
        return std::all_of(row + left, row + right + 1,
                           [this](std::uint8_t p) { return p == paint_; });
    }

    // Looks at the line beyond a painted run and takes every run of non-border pixels found there.
    void follow(const Run& run) {
        const int y = run.y + run.direction;
        if (y < 0 || y >= Screen::kHeight) return;
        const std::uint8_t* row = screen_.planeRow(y);
        int x = run.left;
        while (x <= run.right) {
            if (row[x] == border_) {
                ++x;
                continue;
            }
            int left = x;
            int right = x;
            extend(row, left, right);
            if (!alreadyPainted(row, left, right)) {
                paintRun(y, left, right);
                queue_.push_back({y, left, right, run.direction});
                // Where the new run reaches beyond the one it came from, the line behind it has
                // not been looked at there yet.
                if (left < run.left) queue_.push_back({y, left, run.left - 1, -run.direction});
                if (right > run.right) queue_.push_back({y, run.right + 1, right, -run.direction});
            }
            x = right + 2;
        }
    }

    Screen& screen_;
    std::uint8_t paint_;
    std::uint8_t border_;
    std::vector<Run> queue_;
};

}  // namespace

void floodFill(Screen& screen, int x, int y, int paint, std::optional<int> border) {
    if (x < 0 || x >= Screen::kWidth || y < 0 || y >= Screen::kHeight) return;
    Filler(screen, paint & 15, border.value_or(paint) & 15).fill(x, y);
    screen.markDrawn();
}

}  // namespace qd
