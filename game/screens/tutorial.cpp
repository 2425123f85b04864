// SPDX-License-Identifier: MIT
// The tutorial: its pages, practice stages and the buttons it unlocks.
#include "game/screens/tutorial.h"

int32_t tutorial_mode = 0;
int32_t tutorial_page = 0;
int32_t tutorial_started = 0;
int32_t tutorial_loop_done = 0;

void reset_tutorial_state() {
  tutorial_mode = 0;
  tutorial_page = 0;
  tutorial_started = 0;
  tutorial_loop_done = 0;
}
