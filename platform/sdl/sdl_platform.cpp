#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <utility>

namespace qd {

SdlLibrary::SdlLibrary() {
    // SDL would turn SIGINT and SIGTERM into its quit event; the keys take all three themselves.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

SdlLibrary::~SdlLibrary() {
    SDL_Quit();
}

SdlPlatform::SdlPlatform(std::ostream& messages)
    : SdlPlatform(std::make_unique<SdlClock>(), nullptr, messages) {}

SdlPlatform::SdlPlatform(Clock& clock, std::ostream& messages)
    : SdlPlatform(nullptr, &clock, messages) {}

SdlPlatform::SdlPlatform(std::unique_ptr<Clock> ownClock, Clock* handed, std::ostream& messages)
    : ownClock_(std::move(ownClock)),
      clock_(handed != nullptr ? *handed : *ownClock_),
      display_(clock_, messages),
      // While the music plays the window takes its events and shows what is due.
      sound_(clock_, messages,
             [this] {
                 keys_.pumpEvents();
                 display_.presentIfDue();
             }),
      keys_(clock_, display_, sound_) {}

}  // namespace qd
