// The mouse over the window (and a finger, which SDL turns into the mouse) as pointer events at
// pixels of the picture.
#pragma once

#include <optional>

#include "platform/platform.h"
#include "platform/sdl/frame_layout.h"

union SDL_Event;

namespace qd {

// The pointer event of a mouse event over the picture shown at picture (window coordinates):
// the left and right buttons, moves and the wheel. Nothing for other events, other buttons and
// places over the bars. A wheel event has no place of its own: it takes the mouse's, wheelAt,
// and is nothing while the mouse is not over the picture.
std::optional<PointerEvent> pointerEventOf(const SDL_Event& event, const PictureRect& picture,
                                           std::optional<PlanePoint> wheelAt);

}  // namespace qd
