#include "screen/turtle.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "screen/screen.h"

namespace qd {

namespace {

// The command language is plain ASCII, whatever the locale.
constexpr char upperCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A pen this far off the screen stops there: nothing is drawn out there anyway, and no run of
// any length can make its coordinates overflow.
constexpr long long kFarOff = 1LL << 30;

int moved(int from, int by) {
    return static_cast<int>(std::clamp(from + static_cast<long long>(by), -kFarOff, kFarOff));
}

// The pixels from (x, y) to the target inclusive; only the part on the screen is visited, so a
// long run off the edge costs nothing, and that part is drawn at once: the Exploded Canvas is
// painted with thousands of these.
void run(Screen& screen, int dx, int dy, int count) {
    const int x = screen.penX();
    const int y = screen.penY();
    const int toX = moved(x, dx * count);
    const int toY = moved(y, dy * count);
    const auto colour = static_cast<std::uint8_t>(screen.penColour() & 15);
    const int left = std::max(std::min(x, toX), 0);
    const int right = std::min(std::max(x, toX), Screen::kWidth - 1);
    const int top = std::max(std::min(y, toY), 0);
    const int bottom = std::min(std::max(y, toY), Screen::kHeight - 1);
    if (left <= right && top <= bottom) {
        for (int py = top; py <= bottom; ++py) {
            if (left == right) {
                screen.planeRow(py)[left] = colour;
            } else {
                std::memset(screen.planeRow(py) + left, colour,
                            static_cast<std::size_t>(right - left + 1));
            }
        }
        screen.markRowsDrawn(top, bottom);
    }
    screen.movePen(toX, toY);
}

}  // namespace

void drawTurtleString(Screen& screen, std::string_view commands) {
    std::size_t i = 0;
    while (i < commands.size()) {
        const char letter = upperCase(commands[i++]);
        if (letter == ' ' || letter == '\t') continue;
        int count = 1;
        if (i < commands.size() && isDigit(commands[i])) {
            count = 0;
            while (i < commands.size() && isDigit(commands[i])) {
                count = std::min(count * 10 + (commands[i++] - '0'), 100000);
            }
        }
        switch (letter) {
            case 'U':
                run(screen, 0, -1, count);
                break;
            case 'D':
                run(screen, 0, 1, count);
                break;
            case 'L':
                run(screen, -1, 0, count);
                break;
            case 'R':
                run(screen, 1, 0, count);
                break;
            case 'C':
                screen.setPenColour(std::min(count, 15));
                break;
            default:
                break;  // no other command is used; anything else is skipped
        }
    }
}

void drawLine(Screen& screen, int x1, int y1, int x2, int y2, int colour) {
    const int endX = x2;
    const int endY = y2;
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dx = x2 - x1;
    const int dy = std::abs(y2 - y1);
    const int stepY = y2 >= y1 ? 1 : -1;
    if (dx == 0) {
        const int top = std::min(y1, y2);
        for (int y = top; y <= top + dy; ++y) screen.setPixel(x1, y, colour);
    } else if (dy < dx) {
        int error = 4 * dy - dx;
        int y = y1;
        for (int x = x1; x <= x2; ++x) {
            screen.setPixel(x, y, colour);
            if (error >= 0) {
                y += stepY;
                error += 4 * (dy - dx);
            } else {
                error += 4 * dy;
            }
        }
    } else {
        int error = 4 * dx - dy;
        int x = x1;
        int y = y1;
        for (int i = 0; i <= dy; ++i, y += stepY) {
            screen.setPixel(x, y, colour);
            if (error >= 0) {
                ++x;
                error += 4 * (dx - dy);
            } else {
                error += 4 * dx;
            }
        }
    }
    screen.movePen(endX, endY);
    screen.setPenColour(colour);
}

}  // namespace qd
