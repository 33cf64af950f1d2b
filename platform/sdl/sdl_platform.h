// The machine in a desktop window: the display, the keys and the sound of SDL, each a piece of
// its own (sdl_display.h, sdl_keys.h, sdl_sound.h), keeping time by one clock.
#pragma once

#include <iostream>
#include <memory>

#include "platform/platform.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_sound.h"

namespace qd {

// SDL itself: set up before the pieces, shut down after them.
class SdlLibrary {
public:
    SdlLibrary();
    ~SdlLibrary();
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;
};

class SdlPlatform final : public Platform {
public:
    // Opens nothing: the window comes with graphicsAvailable(), the sound device with the first
    // tone. Without a window or a sound device one line on messages says so. Time is the wall
    // clock's.
    explicit SdlPlatform(std::ostream& messages = std::cerr);
    // Time is the clock's, which must outlive the platform.
    explicit SdlPlatform(Clock& clock, std::ostream& messages = std::cerr);

    SdlDisplay& display() override { return display_; }
    SdlKeys& keys() override { return keys_; }
    SdlSound& tones() override { return sound_; }
    FileStore& fileStore() override { return disk_; }

private:
    // Keeps time by the clock handed in, or else by its own.
    SdlPlatform(std::unique_ptr<Clock> ownClock, Clock* handed, std::ostream& messages);

    SdlLibrary library_;
    std::unique_ptr<Clock> ownClock_;
    Clock& clock_;
    SdlDisplay display_;
    SdlSound sound_;
    SdlKeys keys_;
    DiskFileStore disk_;
};

}  // namespace qd
