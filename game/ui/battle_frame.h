// SPDX-License-Identifier: MIT
// The battle's own frame: bookkeeping and a tick when one is due, input, drawing, present, orders.
#pragma once

#include <cstdint>

extern int32_t quick_mode_draw_counter;  // frames since the battle view was last drawn in quick mode

// One frame of the battle view; the battle loop calls it until the battle ends.
void run_battle_frame();

void reset_battle_frame();  // called by reset_battle_loop
