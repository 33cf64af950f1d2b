/*
 * Turns one SDL mouse event into at most one pointer event, in two steps: the switch works out
 * what happened and keeps the window coordinates, then the code after it maps them to a pixel of
 * the picture. The wheel returns from inside the switch, since its place is a pixel already.
 * Nothing is remembered between calls.
 */
#include "platform/sdl/sdl_pointer.h"

#include <SDL.h>

namespace qd {

std::optional<PointerEvent> pointerEventOf(const SDL_Event& event, const PictureRect& picture,
                                           std::optional<PlanePoint> wheelAt) {
    PointerEvent pointer;
    int x = 0;
    int y = 0;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                pointer.button = PointerEvent::Button::Left;
            else if (event.button.button == SDL_BUTTON_RIGHT)
                pointer.button = PointerEvent::Button::Right;
            else
                return std::nullopt;
            pointer.kind = event.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Press
                                                             : PointerEvent::Kind::Release;
            // SDL counts the clicks in a row, so a third (clicks is 3) is marked as well; a
            // release or a right press is not.
            pointer.secondClick = pointer.kind == PointerEvent::Kind::Press &&
                                  pointer.button == PointerEvent::Button::Left &&
                                  event.button.clicks >= 2;
            x = event.button.x;
            y = event.button.y;
            break;
        case SDL_MOUSEMOTION:
            pointer.kind = PointerEvent::Kind::Move;
            pointer.leftHeld = (event.motion.state & SDL_BUTTON_LMASK) != 0;
            x = event.motion.x;
            y = event.motion.y;
            break;
        case SDL_MOUSEWHEEL: {
            int up = event.wheel.y;
            // A flipped wheel reports the opposite sign: y = -1 becomes up = 1, a WheelUp. Zero,
            // as from a purely sideways turn, gives nothing.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) up = -up;
            if (up == 0 || !wheelAt) return std::nullopt;
            pointer.kind = up > 0 ? PointerEvent::Kind::WheelUp : PointerEvent::Kind::WheelDown;
            pointer.x = wheelAt->x;
            pointer.y = wheelAt->y;
            return pointer;
        }
        default:
            return std::nullopt;
    }
    const std::optional<PlanePoint> at = planePointAt(picture, x, y);
    if (!at) return std::nullopt;
    pointer.x = at->x;
    pointer.y = at->y;
    return pointer;
}

}  // namespace qd
