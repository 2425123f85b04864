// SPDX-License-Identifier: MIT
// The game's music moods and the music files it plays.
#pragma once

#include <cstdint>

extern uint8_t city_music_started;  // 1 once the city's own music runs

void play_music_file(const char* name, int32_t slot);  // game_main and the main loop: forum1.xmi
void stop_music();  // the end of a battle: slot 0 paused, slot 1 ended
void apply_music_volume();  // the settings load and the music options
void reset_music_control();  // called by reset_game_state
