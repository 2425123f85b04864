// SPDX-License-Identifier: MIT
// Stand-ins for game-shell functions whose real bodies are not written yet.
#include <cstring>

#include "game/call_log.h"
#include "game/history_file.h"

void append_history() {  // pending
  log_call("append_history", history_entry.year, history_entry.population, history_entry.treasury);
}

#include "game/settings_files.h"
#include "game/sound/sound_control.h"
#include "game/ui/modal_frames.h"

void load_settings() {  // pending: no settings file is read yet, so the defaults stand as for a missing one
  const uint8_t kept[2] = {settings.reserved0[0], settings.reserved0[1]};
  const uint8_t reserved2 = settings.reserved0[2], reserved51 = settings.reserved51;
  settings = SettingsBlock{};
  settings.reserved0[0] = kept[0];
  settings.reserved0[1] = kept[1];
  settings.reserved0[2] = reserved2;
  settings.reserved51 = reserved51;
  settings.speech_enabled = 1;
  settings.game_speed = 100;
  settings.scroll_speed = 100;
  settings.sound_enabled = 1;
  settings.music_enabled = 1;
  settings.sound_volume = 100;
  settings.music_volume = 100;
  settings.settings_version = 2005;
  settings.animations_enabled = 1;
  std::memcpy(settings.governor_name, "Tarvinus                ", 25);
  settings.city_only_mode = 1;
  settings.reserved54 = 1;
  settings.text_language = 1;
  settings.annual_report_enabled = 1;
  settings.ambient_sounds_enabled = 1;
  settings.year_end_autosave_enabled = 1;
  settings.effect_channel_count = 4;
  sync_sound_flags();
}
void save_settings() { log_call("save_settings"); }  // pending
void reset_history() {}  // pending
void load_region_map(int32_t) {}  // pending

char save_file_name[SAVE_NAME_BYTES] = "pellax2.sav";  // pending: defined with the load and save dialogs
uint8_t load_succeeded = 0;  // pending: defined with the load and save dialogs
void run_load_dialog() {  // pending: the player cancels
  log_call("run_load_dialog");
  load_succeeded = 0;
}
void run_save_dialog() {  // pending: the player cancels
  log_call("run_save_dialog");
  dialog_answer = 0;
}
