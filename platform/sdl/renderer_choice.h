// Which SDL renderer draws the window. SDL's own choice, unless that would be OpenGL drawn by a
// software rasterizer on the processor: SDL's software renderer gives the same picture for a
// fraction of the memory and without a rasterizer's threads. SDL_RENDER_DRIVER still decides
// when the user sets it.
#pragma once

#include <string_view>

struct SDL_Window;
struct SDL_Renderer;

namespace qd {

// Does an OpenGL renderer string (GL_RENDERER) name one of Mesa's processor rasterizers?
bool isSoftwareRasterizer(std::string_view glRenderer);

// Null when no renderer can be made for the window.
SDL_Renderer* createWindowRenderer(SDL_Window* window);

}  // namespace qd
