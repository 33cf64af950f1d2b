// Which OpenGL renderers count as drawing on the processor, so that the window uses SDL's own
// software renderer instead.
#include "platform/sdl/renderer_choice.h"

#include <gtest/gtest.h>

namespace qd {
namespace {

TEST(RendererChoice, MesasProcessorRasterizersAreRecognisedAndGraphicsCardsAreNot) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
        // A graphics card whose driver names the compiler it uses is still a graphics card.
        {"AMD Radeon RX 6800 (navi21, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1660/PCIe/SSE2", false},
        {"virgl (Intel(R) Xe Graphics)", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSoftwareRasterizer(c.glRenderer), c.software) << c.glRenderer;
}

}  // namespace
}  // namespace qd
