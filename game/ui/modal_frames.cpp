// SPDX-License-Identifier: MIT
// The modal frame loops every screen and dialog runs, and the flags that end them.
#include "game/ui/modal_frames.h"

int32_t modal_done = 0;
int32_t inner_modal_done = 0;
int32_t dialog_answer = 0;

void reset_modal_state() {
  modal_done = 0;
  inner_modal_done = 0;
  dialog_answer = 0;
}
