// SPDX-License-Identifier: MIT
// The music flag.
#include "game/sound/music_control.h"

#include "game/sound/music_moods.h"

uint8_t city_music_started = 0;
int32_t music_mood = 0;
int32_t battle_mood_event = 0;

void reset_music_control() {
  city_music_started = 0;
  music_mood = 0;
  battle_mood_event = 0;
}
