// SPDX-License-Identifier: MIT
// The alarm beeps the game sounds on memory and file errors.
#pragma once

#include <cstdint>

void alarm_beeps(int32_t n);  // game_main's memory check: n high beeps, each with 25 silent frames
void error_alarm();           // missing pictures and damaged data: five tones in a row
