// SPDX-License-Identifier: MIT
// The settings block: its defaults, the ranges a settings file's fields must keep, the language's
// file names. Nothing here touches a file, so the settings fuzz target builds it on its own.
#include <cstdio>
#include <cstring>

#include "game/settings_files.h"

// Holds the settings in memory with the file names that depend on the language, and turns the raw
// bytes of a settings file into a usable block. take_settings_file copies the bytes over settings,
// then either falls back to the defaults on another version or repairs single fields through
// FIELD_RANGES. Only after that does it choose the language files and override the fields that a
// file may not decide.
SettingsBlock settings{};
char text_file_name[LANGUAGE_FILE_NAME_BYTES] = "q7.eng";
char help_file_name[LANGUAGE_FILE_NAME_BYTES] = "help.eng";
char save_file_name[SAVE_NAME_BYTES] = "pellax2.sav";

namespace {

constexpr SettingsBlock SETTINGS_DEFAULTS = {
    {0, 0, 0}, 1,   100, 100, 1, 1, 100, 100, SETTINGS_VERSION, 0, 1, "Tarvinus                ",
    0,         0,   1,   1,   1, 0, 1,   1,   1,                4,
};
// sizeof counts the closing NUL too: 8 letters + 16 blanks + 1 = 25.
static_assert(sizeof("Tarvinus                ") == 25, "the name and 16 blanks fill the field");

// A field a settings file may hold out of range, with the values it may take.
struct FieldRange {
  size_t offset;
  size_t size;  // 1 or 4
  int32_t low, high;
};
// Fields not listed here get no range check. A default must lie within its own range, since it is
// what replaces a bad value.
constexpr FieldRange FIELD_RANGES[] = {
    {offsetof(SettingsBlock, speech_enabled), 1, 0, 1},
    {offsetof(SettingsBlock, game_speed), 4, 0, 100},
    {offsetof(SettingsBlock, scroll_speed), 4, 0, 100},
    {offsetof(SettingsBlock, sound_enabled), 1, 0, 1},
    {offsetof(SettingsBlock, music_enabled), 1, 0, 1},
    {offsetof(SettingsBlock, sound_volume), 4, 0, 100},
    {offsetof(SettingsBlock, music_volume), 4, 0, 100},
    {offsetof(SettingsBlock, game_paused), 1, 0, 1},
    {offsetof(SettingsBlock, animations_enabled), 1, 0, 1},
    {offsetof(SettingsBlock, text_language), 1, 1, 4},
    {offsetof(SettingsBlock, annual_report_enabled), 1, 0, 1},
    {offsetof(SettingsBlock, ambient_sounds_enabled), 1, 0, 1},
    {offsetof(SettingsBlock, year_end_autosave_enabled), 1, 0, 1},
    {offsetof(SettingsBlock, effect_channel_count), 4, 1, 4},
};

// The block's fields are unaligned, so they are read and reset through their bytes.
int32_t field_value(const SettingsBlock& block, const FieldRange& f) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&block) + f.offset;
  // Single bytes are read unsigned, so 0xFF counts as 255 and fails a 0..1 range instead of
  // passing for -1.
  if (f.size == 1) return bytes[0];
  int32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

void keep_fields_in_range() {
  auto* bytes = reinterpret_cast<uint8_t*>(&settings);
  const auto* defaults = reinterpret_cast<const uint8_t*>(&SETTINGS_DEFAULTS);
  for (const FieldRange& f : FIELD_RANGES) {
    const int32_t v = field_value(settings, f);
    // Each field is judged alone: a game_speed of 250 goes back to its default, while a
    // sound_volume of 40 in the same file stays.
    if (v < f.low || v > f.high) std::memcpy(bytes + f.offset, defaults + f.offset, f.size);
  }
  // The file's name bytes may hold no NUL, so the last one is forced to end the string.
  settings.governor_name[sizeof settings.governor_name - 1] = '\0';
}

}  // namespace

void reset_settings() {
  uint8_t kept[3];
  // reserved0 and reserved51 outlive the reset, so they are saved before the whole block is
  // overwritten.
  std::memcpy(kept, settings.reserved0, sizeof kept);
  const uint8_t kept51 = settings.reserved51;
  settings = SETTINGS_DEFAULTS;
  std::memcpy(settings.reserved0, kept, sizeof kept);
  settings.reserved51 = kept51;
}

void select_language_files(int32_t language) {
  // Language 1 and any unknown number fall through to English.
  const char* extension = language == 2 ? "ger" : language == 3 ? "fre" : language == 4 ? "spa" : "eng";
  std::snprintf(text_file_name, sizeof text_file_name, "q7.%s", extension);
  std::snprintf(help_file_name, sizeof help_file_name, "help.%s", extension);
}

// False means a null pointer or a wrong length, and nothing has changed. A file of another version
// still returns true, with the defaults taken.
bool take_settings_file(const uint8_t* bytes, int32_t count) {
  if (bytes == nullptr || count != SETTINGS_FILE_BYTES) return false;
  // Only the first two bytes of reserved0 are held back from the file. The third and reserved51
  // come from it even when reset_settings runs, because that keeps what was just copied in.
  const uint8_t kept[2] = {settings.reserved0[0], settings.reserved0[1]};
  std::memcpy(&settings, bytes, sizeof settings);
  if (settings.settings_version != SETTINGS_VERSION) {
    reset_settings();
  } else {
    keep_fields_in_range();
  }
  // Must follow the repair above, which leaves text_language either within 1..4 or at its default.
  select_language_files(settings.text_language);
  // These values replace whatever the file held, on both branches.
  settings.skill_level = 0;
  settings.city_only_mode = 1;
  settings.reserved56 = 0;
  settings.reserved0[0] = kept[0];
  settings.reserved0[1] = kept[1];
  return true;
}
