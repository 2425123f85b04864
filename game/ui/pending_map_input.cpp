// SPDX-License-Identifier: MIT
// Stand-ins for the map input functions whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/palette.h"
#include "game/gfx/refresh_grid.h"
#include "game/screens/tutorial.h"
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

void handle_battle_input() {}  // pending
