// SPDX-License-Identifier: MIT
// The music flag.
#include "game/sound/music_control.h"

uint8_t city_music_started = 0;

void reset_music_control() { city_music_started = 0; }
