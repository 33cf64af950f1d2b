// One half of a planted pair of folders that include each other, each include allowed by itself:
// the include-direction check must name the circle.
#pragma once

#include "files/planted_dialog.h"
