#include "platform/sdl/renderer_choice.h"

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace qd {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// Known without loading OpenGL: on Linux, Mesa draws on the processor when there is no graphics
// device to draw with, or when it is told to. (Loading OpenGL to ask would bring the rasterizer,
// and the memory it takes, into the program before it could be left out.)
bool openGlKnownToBeSoftware() {
#if defined(__linux__)
    const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (forced != nullptr && *forced != '\0' && std::strcmp(forced, "0") != 0) return true;
    std::error_code error;
    for (const char* device : {"/dev/nvidiactl", "/dev/nvidia0"})
        if (std::filesystem::exists(device, error)) return false;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return false;
    }
    return true;
#else
    return false;
#endif
}

bool isOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
    return std::strncmp(info.name, "opengl", 6) == 0;
}

// The renderer's own OpenGL context is current once SDL has made it.
bool drawsOnTheProcessor(SDL_Renderer* renderer) {
    if (!isOpenGl(renderer)) return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    const unsigned char* name = getString(kGlRenderer);
    return name != nullptr && isSoftwareRasterizer(reinterpret_cast<const char*>(name));
}

SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
    // The window's own pixels go straight to the display: left to itself SDL would put them
    // through an OpenGL texture as well.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

bool isSoftwareRasterizer(std::string_view glRenderer) {
    constexpr std::array<std::string_view, 4> kNames = {"llvmpipe", "softpipe", "swrast",
                                                        "Software Rasterizer"};
    for (const std::string_view name : kNames)
        if (glRenderer.find(name) != std::string_view::npos) return true;
    return false;
}

SDL_Renderer* createWindowRenderer(SDL_Window* window) {
    if (const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        // The user's own choice; SDL's software renderer then draws straight to the window too.
        if (SDL_strcasecmp(chosen, "software") == 0) return createSoftwareRenderer(window);
        return SDL_CreateRenderer(window, -1, 0);
    }
    if (openGlKnownToBeSoftware()) {
        if (SDL_Renderer* renderer = createSoftwareRenderer(window)) return renderer;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer != nullptr && drawsOnTheProcessor(renderer)) {
        SDL_DestroyRenderer(renderer);
        if (SDL_Renderer* software = createSoftwareRenderer(window)) return software;
        renderer = SDL_CreateRenderer(window, -1, 0);
    }
    return renderer;
}

}  // namespace qd
