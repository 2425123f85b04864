// SPDX-License-Identifier: MIT
// Stand-ins for the forum and career commands whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/gfx/palette.h"
#include "game/gfx/refresh_grid.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/ui/career_commands.h"
#include "game/ui/dialogs.h"
#include "game/ui/forum_commands.h"
#include "game/ui/keyboard_commands.h"
#include "game/ui/map_input.h"
#include "game/ui/menu_commands.h"
#include "game/ui/pictures.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"

void enter_forum() { log_call("enter_forum"); }  // pending
void run_year_end_review() { log_call("run_year_end_review"); }  // pending
void choose_next_province() {}  // pending
void cycle_legion_mode() { log_call("cycle_legion_mode"); }  // pending
