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
#include "game/ui/modal_frames.h"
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

namespace {

// What every page handler does besides its change: the page redraws its values (and layout).
void page_changed(const char* name, uint8_t values, uint8_t layout) {
  log_call(name);
  if (values) advisor_values_dirty = 1;
  if (layout) advisor_layout_dirty = 1;
}

}  // namespace

int32_t donation_amount = 0;  // pending: the donation dialog's amount
void increase_tax_rate() { page_changed("increase_tax_rate", 1, 0); }  // pending
void decrease_tax_rate() { page_changed("decrease_tax_rate", 1, 0); }  // pending
void increase_industry_tax() { page_changed("increase_industry_tax", 1, 0); }  // pending
void decrease_industry_tax() { page_changed("decrease_industry_tax", 1, 0); }  // pending
void increase_salary() { page_changed("increase_salary", 1, 0); }  // pending
void decrease_salary() { page_changed("decrease_salary", 1, 0); }  // pending
void increase_donation() { page_changed("increase_donation", 1, 0); }  // pending
void decrease_donation() { page_changed("decrease_donation", 1, 0); }  // pending
void decrease_records_year() { page_changed("decrease_records_year", 1, 0); }  // pending
void increase_records_year() { page_changed("increase_records_year", 1, 0); }  // pending
void increase_welfare() { page_changed("increase_welfare", 1, 0); }  // pending
void decrease_welfare() { page_changed("decrease_welfare", 1, 0); }  // pending
void increase_legion_wages() { page_changed("increase_legion_wages", 1, 1); }  // pending
void decrease_legion_wages() { page_changed("decrease_legion_wages", 1, 1); }  // pending
void increase_conscription() { page_changed("increase_conscription", 1, 1); }  // pending
void decrease_conscription() { page_changed("decrease_conscription", 1, 1); }  // pending
void previous_legion() { page_changed("previous_legion", 1, 1); }  // pending
void next_legion() { page_changed("next_legion", 1, 1); }  // pending
void cycle_legion_mode() { page_changed("cycle_legion_mode", 1, 1); }  // pending
void increase_assigned_plebs() { page_changed("increase_assigned_plebs", 1, 1); }  // pending
void decrease_assigned_plebs() { page_changed("decrease_assigned_plebs", 1, 1); }  // pending
void add_fire_labour() { page_changed("add_fire_labour", 0, 1); }  // pending
void remove_fire_labour() { page_changed("remove_fire_labour", 0, 1); }  // pending
void add_road_labour() { page_changed("add_road_labour", 0, 1); }  // pending
void remove_road_labour() { page_changed("remove_road_labour", 0, 1); }  // pending
void add_water_labour() { page_changed("add_water_labour", 0, 1); }  // pending
void remove_water_labour() { page_changed("remove_water_labour", 0, 1); }  // pending
void add_wall_labour() { page_changed("add_wall_labour", 0, 1); }  // pending
void remove_wall_labour() { page_changed("remove_wall_labour", 0, 1); }  // pending
void add_province_labour() { page_changed("add_province_labour", 0, 1); }  // pending
void remove_province_labour() { page_changed("remove_province_labour", 0, 1); }  // pending
void add_army_labour() { page_changed("add_army_labour", 0, 1); }  // pending
void remove_army_labour() { page_changed("remove_army_labour", 0, 1); }  // pending
void open_donation_dialog() { log_call("open_donation_dialog"); }  // pending
void show_legion_help() { log_call("show_legion_help"); }  // pending
void open_gift_dialog() { log_call("open_gift_dialog"); }  // pending
void make_donation() {  // pending: the dialog closes as the real transfer closes it
  log_call("make_donation");
  modal_done = 1;
}
void rebalance_labour_slot(int32_t category) {  // pending
  log_call("rebalance_labour_slot", category);
  advisor_layout_dirty = 1;
}
void show_rating_advice(int32_t rating) {  // pending
  log_call("show_rating_advice", rating);
  advisor_values_dirty = 1;
}
