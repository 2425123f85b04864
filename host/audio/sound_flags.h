// SPDX-License-Identifier: MIT
// The settings and readiness flags the sound driver and the recorded music read; the game's
// settings file and sound control set them, the driver switches sound or music off on failure.
#pragma once

#include <cstdint>

extern int32_t sound_enabled;   // effects, clicks and speech may play (1)
extern int32_t speech_enabled;  // voice clips may play (1)
extern int32_t music_enabled;   // music may play (1)
extern int32_t music_volume;    // 0..100 (the recorded music's full gain at 100)
extern int32_t digital_ready;   // the sample output and handles are ready (set by the sound control)

void reset_sound_flags();  // the tests: the values above at their defaults
