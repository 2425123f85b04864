// SPDX-License-Identifier: MIT
// The game's settings block held in memory and in its file, and the names of the language's
// text and help files and of the saved game the file dialogs offer.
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
  uint8_t reserved56;              // 56: cleared after reading
  uint8_t annual_report_enabled;   // 57
  uint8_t ambient_sounds_enabled;  // 58
  uint8_t year_end_autosave_enabled;  // 59
  int32_t effect_channel_count;    // 60: 1..4
};
#pragma pack(pop)
static_assert(sizeof(SettingsBlock) == 64);
static_assert(offsetof(SettingsBlock, settings_version) == 22 && offsetof(SettingsBlock, skill_level) == 52);
static_assert(offsetof(SettingsBlock, effect_channel_count) == 60);

constexpr int32_t SETTINGS_FILE_BYTES = 64;
constexpr uint16_t SETTINGS_VERSION = 2005;
constexpr const char* SETTINGS_FILE_NAME = "pellax2.inf";
constexpr const char* DEFAULT_SAVE_NAME = "pellax2.sav";
constexpr int32_t LANGUAGE_FILE_NAME_BYTES = 16;
constexpr int32_t SAVE_NAME_BYTES = 13;  // eight letters, '.', three letters and the NUL

extern SettingsBlock settings;  // the settings in force (saved to the settings file)
extern char text_file_name[LANGUAGE_FILE_NAME_BYTES];  // "q7.eng" and the other languages' names
extern char help_file_name[LANGUAGE_FILE_NAME_BYTES];  // "help.eng" ...
extern char save_file_name[SAVE_NAME_BYTES];  // the name the load and save dialogs offer and edit

// The defaults into settings; bytes 0 to 2 and 51 are left as they are. Every start and a
// settings file of another version.
void reset_settings();
// The language's file names: 2 German, 3 French, 4 Spanish, anything else English. The text
// builder answers every such name from the current language, so they only pick the name asked.
void select_language_files(int32_t language);
// Takes the bytes read from the settings file into settings: nothing unless exactly 64 came.
// A file of another version gives the defaults; in one of this version a field outside its
// range takes its default and the name ends in a NUL. Either way every start offers the
// easiest skill and city-only mode again. True when the file was taken. load_settings.
bool take_settings_file(const uint8_t* bytes, int32_t count);

void load_settings();  // game_main, once at start: the first saved game's name, then the file
void save_settings();  // every way the game ends: the whole block as the settings file
void reset_settings_files();  // called by reset_game_state
