// The moves of the Magic Box and the Paint Cursor: a table of keys, each with the step it makes.
#pragma once

#include <span>

#include "platform/key_codes.h"

namespace qd {

struct Step {
    KeyString key;
    int dx, dy;
};

// How many rows a key may take: the Magic Box adds up every row that holds the key, the Paint
// Cursor takes the first one.
enum class StepRows { EveryMatch, FirstMatch };

// Moves (x, y) by the rows of the table that hold the key.
inline void takeSteps(std::span<const Step> steps, StepRows rows, const KeyString& key, int& x,
                      int& y) {
    for (const Step& step : steps) {
        if (key != step.key) continue;
        x += step.dx;
        y += step.dy;
        if (rows == StepRows::FirstMatch) return;
    }
}

}  // namespace qd
