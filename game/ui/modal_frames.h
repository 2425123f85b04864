// SPDX-License-Identifier: MIT
// The modal frame loops every screen and dialog runs, and the flags that end them.
#pragma once

#include <cstdint>

// ---- Loop results (set by button handlers, read by the loops) ----
extern int32_t modal_done;        // non-zero ends the running screen's loop
extern int32_t inner_modal_done;  // the same for a dialog opened inside a screen
extern int32_t dialog_answer;     // the last yes/no answer: 1 yes, 0 no

void reset_modal_state();  // called by reset_game_state
