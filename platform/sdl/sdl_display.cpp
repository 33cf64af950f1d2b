/*
 * Opens the window on request and keeps a streaming texture in step with the attached frame
 * source, drawn scaled into the letterbox rectangle. graphicsAvailable() has to succeed before a
 * picture can go up; until then a title or icon is only stored. Two members say whether there is
 * work: shownVersion_, the frame version the texture holds (empty when its content cannot be
 * relied on), and repaint_, set when the window needs drawing again although the frame is
 * unchanged. presentIfDue() weighs them against the time since the last present, and present()
 * uploads the changed rows, draws and notes the time.
 */
#include "platform/sdl/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sdl/frame_layout.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/window_pixels.h"

namespace qd {

namespace {

// Whole milliseconds, rounded down: 60 Hz gives 16, 144 Hz gives 6. A display that reports no rate
// (0) gets 16.
int refreshIntervalOf(SDL_Window* window) {
    SDL_DisplayMode mode;
    const int index = SDL_GetWindowDisplayIndex(window);
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0)
        return std::max(1, 1000 / mode.refresh_rate);
    return 16;
}

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Why SDL fell back to a driver that shows nothing: it found no display to open.
std::string noDisplayReason(const std::string& driver) {
    std::string displays;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!isSet(variable)) continue;
        if (!displays.empty()) displays += ", ";
        displays += std::string(variable) + "=" + std::getenv(variable);
    }
    const std::string what = displays.empty()
                                 ? "no display (DISPLAY and WAYLAND_DISPLAY are not set)"
                                 : "the display " + displays + " cannot be opened";
    return what + "; SDL could only draw into memory with its " + driver + " video driver";
}

}  // namespace

SdlDisplay::SdlDisplay(Clock& clock, std::ostream& messages) : clock_(clock), messages_(messages) {}

SdlDisplay::~SdlDisplay() {
    closeWindow();
}

bool SdlDisplay::graphicsAvailable() {
    if (window_ != nullptr) return true;
    // When this fails videoUp_ is still false, so closeWindow() does not quit a subsystem that
    // never started.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return noWindow(SDL_GetError());
    videoUp_ = true;
    // Without a display SDL falls back to drivers that show nothing; only someone who asked for
    // one by name gets it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return noWindow(noDisplayReason(driver));
    // Has to come before the texture is made, as SDL reads this hint when it creates one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");

    // The default size, made smaller (still 4:3) on a desktop that cannot hold it.
    int width = kDefaultWindowWidth;
    int height = kDefaultWindowHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (usable.w < width || usable.h < height)) {
        // A usable area of 1280 x 600 is first cut to 960 x 600, and the largest 4:3 rectangle in
        // that is 800 x 600.
        const PictureRect fit = letterbox(std::min(usable.w, width), std::min(usable.h, height));
        width = std::max(fit.width, 320);
        height = std::max(fit.height, 240);
    }
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width, height, SDL_WINDOW_RESIZABLE);
    // Each step runs only if the one before it worked, so a null texture_ below stands for a
    // failure of any of the three. The error text is copied into a string before noWindow() starts
    // destroying things.
    if (window_ != nullptr) renderer_ = createWindowRenderer(window_);
    if (renderer_ != nullptr)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, kFrameWidth, kFrameHeight);
    if (texture_ == nullptr) return noWindow(SDL_GetError());
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_SetWindowMinimumSize(window_, 160, 120);
    showIcon();
    refreshIntervalMs_ = refreshIntervalOf(window_);
    SDL_StartTextInput();
    // The new texture holds no picture yet: the first present uploads every row and does not wait
    // for an interval to pass.
    repaint_ = true;
    shownVersion_.reset();
    presentedOnce_ = false;
    return true;
}

void SdlDisplay::attach(FrameSource& source) {
    // Only the address is kept, so the source must live as long as the display may present. Its
    // version numbers mean nothing next to those of an earlier source, hence the reset.
    source_ = &source;
    shownVersion_.reset();
}

void SdlDisplay::setTitle(const std::string& title) {
    title_ = title;
    if (window_ != nullptr) SDL_SetWindowTitle(window_, title_.c_str());
}

void SdlDisplay::setIcon(int width, int height, const std::uint8_t* rgba) {
    iconWidth_ = width;
    iconHeight_ = height;
    // Four bytes a pixel, copied because the window may be opened later: a 32 x 32 icon takes 4096
    // bytes.
    iconRgba_.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
    showIcon();
}

void SdlDisplay::showIcon() {
    if (window_ == nullptr || iconRgba_.empty()) return;
    // The surface borrows the memory of iconRgba_; freeing it leaves the pixels for a later
    // window.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        iconRgba_.data(), iconWidth_, iconHeight_, 32, iconWidth_ * 4, SDL_PIXELFORMAT_RGBA32);
    // Without an icon the window is still a window.
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

bool SdlDisplay::noWindow(const std::string& reason) {
    messages_ << "no window: " << reason << std::endl;
    closeWindow();
    return false;
}

// Goes from the texture to the window, since each depends on the next: destroying a renderer also
// frees its textures. The pointers are cleared, so this copes with a half-opened window and with a
// second call.
void SdlDisplay::closeWindow() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoUp_ = false;
}

