// SPDX-License-Identifier: MIT
// The SDL adapter's events (first cut).
#include "host/sdl/events.h"

#include <SDL.h>

void sdl_translate_event(const SDL_Event*, AppEvent* out) { *out = {}; }
bool sdl_next_event(AppEvent* out, int32_t) { *out = {}; return false; }
