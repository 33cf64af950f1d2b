#include "platform/sdl/sdl_keys.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace qd {

namespace {

// The longest sleep of the loops that wait for a key. A key ends a wait for a key at once; the
// timeout only bounds how long the window goes without a look at the clock.
constexpr int kKeyWaitMs = 100;
// While the program is busy (polls that are not waits) the event queue is looked at no more than
// once a millisecond; once it has been busy this long its picture is shown, no more than once in
// this many, so that long work shows its progress without the showing taking the time.
constexpr int kBusyPresentMs = 16;

}  // namespace

SdlKeys::SdlKeys(Clock& clock, SdlDisplay& display, SdlSound& sound)
    : clock_(clock), display_(display), sound_(sound) {}

void SdlKeys::handleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        // The program asks the exit question the next time a mode reads a command.
        closeRequested_ = true;
        return;
    }
    if (display_.handleEvent(event)) return;
    if (event.type == SDL_KEYDOWN) keysDown_.insert(event.key.keysym.scancode);
    if (event.type == SDL_KEYUP) keysDown_.erase(event.key.keysym.scancode);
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
        clock_.sleep(timeoutMs);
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
    pumpEvents();
    const int handed = pending_.handTo(sink);
    const bool shownBefore = display_.pictureShown();
    display_.presentIfDue();
    if (handed > 0) return;
    // The key checks of a tune come between its notes: they do not hold the music up.
    if (request.afterMusic && !request.blocking) return;
    sound_.closeIfIdle();

    if (request.blocking) {
        if (!sink.bufferEmpty()) return;
        for (;;) {
            waitForEvents(display_.waitTimeout(kKeyWaitMs));
            if (pending_.handTo(sink) > 0) return;
            display_.presentIfDue();
        }
    }

    // A new picture has just gone up: the program looks once more before the window sleeps, so
    // that work waiting for the picture to be on view (the recovery copy) is done now.
    if (!shownBefore && display_.pictureShown()) return;
    // A poll that found nothing, again: sleep until an event comes, so that an idle program
    // asking over and over uses next to no time.
    waitForEvents(display_.waitTimeout(kKeyWaitMs));
    pending_.handTo(sink);
    display_.presentIfDue();
}

bool SdlKeys::quiet() {
    return pending_.empty() && keysDown_.empty() && display_.pictureShown();
}

bool SdlKeys::takeCloseRequest() {
    if (signals_.take()) closeRequested_ = true;
    return std::exchange(closeRequested_, false);
}

}  // namespace qd
