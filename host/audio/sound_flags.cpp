// SPDX-License-Identifier: MIT
// The sound settings and readiness flags, at their start values.
#include "host/audio/sound_flags.h"

int32_t sound_enabled = 1;
int32_t speech_enabled = 1;
int32_t music_enabled = 1;
int32_t music_volume = 100;
int32_t digital_ready = 0;

void reset_sound_flags() {
  sound_enabled = 1;
  speech_enabled = 1;
  music_enabled = 1;
  music_volume = 100;
  digital_ready = 0;
}
