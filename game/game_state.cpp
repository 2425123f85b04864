// SPDX-License-Identifier: MIT
// One place that knows every module's reset, in module order.
#include "game/game_state.h"

#include "game/game_main.h"
#include "game/gfx/graphics.h"
#include "game/gfx/text_draw.h"
#include "game/sim/sim_state.h"
#include "game/ui/modal_frames.h"

void reset_game_state() {
  reset_graphics_state();
  reset_text_state();
  reset_sim_state();
  reset_shell_state();
  reset_modal_state();
}
