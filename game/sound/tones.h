// SPDX-License-Identifier: MIT
// The sound driver's three alarm tones, as the game calls them.
#pragma once

void beep_high();   // 880 Hz for 50 ms: alarms and impossible moves
void beep_low();    // 220 Hz for 50 ms
void beep_error();  // 1720 Hz for 150 ms
