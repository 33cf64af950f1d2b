// A planted include that points up the layers: the include-direction check must name it.
#pragma once

#include "modes/paint_mode.h"
#include "screen/screen.h"
