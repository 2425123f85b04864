// SPDX-License-Identifier: MIT
// The music moods every subsystem may set, the holds that keep a mood for a while, and the
// rules from mood to the next phrase of the playing sequence.
#pragma once

#include <cstdint>

// ---- Moods ----
// City, province and forum: 0..3 settled (calm to alarmed), 10..23 one-shot events.
// Battle: 1..5 balance, 6..16 formation losses and other events, 17 and 18 outcomes.
extern int32_t music_mood;          // the mood for the next phrase
extern int32_t city_music_mood;     // the settled city mood after the last choice (saved)
extern int32_t battle_music_mood;   // the last battle mood used (saved)
extern int32_t battle_mood_event;   // a battle event mood waits for the next trigger
extern int32_t music_phrase;        // the branch marker chosen last
extern int32_t music_trigger_count; // triggers seen since start-up
extern int32_t music_pair_toggle;   // set: a battle phrase pair starts next

// ---- Holds, counted down once a simulation step (city_alert: game/view/city_figures.h) ----
extern int32_t music_mood1_hold;  // keeps the mood at 1
extern int32_t province_alert;    // keeps it at 2; raised while enemies are on the province map

void music_mood_timers_tick();  // called by city_tick once a simulation step
void restore_music_mood();      // after a game is loaded

// The phrase choices, run at every trigger; each leaves its marker in music_phrase.
void choose_city_phrase();
void choose_battle_phrase();
int32_t pick_phrase_in_group(int32_t base);  // base + 0..6
int32_t pick_phrase_pair(int32_t base);      // a pair start base + 0, 2, 4 or 6