PictureRect SdlDisplay::pictureInWindow() const {
    if (window_ == nullptr) return {};
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return letterbox(width, height);
}

void SdlDisplay::showPointer(bool shown) {
    if (videoUp_) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlDisplay::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                    repaint_ = true;
                    break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    // The window may have moved to a monitor with another refresh rate.
                    if (window_ != nullptr) refreshIntervalMs_ = refreshIntervalOf(window_);
                    repaint_ = true;
                    break;
                default:
                    break;
            }
            return true;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The texture may have lost its picture: upload it again.
            shownVersion_.reset();
            repaint_ = true;
            return true;
        default:
            return false;
    }
}

bool SdlDisplay::framePending() const {
    if (texture_ == nullptr) return false;
    if (repaint_) return true;
    return source_ != nullptr && (!shownVersion_ || *shownVersion_ != source_->frameVersion());
}

// With an interval of 16 and the last present at 1000, a nowMs of 1010 gives 6 and 1016 gives 0.
// nowMs must not lie before the last present: the unsigned difference would wrap and count as a
// long time.
int SdlDisplay::msUntilPresentAllowed(int intervalMs, std::uint64_t nowMs) const {
    if (!presentedOnce_) return 0;
    const std::uint64_t elapsed = nowMs - lastPresentMs_;
    const auto interval = static_cast<std::uint64_t>(intervalMs);
    return elapsed >= interval ? 0 : static_cast<int>(interval - elapsed);
}

std::optional<int> SdlDisplay::msUntilPresentDue() {
    if (!framePending()) return std::nullopt;
    return std::max(1, msUntilPresentAllowed(refreshIntervalMs_, clock_.nowMs()));
}

void SdlDisplay::presentIfDue(int intervalMs, std::uint64_t nowMs) {
    if (framePending() && msUntilPresentAllowed(intervalMs, nowMs) == 0) present();
}

void SdlDisplay::presentIfDue() {
    presentIfDue(refreshIntervalMs_, clock_.nowMs());
}

void SdlDisplay::uploadFrame() {
    const std::uint64_t version = source_->frameVersion();
    if (shownVersion_ && *shownVersion_ == version) return;
    const std::uint8_t* frame = source_->framePixels();
    // Only the rows drawn since the picture last went up, a run of neighbouring rows at a time,
    // converted straight into the texture's memory.
    const auto changed = [&](int y) {
        // Rows and frame share one version count: with 5 in the texture, a row at version 7 is new
        // and one at 5 is not.
        return !shownVersion_ || source_->rowVersion(y) > *shownVersion_;
    };
    bool uploaded = true;
    // If rows 3, 4, 5 and 9 changed, the texture is locked twice, for three rows from 3 and for
    // row 9 alone.
    for (int first = 0; first < kFrameHeight; ++first) {
        if (!changed(first)) continue;
        int last = first;
        while (last + 1 < kFrameHeight && changed(last + 1)) ++last;
        const SDL_Rect rows{0, first, kFrameWidth, last - first + 1};
        void* pixels = nullptr;
        int pitch = 0;
        // Locked memory need not hold the old picture, so each locked row is written in full. It
        // starts at row first, hence y - first, and pitch is in bytes and may exceed the row's own
        // length.
        if (SDL_LockTexture(texture_, &rows, &pixels, &pitch) == 0) {
            for (int y = first; y <= last; ++y)
                coloursToArgb(frame + static_cast<std::ptrdiff_t>(y) * kFrameWidth,
                              reinterpret_cast<std::uint32_t*>(
                                  static_cast<std::uint8_t*>(pixels) +
                                  static_cast<std::ptrdiff_t>(y - first) * pitch),
                              kFrameWidth);
            SDL_UnlockTexture(texture_);
        } else {
            uploaded = false;
        }
        first = last;
    }
    // A texture that could not be written is written whole next time.
    if (uploaded) {
        shownVersion_ = version;
    } else {
        shownVersion_.reset();
    }
}

void SdlDisplay::present() {
    if (source_ != nullptr) uploadFrame();
    int outWidth = 0;
    int outHeight = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight) != 0)
        SDL_GetWindowSize(window_, &outWidth, &outHeight);
    const PictureRect picture = letterbox(outWidth, outHeight);
    const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
    // Clearing the whole output draws the black bars, and is needed each time because the back
    // buffer's content is undefined after a present.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (source_ != nullptr) SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    repaint_ = false;
    presentedOnce_ = true;
    // Read afresh after presenting, so the time spent drawing does not count towards the next
    // interval.
    lastPresentMs_ = clock_.nowMs();
}

void SdlDisplay::toggleFullScreen() {
    if (window_ == nullptr) return;
    const bool wanted = !fullScreen_;
    // fullScreen_ follows only a switch that succeeded, so after a failure the next call tries the
    // same change again.
    if (SDL_SetWindowFullscreen(window_, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullScreen_ = wanted;
    repaint_ = true;
}

}  // namespace qd
