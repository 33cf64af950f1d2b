// The keyboard of the window: its key events turned into keystrokes, the close button and the
// close signals turned into close requests. The keys are what the program waits for, so the
// waits for events are here too: while they wait the picture is shown when it is due, and a
// silent sound device is closed. An idle program sleeps until an event comes, however long.
#pragma once

#include <cstdint>
#include <optional>
#include <set>

#include "platform/key_queue.h"
#include "platform/platform.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/close_signals.h"
#include "platform/sdl/key_mapping.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_sound.h"

union SDL_Event;

namespace qd {

class SdlKeys final : public KeySource {
public:
    SdlKeys(Clock& clock, SdlDisplay& display, SdlSound& sound);

    void collect(const KeyRequest& request, KeySink& sink) override;
    // The window's close button, and SIGTERM, SIGINT or SIGHUP while the keys exist.
    bool takeCloseRequest() override;
    // The picture is on view, no key is held down and no keystroke waits to be handed over.
    bool quiet() override;

    // Takes every event in SDL's queue after a look at the window system: keys go to the queue
    // of keys not yet handed over, the close button to the close request.
    void pumpEvents();

private:
    // As pumpEvents(), with the look at the window system only when asked for.
    void takeEvents(bool lookAtWindowSystem);
    // Waits up to timeoutMs (negative: without end) for an event and then takes the rest too.
    void waitForEvents(int timeoutMs);
    // Until the next thing due without an event: a picture's slot, or closing a silent sound
    // device; -1 when nothing is.
    int waitTimeout();
    void handleEvent(const SDL_Event& event);

    Clock& clock_;
    SdlDisplay& display_;
    SdlSound& sound_;
    KeyMapping mapping_;
    KeyQueue pending_;
    // Where the mouse is over the picture, nothing while it is over the bars or away: the place
    // of a turn of the wheel.
    std::optional<PlanePoint> lastPointerAt_;
    bool closeRequested_ = false;
    // The close button or a close signal came during this request for keys.
    bool closeArrived_ = false;
    CloseSignals signals_;
    std::uint64_t lastPumpMs_ = 0;
    // When the program began polling without waiting, while it does.
    std::optional<std::uint64_t> busySince_;
    // The keys held down now, by scan code (the window system lets every key go when the window
    // loses the keyboard).
    std::set<int> keysDown_;
};

}  // namespace qd
