// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary bytes as the settings file. Whatever they hold, the settings in
// force afterwards are either the defaults or a block whose every field is in its range.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/settings_files.h"

namespace {

bool in(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }
bool switch_value(uint8_t v) { return v <= 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The game asks for the file's first 64 bytes.
  const int32_t count = size < SETTINGS_FILE_BYTES ? static_cast<int32_t>(size) : SETTINGS_FILE_BYTES;
  std::memset(&settings, 0, sizeof settings);
  reset_settings();
  select_language_files(settings.text_language);
  const SettingsBlock before = settings;
  const bool taken = take_settings_file(data, count);
  if (taken != (count == SETTINGS_FILE_BYTES)) __builtin_trap();
  if (!taken) {
    if (std::memcmp(&before, &settings, sizeof settings) != 0) __builtin_trap();
    return 0;
  }
  const SettingsBlock s = settings;  // a copy: the block's fields are unaligned
  const bool sound = switch_value(s.speech_enabled) && switch_value(s.sound_enabled) && switch_value(s.music_enabled) &&
                     switch_value(s.ambient_sounds_enabled) && in(s.sound_volume, 0, 100) &&
                     in(s.music_volume, 0, 100) && in(s.effect_channel_count, 1, 4);
  const bool play = in(s.game_speed, 0, 100) && in(s.scroll_speed, 0, 100) && switch_value(s.game_paused) &&
                    switch_value(s.animations_enabled) && switch_value(s.annual_report_enabled) &&
                    switch_value(s.year_end_autosave_enabled) && s.skill_level == 0 && s.city_only_mode == 1 &&
                    s.reserved56 == 0 && s.settings_version == SETTINGS_VERSION;
  const bool words = in(s.text_language, 1, 4) && s.governor_name[sizeof s.governor_name - 1] == '\0' &&
                     std::memchr(text_file_name, '\0', sizeof text_file_name) != nullptr &&
                     std::memchr(help_file_name, '\0', sizeof help_file_name) != nullptr;
  if (!sound || !play || !words) __builtin_trap();
  return 0;
}
