// SPDX-License-Identifier: MIT
// Alarm beeps built from the sound driver's tones.
#include "game/alarms.h"

#include "game/services.h"
#include "game/sound/tones.h"

void alarm_beeps(int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    beep_high();
    for (int f = 0; f < 25; ++f) svc_wait_frame();
  }
}

void error_alarm() {
  beep_error();
  beep_high();
  beep_low();
  beep_high();
  beep_error();
}
