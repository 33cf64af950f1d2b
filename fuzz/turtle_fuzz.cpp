// Turtle strings from any pen: the first four bytes place the pen anywhere within a few thousand
// pixels of the screen and pick its colour; the rest is the string. Nothing is drawn off the
// screen (the sanitizer watches the plane), the colour stays 0..15, and no run of any length is
// slow or overflows.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "screen/offscreen_display.h"
#include "screen/screen.h"
#include "screen/turtle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    static qd::OffscreenDisplay display;
    static qd::Screen screen(display);
    if (!screen.setGraphicsMode()) std::abort();
    const int x = (data[0] | ((data[1] & 0x0F) << 8)) - 1728;  // -1728 .. 2367
    const int y = (data[2] | ((data[1] & 0xF0) << 4)) - 1948;  // -1948 .. 2147
    screen.plot(x, y, data[3] & 0x0F);
    drawTurtleString(screen, std::string_view(reinterpret_cast<const char*>(data) + 4, size - 4));
    if (screen.penColour() < 0 || screen.penColour() > 15) std::abort();
    return 0;
}
