// SPDX-License-Identifier: MIT
// The music moods and the hold timers that keep a mood for a while.
#pragma once

void music_mood_timers_tick();  // called by city_tick once a simulation step
