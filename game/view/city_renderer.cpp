// SPDX-License-Identifier: MIT
// The city renderer's redraw request.
#include "game/view/city_renderer.h"

int32_t view_full_redraw = 0;
