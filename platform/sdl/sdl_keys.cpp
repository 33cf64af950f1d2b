#include "platform/sdl/sdl_keys.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/sdl/sdl_pointer.h"

namespace qd {

namespace {

// Without SDL's events, or without a signal's wake-up, nothing can end a wait early: it looks
// again this often.
constexpr int kUnwokenWaitMs = 100;
// While the program is busy (polls that are not waits) the event queue is looked at no more than
// once a millisecond; once it has been busy this long its picture is shown, no more than once in
// this many, so that long work shows its progress without the showing taking the time.
constexpr int kBusyPresentMs = 16;

}  // namespace

SdlKeys::SdlKeys(Clock& clock, SdlDisplay& display, SdlSound& sound)
    : clock_(clock), display_(display), sound_(sound) {}

void SdlKeys::handleEvent(const SDL_Event& event) {
    // The signal itself is taken with the close request; its wake-up only ends a wait.
    if (signals_.isWakeUp(event)) {
        closeArrived_ = true;
        return;
    }
    if (event.type == SDL_QUIT) {
        // The program asks the exit question the next time a mode reads a command.
        closeRequested_ = true;
        closeArrived_ = true;
        return;
    }
    if (display_.handleEvent(event)) return;
    if (event.type == SDL_KEYDOWN) keysDown_.insert(event.key.keysym.scancode);
    if (event.type == SDL_KEYUP) keysDown_.erase(event.key.keysym.scancode);
    // The window system's own pointer goes while keys are typed and comes back when the mouse
    // moves; nothing is drawn for it in the picture.
    if (event.type == SDL_KEYDOWN) display_.showPointer(false);
    if (event.type == SDL_MOUSEMOTION) display_.showPointer(true);
    const std::optional<PointerEvent> pointer =
        pointerEventOf(event, display_.pictureInWindow(), lastPointerAt_);
    if (event.type == SDL_MOUSEMOTION)
        lastPointerAt_ = pointer ? std::optional(PlanePoint{pointer->x, pointer->y}) : std::nullopt;
    if (pointer) {
        pending_.push(*pointer);
        return;
    }
    const KeyTranslation translation = mapping_.translate(event);
    for (const KeyString& key : translation.keys) pending_.push(key);
    if (translation.toggleFullScreen) display_.toggleFullScreen();
}

void SdlKeys::pumpEvents() {
    takeEvents(true);
}

void SdlKeys::takeEvents(bool lookAtWindowSystem) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    if (lookAtWindowSystem) {
        lastPumpMs_ = clock_.nowMs();
        SDL_PumpEvents();
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        handleEvent(event);
}

void SdlKeys::waitForEvents(int timeoutMs) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        clock_.sleep(timeoutMs < 0 ? kUnwokenWaitMs : timeoutMs);
        return;
    }
    SDL_Event event;
    if (clock_.waitForEvent(event, timeoutMs)) handleEvent(event);
    pumpEvents();
}

void SdlKeys::collect(const KeyRequest& request, KeySink& sink) {
    if (!request.waiting) {
        // One look at the clock serves every question here: the busy loops ask thousands of
        // times. Work that takes longer than a present interval shows its progress; shorter
        // work is shown when it is done.
        const std::uint64_t now = clock_.nowMs();
        takeEvents(now != lastPumpMs_);
        pending_.handTo(sink);
        if (!busySince_) busySince_ = now;
        if (now - *busySince_ >= static_cast<std::uint64_t>(kBusyPresentMs))
            display_.presentIfDue(std::max(kBusyPresentMs, display_.refreshIntervalMs()), now);
        return;
    }
    busySince_.reset();
    closeArrived_ = false;
    const bool quietBefore = quiet();
    pumpEvents();
    const int handed = pending_.handTo(sink);
    display_.presentIfDue();
    if (handed > 0) return;
    // The user has just stopped (the picture has gone up, the last key has been let go): the
    // program looks once more before it sleeps, for the work that waits for that moment (the
    // recovery copy).
    if (!quietBefore && quiet()) return;
    // The key checks of a tune come between its notes: they do not hold the music up.
    if (request.afterMusic && !request.blocking) return;
    sound_.closeIfIdle();

    if (request.blocking) {
        if (!sink.bufferEmpty()) return;
        for (;;) {
            waitForEvents(waitTimeout());
            if (pending_.handTo(sink) > 0) return;
            display_.presentIfDue();
        }
    }

    // A close request that has just come goes to the program before any wait.
    if (closeArrived_) return;
    // A poll that found nothing, again: sleep until an event comes, so that an idle program
    // asking over and over uses no time at all.
    waitForEvents(waitTimeout());
    pending_.handTo(sink);
    display_.presentIfDue();
}

int SdlKeys::waitTimeout() {
    std::optional<int> timeout = display_.msUntilPresentDue();
    const std::optional<int> sound = sound_.msUntilIdleClose();
    if (sound && (!timeout || *sound < *timeout)) timeout = sound;
    // Nothing is due: only an event (a key, the close button, a signal) ends the wait.
    return timeout.value_or(signals_.endsWaits() ? -1 : kUnwokenWaitMs);
}

bool SdlKeys::quiet() {
    return pending_.empty() && keysDown_.empty() && display_.pictureShown();
}

bool SdlKeys::takeCloseRequest() {
    if (signals_.take()) closeRequested_ = true;
    return std::exchange(closeRequested_, false);
}

}  // namespace qd
