// SPDX-License-Identifier: MIT
// Stand-ins for the side-panel commands whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/gfx/palette.h"
#include "game/gfx/refresh_grid.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sound/ambient_sounds.h"
#include "game/sound/music_control.h"
#include "game/sound/music_moods.h"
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

void enter_view_mode() {  // pending: the table, geometry, palette, sounds and music of the current map view
  build_view_table(view_orientation);
  set_map_view_geometry(zoom_level);
  clamp_scroll();
  set_palette(view_kind == 1 ? province_palette : city_palette);
  mark_refresh_all();
  minimap_redraw_count = 1;
  if (view_kind == 2) {
    init_battle_sounds();
    play_music_file("batest2.xmi", 1);
    city_music_started = 0;
  } else {
    if (view_kind == 1) {
      init_province_ambient_sounds();
    } else {
      init_city_ambient_sounds();
    }
    music_mood = city_music_mood;
    if (city_music_started == 0) {
      play_music_file("cityprov.xmi", 0);
      city_music_started = 1;
    }
  }
}
void draw_panel_button_states() {}  // pending
void switch_to_city_view() {  // pending: the view kind and its set-up
  if (view_kind == 0) return;
  view_kind = 0;
  enter_view_mode();
}
void switch_to_province_view() {  // pending: the view kind and its set-up
  if (settings.city_only_mode != 0) {
    show_info_box(4, 80, 160);
    return;
  }
  if (view_kind == 1) return;
  view_kind = 1;
  enter_view_mode();
}
