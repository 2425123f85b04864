// SPDX-License-Identifier: MIT
// The music files on the two sequence slots: slot 0 the map views' "cityprov.xmi", slot 1 the
// forum and battle music; their volume, and the trigger that picks each next phrase.
#pragma once

#include <cstdint>

constexpr int32_t MUSIC_FILE_BYTES = 65536;

extern int32_t city_music_started;  // 1 once "cityprov.xmi" runs for the map views
extern int32_t music_sequence_handles[2];  // the driver's sequence handles of slots 0 and 1
extern uint8_t music_file_buffer[MUSIC_FILE_BYTES];  // the XMI file being played, both slots

void play_music_file(const char* name, int32_t slot);  // game_main, the view set-up, forum and battle
void stop_music();          // the end of a battle, the options and the recorded music's mode change
void apply_music_volume();  // the settings load and the music options
// Installed on every sequence started here: the next phrase by the mood.
void music_trigger_callback(int32_t handle, int32_t channel, int32_t value);
void reset_music_control();  // called by reset_game_state: moods, holds, the started flag and the ambient records
