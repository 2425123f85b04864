// SPDX-License-Identifier: MIT
// The three alarm tones the game sounds, as square waves on the tone channel.
#include "game/sound/tones.h"

#include "host/audio/sound_driver.h"

void beep_high() { play_tone(880, 50); }
void beep_low() { play_tone(220, 50); }
void beep_error() { play_tone(1720, 150); }
