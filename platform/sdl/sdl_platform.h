// The machine in a desktop window: the 640 x 200 picture in a resizable window at the 4:3 shape of
// the old monitors, the keyboard from the window's key events, the tone generator on the sound
// card and the clock from the performance counter.
#pragma once

#include <array>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/key_queue.h"
#include "platform/platform.h"
#include "platform/program_name.h"
#include "platform/sdl/key_mapping.h"
#include "platform/square_wave.h"

// SDL stays inside this folder: the rest of the program sees these only by name.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace qd {

class SdlPlatform final : public Platform, public Display, public KeySource, public ToneGenerator {
public:
    static constexpr int kDefaultWindowWidth = 960;
    static constexpr int kDefaultWindowHeight = 720;
    static constexpr std::int16_t kToneAmplitude = 3000;

    // Opens nothing: the window comes with graphicsAvailable(), the sound device with the first
    // tone. Without a sound device one line says so on messages.
    explicit SdlPlatform(std::ostream& messages = std::cerr);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Platform
    Display& display() override { return *this; }
    KeySource& keys() override { return *this; }
    ToneGenerator& tones() override { return *this; }
    FileStore& fileStore() override { return disk_; }

    // Display
    bool graphicsAvailable() override;
    void attach(FrameSource& source) override;
    // Kept for the window to come when it is not open yet.
    void setTitle(const std::string& title) override;
    void setIcon(int width, int height, const std::uint8_t* rgba) override;

    // KeySource
    void collect(const KeyRequest& request, KeySink& sink) override;
    // The window's close button, and SIGTERM, SIGINT or SIGHUP while the platform exists.
    bool takeCloseRequest() override;

    // ToneGenerator
    void queue(const Tone& tone) override;
    void waitUntilPlayed() override;

    // Seconds since the platform was made, from the performance counter; the music keeps time
    // by it.
    double nowSeconds() const;

    // The window, once graphicsAvailable() has opened it.
    SDL_Window* window() const { return window_; }
    // Whether the tones are heard, once the first one has tried the sound device (a device
    // closed while silent opens again for the next tone).
    bool soundDevice() const { return audioUp_ || audioClosedWhenSilent_; }

private:
    void closeWindow();
    void showIcon();
    void closeAudio();
    // Tries the sound device once; says so when there is none.
    bool openAudio();
    bool openAudioDevice();
    // Closes the sound device when it has been silent a while.
    void closeAudioIfIdle();

    // Takes every event in SDL's queue, after one look at the window system when asked to; keys
    // go to pending_, the close button to closeRequested_. pumpEvents() always looks.
    void takeEvents(bool lookAtWindowSystem);
    void pumpEvents();
    // Waits up to timeoutMs for an event and then takes the rest too.
    void waitForEvents(int timeoutMs);
    void handleEvent(const SDL_Event& event);

    // Something new to show (a changed frame, or the window needs repainting)?
    bool framePending() const;
    // Milliseconds from nowMs (SDL_GetTicks64) until intervalMs have passed since the last present,
    // 0 if they have.
    int msUntilPresentAllowed(int intervalMs, std::uint64_t nowMs) const;
    // Presents when there is something new and intervalMs (by default the display's refresh
    // interval) have passed since the last present.
    void presentIfDue(int intervalMs, std::uint64_t nowMs);
    void presentIfDue();
    void present();
    // Converts the rows drawn since the last upload into the texture.
    void uploadFrame();
    void toggleFullScreen();
    // How long to wait for events: at most maxMs, less if a frame is waiting for its slot.
    int waitTimeout(int maxMs) const;

    KeyMapping mapping_;
    KeyQueue pending_;
    bool closeRequested_ = false;
    // The signal handlers that were there before ours, put back when the platform goes.
    std::array<struct sigaction, 3> previousHandlers_{};

    bool videoUp_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    FrameSource* source_ = nullptr;
    std::optional<std::uint64_t> shownVersion_;
    bool repaint_ = true;
    bool fullScreen_ = false;
    std::uint64_t lastPresentTicks_ = 0;
    bool presentedOnce_ = false;
    int refreshIntervalMs_ = 16;
    std::uint64_t lastPumpTicks_ = 0;
    // When the program began polling without waiting, while it does.
    std::optional<std::uint64_t> busySince_;
    std::string title_ = kProgramName;
    int iconWidth_ = 0;
    int iconHeight_ = 0;
    std::vector<std::uint8_t> iconRgba_;

    std::ostream& messages_;
    bool audioTried_ = false;
    bool audioClosedWhenSilent_ = false;
    bool audioUp_ = false;
    std::uint32_t audioDevice_ = 0;  // an SDL_AudioDeviceID
    SquareWave wave_{kToneAmplitude};
    std::vector<std::int16_t> samples_;
    // When the tones queued so far finish, by nowSeconds().
    double soundEndSeconds_ = 0;

    std::uint64_t clockStart_ = 0;
    DiskFileStore disk_;
};

}  // namespace qd
