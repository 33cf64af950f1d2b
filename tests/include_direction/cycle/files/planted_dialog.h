// The other half of the planted pair: files/ includes menus/, which includes files/.
#pragma once

#include "menus/planted_menu.h"
