// SPDX-License-Identifier: MIT
// The music moods and the hold timers that keep a mood for a while.
#pragma once

#include <cstdint>

extern int32_t music_mood;  // the mood of the next phrase: battles 1..18
extern int32_t battle_mood_event;   // a battle event mood waits for the next trigger

void music_mood_timers_tick();  // called by city_tick once a simulation step
void restore_music_mood();      // after a game is loaded
