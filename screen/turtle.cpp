#include "screen/turtle.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "screen/screen.h"

namespace qd {

namespace {

void run(Screen& screen, int dx, int dy, int count) {
    int x = screen.penX();
    int y = screen.penY();
    const int colour = screen.penColour();
    for (int i = 0; i <= count; ++i) screen.setPixel(x + i * dx, y + i * dy, colour);
    screen.movePen(x + count * dx, y + count * dy);
}

}  // namespace

void drawTurtleString(Screen& screen, std::string_view commands) {
    std::size_t i = 0;
    while (i < commands.size()) {
        const char letter =
            static_cast<char>(std::toupper(static_cast<unsigned char>(commands[i++])));
        if (letter == ' ' || letter == '\t') continue;
        int count = 1;
        if (i < commands.size() && std::isdigit(static_cast<unsigned char>(commands[i]))) {
            count = 0;
            while (i < commands.size() && std::isdigit(static_cast<unsigned char>(commands[i]))) {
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
