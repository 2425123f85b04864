// SPDX-License-Identifier: MIT
// Stand-ins for the controls whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/gfx/palette.h"
#include "game/gfx/refresh_grid.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/ui/career_commands.h"
#include "game/ui/dialogs.h"
#include "game/ui/modal_frames.h"
#include "game/ui/forum_commands.h"
#include "game/ui/keyboard_commands.h"
#include "game/ui/map_input.h"
#include "game/ui/menu_commands.h"
#include "game/ui/pictures.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"

void show_info_box(int32_t, int32_t, int32_t) {}  // pending
void clear_popup_marks() {}  // pending
void ask_yes_no(int32_t, int32_t, int32_t) { dialog_answer = 0; }  // pending
void ask_yes_no_text(int32_t, int32_t, int32_t) { dialog_answer = 0; }  // pending
