// SPDX-License-Identifier: MIT
// Stand-ins for sound functions whose real bodies are not written yet.
#include "game/sound/ambient_sounds.h"
#include "game/sound/sound_control.h"
#include "game/sound/tones.h"

void sound_startup() {}  // pending
void sound_shutdown() {}  // pending
void beep_high() {}  // pending
void beep_low() {}  // pending
void beep_error() {}  // pending

void trigger_ambient(int32_t record) { (void)record; }  // pending
void raise_ambient_counter(int32_t record, int32_t value) {  // pending
  (void)record;
  (void)value;
}
void trigger_city_tile_sound(int32_t code) { (void)code; }  // pending
