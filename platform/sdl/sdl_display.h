// The window: the 640 x 200 picture in a resizable window at the 4:3 shape of the old monitors,
// letterboxed in black, nearest-neighbour; Alt+Enter switches it to full screen and back. The
// picture is shown at most once a display refresh, and only when there is something new.
#pragma once

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/program_name.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/frame_layout.h"

// SDL stays inside this folder: the rest of the program sees these only by name.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace qd {

class SdlDisplay final : public Display {
public:
    static constexpr int kDefaultWindowWidth = 960;
    static constexpr int kDefaultWindowHeight = 720;

    // Opens nothing: the window comes with graphicsAvailable(), which says on messages in one
    // line why there is none when it cannot open one.
    SdlDisplay(Clock& clock, std::ostream& messages);
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    bool graphicsAvailable() override;
    void attach(FrameSource& source) override;
    // Kept for the window to come when it is not open yet.
    void setTitle(const std::string& title) override;
    void setIcon(int width, int height, const std::uint8_t* rgba) override;

    // The window, once graphicsAvailable() has opened it.
    SDL_Window* window() const { return window_; }
    // The display's refresh interval: the shortest time between two pictures shown.
    int refreshIntervalMs() const { return refreshIntervalMs_; }

    // Where the picture lies in the window, in the window's own coordinates (those of its mouse
    // events); nothing without a window.
    PictureRect pictureInWindow() const;
    // Shows the window system's pointer over the window, or hides it.
    void showPointer(bool shown);

    // Takes the events about the window itself (shown, resized, its picture lost); false for
    // any other event.
    bool handleEvent(const SDL_Event& event);
    void toggleFullScreen();

    // Presents when there is something new and intervalMs (by default the refresh interval)
    // have passed since the last present; nowMs is the clock's nowMs().
    void presentIfDue(int intervalMs, std::uint64_t nowMs);
    void presentIfDue();
    // Milliseconds until a frame waiting for its slot may be shown (at least 1); none when
    // nothing new waits to be shown.
    std::optional<int> msUntilPresentDue();
    // Everything drawn so far is on view.
    bool pictureShown() const { return !framePending(); }

private:
    // Says why there is no window, and closes what was opened of it.
    bool noWindow(const std::string& reason);
    void closeWindow();
    void showIcon();
    // Something new to show (a changed frame, or the window needs repainting)?
    bool framePending() const;
    // Milliseconds from nowMs until intervalMs have passed since the last present, 0 if they have.
    int msUntilPresentAllowed(int intervalMs, std::uint64_t nowMs) const;
    void present();
    // Converts the rows drawn since the last upload into the texture.
    void uploadFrame();

    Clock& clock_;
    std::ostream& messages_;
    bool videoUp_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    FrameSource* source_ = nullptr;
    std::optional<std::uint64_t> shownVersion_;
    bool repaint_ = true;
    bool fullScreen_ = false;
    std::uint64_t lastPresentMs_ = 0;
    bool presentedOnce_ = false;
    int refreshIntervalMs_ = 16;
    std::string title_ = kProgramName;
    int iconWidth_ = 0;
    int iconHeight_ = 0;
    std::vector<std::uint8_t> iconRgba_;
};

}  // namespace qd
