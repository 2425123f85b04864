// SPDX-License-Identifier: MIT
// The game's settings block held in memory and in its file, with the history and province-map files.
#pragma once

#include <cstddef>
#include <cstdint>

// The 64-byte image of the settings file, little-endian, fields at their file offsets.
#pragma pack(push, 1)
struct SettingsBlock {
  uint8_t reserved0[3];            // 0: bytes 0 and 1 are cleared at start and kept over a read
  uint8_t speech_enabled;          // 3
  int32_t game_speed;              // 4: 0..100
  int32_t scroll_speed;            // 8: 0..100
  uint8_t sound_enabled;           // 12
  uint8_t music_enabled;           // 13
  int32_t sound_volume;            // 14
  int32_t music_volume;            // 18
  uint16_t settings_version;       // 22: 2005
  uint8_t game_paused;             // 24
  uint8_t animations_enabled;      // 25
  char governor_name[25];          // 26: blank-padded, NUL-terminated
  uint8_t reserved51;              // 51
  uint8_t skill_level;             // 52: 0..4
  uint8_t city_only_mode;          // 53
  uint8_t reserved54;              // 54
  uint8_t text_language;           // 55: 1 English, 2 German, 3 French, 4 Spanish
  uint8_t reserved56;              // 56
  uint8_t annual_report_enabled;   // 57
  uint8_t ambient_sounds_enabled;  // 58
  uint8_t year_end_autosave_enabled;  // 59
  int32_t effect_channel_count;    // 60: 1..4
};
#pragma pack(pop)
static_assert(sizeof(SettingsBlock) == 64);
static_assert(offsetof(SettingsBlock, settings_version) == 22 && offsetof(SettingsBlock, skill_level) == 52);
static_assert(offsetof(SettingsBlock, effect_channel_count) == 60);

extern SettingsBlock settings;  // the settings in force (saved to the settings file)

constexpr int32_t SAVE_NAME_BYTES = 13;  // eight letters, '.', three letters and the NUL
extern char save_file_name[SAVE_NAME_BYTES];  // the name the load and save dialogs offer and edit
extern uint8_t load_succeeded;  // 1 once the load dialog loaded a game

// The load dialog: a saved game chosen and loaded, or cancelled. After a load the main loop
// takes over the loaded game (game_loaded 2, main_loop_break 1). The File menu, the start menu.
void run_load_dialog();
// The save dialog; dialog_answer is 1 when the game was saved. The File menu and the quit dialog.
void run_save_dialog();

void load_settings();                 // game_main, once at start
void save_settings();                 // every way the game ends
void reset_history();                 // province start: the yearly history starts empty
void load_region_map(int32_t region); // province start: the province's map from the regions file
void reset_settings_files();          // called by reset_game_state
