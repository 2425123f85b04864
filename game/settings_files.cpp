// SPDX-License-Identifier: MIT
// The settings file: read once at the start, written whole when the game ends.
#include <cstring>

#include "game/services.h"
#include "game/settings_files.h"
#include "game/sound/music_control.h"
#include "game/sound/sound_control.h"

void load_settings() {
  svc_list_user_files("*.sav");
  const char* first = file_list_count > 0 ? file_list[0] : DEFAULT_SAVE_NAME;
  std::memcpy(save_file_name, first, std::strlen(first) + 1);  // a listed name is shorter than its slot
  file_list_top = 0;
  reset_settings();  // bytes 0 and 1 stay the running game's, over the file too
  select_language_files(settings.text_language);
  uint8_t image[SETTINGS_FILE_BYTES];
  const int32_t count = svc_read_user_file(SETTINGS_FILE_NAME, image, sizeof image, 0);
  const bool taken = take_settings_file(image, count);
  // The sound's switches mirror the block in any case; a missing or short file leaves the
  // defaults and the volumes the sound already has.
  sync_sound_flags();
  if (!taken) return;
  apply_sound_volume();
  apply_music_volume();
}

void save_settings() { svc_write_user_file(SETTINGS_FILE_NAME, &settings, sizeof settings); }

void reset_settings_files() {
  settings = SettingsBlock{};
  select_language_files(1);
  std::memcpy(save_file_name, DEFAULT_SAVE_NAME, std::strlen(DEFAULT_SAVE_NAME) + 1);
}
