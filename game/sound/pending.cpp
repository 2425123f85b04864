// SPDX-License-Identifier: MIT
// Stand-ins for sound functions whose real bodies are not written yet.
#include "game/sound/sound_control.h"

void sound_startup() {}  // pending
void sound_shutdown() {}  // pending

#include "game/sound/music_moods.h"

void music_mood_timers_tick() {}  // pending
