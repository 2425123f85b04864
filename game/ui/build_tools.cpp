// SPDX-License-Identifier: MIT
// The build tools: one table row per tool, the selectors that choose them, the side panels'
// build pop-ups with their rows, and the goods pop-ups of the province's farms, mines and quarries.
#include "game/ui/build_tools.h"

#include "game/gfx/input_poll.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_flags.h"
#include "game/sim/province_map.h"
#include "game/ui/map_input.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"

// Turns a menu choice or a direct command into the current build tool. An opener shows one of the
// row tables, a row's handler is a selector, and the selector copies one ToolSpec into the shared
// placement state: tool id, price, drag mode and footprint. City and province have separate tool
// ids and drag modes but share tool_price and cursor_footprint, so the last selector called
// decides both. Handlers that serve several rows tell them apart by button_param1. The site goods
// pop-ups choose no tool; their handler writes the goods into the province map.
int32_t tool_goods = 0;
// Counts from 1, so the first row of a list is 1. It has meaning only together with popup_group,
// which names the list it came from.
int32_t popup_result = 0;
int32_t popup_group = 0;

namespace {

// One tool: its id, the price index into its view's price table, drag mode, footprint class.
struct ToolSpec {
  int16_t tool;
  // Kept apart from the tool id because the two can differ: gardens are tool 6 at price index 7,
  // the tower is tool 191 at index 5.
  int16_t price;
  uint8_t drag;
  uint8_t footprint;
};

// Sets all four values together, so nothing of the previous tool's price, drag mode or footprint
// remains. An index outside the price table gives price 0 instead of reading past its end.
void take_city_tool(const ToolSpec& t) {
  city_tool = t.tool;
  tool_price = t.price >= 0 && t.price < CITY_PRICE_COUNT ? city_prices[t.price] : 0;
  placement_flags = t.drag;
  cursor_footprint = t.footprint;
}

// Works like take_city_tool on the province's price table and drag mode, and also puts ui_mode
// back to 0.
void take_province_tool(const ToolSpec& t) {
  province_tool = t.tool;
  tool_price = t.price >= 0 && t.price < PROVINCE_PRICE_COUNT ? province_prices[t.price] : 0;
  province_drag_mode = t.drag;
  cursor_footprint = t.footprint;
  ui_mode = 0;
}

// A local forum: price index 70 + the row's code; a code outside the forum prices (a key
// command's stale parameter) keeps the forum's own.
void take_forum_tool(int16_t tool, int16_t own_code, uint8_t footprint) {
  // With button_param1 at 4 the price index is 74. With 37, select_palatine_tool falls back on its
  // own code 8 and gets index 78.
  const int32_t code = button_param1 >= 0 && button_param1 <= 9 ? button_param1 : own_code;
  take_city_tool({tool, static_cast<int16_t>(70 + code), DRAG_SINGLE, footprint});
}

// Puts the arguments into PopupItem's field order, where code comes first and price last. A row
// that names no threshold, code or key gets 0, 0 and KEY_ALWAYS.
constexpr PopupItem row(int16_t text, ControlHandler handler, int16_t price, int16_t threshold = 0,
                        int16_t code = 0, int16_t key = KEY_ALWAYS) {
  return PopupItem{code, text, handler, threshold, key, 0, 0, price};
}

// One opener: the list, where it opens relative to the pointer, and its text group.
struct Opener {
  PopupItem* rows;
  int32_t count;
  int16_t dx, dy;
  int16_t group;
};

// Takes the row count from the array's type, so the count follows when a table gains or loses a
// row.
template <size_t N>
constexpr Opener opener(PopupItem (&rows)[N], int16_t dx, int16_t dy, int16_t group) {
  return Opener{rows, static_cast<int32_t>(N), dx, dy, group};
}

constexpr int16_t COMMERCE_GROUP = 16;

// The pop-up opens up and to the left of the pointer: with the pointer at 400, 300 and offsets 128
// and 48, its origin is 272, 252. popup_choice has to be copied after run_popup_menu returns,
// since that call sets it.
void open_popup(const Opener& o) {
  flags_shown = 0;
  set_allowed_categories(0);
  run_popup_menu(o.rows, o.count, cursor_x - o.dx, cursor_y - o.dy, o.group);
  popup_result = popup_choice;
  popup_group = o.group;
}

// ui_mode is dropped before the pop-up opens, so it is 0 even if the player then picks the cancel
// row, whose handler does not touch it.
void open_province_popup(const Opener& o) {
  ui_mode = 0;
  open_popup(o);
}

}  // namespace

// ---- The build pop-ups: labels are the indexes of their text group, in row order ----

PopupItem water_popup[WATER_ROWS] = {row(0, select_reservoir_tool, 6), row(1, select_aqueduct_tool, 4),
                          row(2, select_well_tool, 9), row(3, select_fountain_tool, 12),
                          row(4, cancel_build_tool, 0)};
// The price index of a build row repeats the one in its selector, as with 5 for the tower in both
// places. The row's copy serves the menu and the selector's sets tool_price, so the two must
// change together.
PopupItem security_popup[SECURITY_ROWS] = {row(0, select_wall_tool, 3), row(1, select_tower_tool, 5),
                             row(2, select_barracks_tool, 13), row(3, select_praefecture_tool, 14),
                             row(4, cancel_build_tool, 0)};
PopupItem health_popup[HEALTH_ROWS] = {row(0, select_baths_tool, 10), row(1, select_hospital_tool, 11),
                           row(2, cancel_build_tool, 0)};
// The market, then one business row per good k, offered when the city can obtain it.
PopupItem commerce_popup[COMMERCE_ROWS] = {
    row(0, select_market_tool, 15),
    row(1, select_industry_tool, 16, 0, 0, 0),    row(2, select_industry_tool, 16, 0, 1, 1),
    row(3, select_industry_tool, 16, 0, 2, 2),    row(4, select_industry_tool, 16, 0, 3, 3),
    row(5, select_industry_tool, 16, 0, 4, 4),    row(6, select_industry_tool, 16, 0, 5, 5),
    row(7, select_industry_tool, 16, 0, 6, 6),    row(8, select_industry_tool, 16, 0, 7, 7),
    row(9, select_industry_tool, 16, 0, 8, 8),    row(10, select_industry_tool, 16, 0, 9, 9),
    row(11, select_industry_tool, 16, 0, 10, 10), row(12, select_industry_tool, 16, 0, 11, 11),
    row(13, select_industry_tool, 16, 0, 12, 12), row(14, select_industry_tool, 16, 0, 13, 13),
    row(15, select_industry_tool, 16, 0, 14, 14), row(16, select_industry_tool, 16, 0, 15, 15),
    row(17, cancel_build_tool, 0)};
// The codes 0, 4 and 8 are what take_forum_tool adds to 70, which gives the price indexes 70, 74
// and 78 in these rows. Code and price have to be changed together.
PopupItem local_forum_popup[LOCAL_FORUM_ROWS] = {row(0, select_aventine_tool, 70, 0, 0), row(1, select_janiculan_tool, 74, 400, 4),
                                row(2, select_palatine_tool, 78, 1800, 8), row(3, cancel_build_tool, 0)};
PopupItem education_popup[EDUCATION_ROWS] = {row(0, select_grammaticus_tool, 17), row(1, select_rhetor_tool, 18),
                              row(2, select_library_tool, 19, 1200), row(3, cancel_build_tool, 0)};
PopupItem religion_popup[RELIGION_ROWS] = {row(0, select_shrine_tool, 20), row(1, select_temple_tool, 21),
                             row(2, select_basilica_tool, 22), row(3, cancel_build_tool, 0)};
// The number after the price is the row's threshold, 0 where it is left out: here the odeum, the
// coliseum and the circus maximus have one.
PopupItem entertainment_popup[ENTERTAINMENT_ROWS] = {row(0, select_theater_tool, 23), row(1, select_odeum_tool, 24, 800),
                                  row(2, select_arena_tool, 25),   row(3, select_coliseum_tool, 26, 2400),
                                  row(4, select_circus_tool, 27),  row(5, select_circus_maximus_tool, 28, 4800),
                                  row(6, cancel_build_tool, 0)};
PopupItem beautify_popup[BEAUTIFY_ROWS] = {row(0, select_gardens_tool, 7), row(1, select_plaza_tool, 8), row(2, cancel_build_tool, 0)};
// The indexes in this table and the next point into province_prices, so 3 and 4 here are not the
// city's wall and aqueduct prices.
PopupItem defence_popup[DEFENCE_ROWS] = {row(0, select_province_wall_tool, 3), row(1, select_cohort_fort_tool, 4),
                            row(2, cancel_build_tool, 0)};
PopupItem industry_popup[INDUSTRY_ROWS] = {row(0, select_farm_tool, 6),      row(1, select_mine_tool, 6),
                             row(2, select_quarry_tool, 6),    row(3, select_warehouse_tool, 8),
                             row(4, select_work_camp_tool, 5), row(5, select_shipyard_tool, 9),
                             row(6, cancel_build_tool, 0)};

// ---- City selectors ----

void select_clear_tool() {
  // This tool is in no pop-up table, so it clears flags_shown itself; for the pop-up tools the
  // opener has already done that. The road, port, trading post and province clearing selectors
  // follow the same rule.
  take_city_tool({1, 1, DRAG_NONE, 0});
  flags_shown = 0;
}
void select_road_tool() {
  take_city_tool({2, 2, DRAG_ROAD_LINE, 0});
  flags_shown = 0;
}
void select_wall_tool() { take_city_tool({3, 3, DRAG_WALL_LINE, 0}); }
void select_aqueduct_tool() { take_city_tool({4, 4, DRAG_AQUEDUCT, 0}); }
void select_gardens_tool() { take_city_tool({6, 7, DRAG_NONE, 0}); }
void select_plaza_tool() { take_city_tool({7, 8, DRAG_NONE, 0}); }
void select_well_tool() { take_city_tool({8, 9, DRAG_SINGLE, 0}); }
void select_baths_tool() { take_city_tool({10, 10, DRAG_SINGLE, 1}); }
void select_hospital_tool() { take_city_tool({11, 11, DRAG_SINGLE, 2}); }
void select_fountain_tool() { take_city_tool({12, 12, DRAG_SINGLE, 0}); }
void select_barracks_tool() { take_city_tool({13, 13, DRAG_SINGLE, 2}); }
void select_praefecture_tool() { take_city_tool({14, 14, DRAG_SINGLE, 0}); }
void select_market_tool() { take_city_tool({15, 15, DRAG_SINGLE, 1}); }
// One selector serves all sixteen business rows, and the row's code arrives in button_param1: the
// row with code 4 leaves 4 in tool_goods. Other selectors do not reset tool_goods, so it belongs
// only to tool 16.
void select_industry_tool() {
  take_city_tool({16, 16, DRAG_SINGLE, 2});
  tool_goods = button_param1;
}
void select_grammaticus_tool() { take_city_tool({17, 17, DRAG_SINGLE, 1}); }
void select_rhetor_tool() { take_city_tool({18, 18, DRAG_SINGLE, 2}); }
void select_library_tool() { take_city_tool({19, 19, DRAG_SINGLE, 2}); }
void select_shrine_tool() { take_city_tool({20, 20, DRAG_SINGLE, 0}); }
void select_temple_tool() { take_city_tool({21, 21, DRAG_SINGLE, 1}); }
void select_basilica_tool() { take_city_tool({22, 22, DRAG_SINGLE, 2}); }
void select_theater_tool() { take_city_tool({23, 23, DRAG_SINGLE, 1}); }
void select_odeum_tool() { take_city_tool({24, 24, DRAG_SINGLE, 1}); }
void select_arena_tool() { take_city_tool({25, 25, DRAG_SINGLE, 2}); }
void select_coliseum_tool() { take_city_tool({26, 26, DRAG_SINGLE, 2}); }
void select_circus_tool() { take_city_tool({27, 27, DRAG_SINGLE, 4}); }
void select_circus_maximus_tool() { take_city_tool({28, 28, DRAG_SINGLE, 5}); }
// The id 130 lies far from the price index 30, so neither can be worked out from the other.
void select_tent_tool() { take_city_tool({130, 30, DRAG_SINGLE, 0}); }
// The three forum ids are spaced like their codes: 174 + 0, 174 + 4 and 174 + 8, with footprint
// classes 1, 2 and 3.
void select_aventine_tool() { take_forum_tool(174, 0, 1); }
void select_janiculan_tool() { take_forum_tool(178, 4, 2); }
void select_palatine_tool() { take_forum_tool(182, 8, 3); }
void select_reservoir_tool() { take_city_tool({190, 6, DRAG_RESERVOIR, 0}); }
void select_tower_tool() { take_city_tool({191, 5, DRAG_TOWER, 0}); }

// ---- Province selectors ----

void select_province_road_tool() {
  take_province_tool({30, 2, DRAG_ROAD_LINE, 0});
  flags_shown = 0;
}
void select_province_wall_tool() { take_province_tool({31, 3, DRAG_WALL_LINE, 0}); }
void select_province_clear_tool() {
  take_province_tool({33, 1, DRAG_NONE, 0});
  flags_shown = 0;
}
void select_cohort_fort_tool() { take_province_tool({34, 4, DRAG_TOWER, 0}); }
void select_work_camp_tool() { take_province_tool({35, 5, DRAG_SINGLE, 0}); }
void select_warehouse_tool() { take_province_tool({36, 8, DRAG_SINGLE, 0}); }
// Farm, mine and quarry share price index 6, drag mode and footprint, so only the tool id tells
// them apart.
void select_farm_tool() { take_province_tool({37, 6, DRAG_SINGLE, 1}); }
void select_mine_tool() { take_province_tool({38, 6, DRAG_SINGLE, 1}); }
void select_quarry_tool() { take_province_tool({39, 6, DRAG_SINGLE, 1}); }
void select_port_tool() {
  take_province_tool({40, 7, DRAG_SINGLE, 1});
  flags_shown = 0;
}
void select_trading_post_tool() {
  take_province_tool({41, 10, DRAG_SINGLE, 1});
  flags_shown = 0;
}
void select_shipyard_tool() { take_province_tool({42, 9, DRAG_SINGLE, 1}); }

// Clears the tools of both views, because the same cancel row closes city and province pop-ups.
// The footprint stays as it was until the next selector sets it.
void cancel_build_tool() {
  province_tool = 0;
  city_tool = 0;
  placement_flags = 0;
  tool_price = 0;
}

// ---- Openers ----

void open_housing_menu() {
  // No pop-up runs here, so popup_result and popup_group keep what the last one left.
  flags_shown = 0;
  // Houses above the tent arise only by evolution, so there is nothing to choose from.
  select_tent_tool();
}
void open_water_menu() { open_popup(opener(water_popup, 128, 48, 13)); }
void open_security_menu() { open_popup(opener(security_popup, 144, 48, 14)); }
void open_health_menu() { open_popup(opener(health_popup, 144, 48, 15)); }
// Repeats the steps of open_popup instead of calling it, because open_popup records whatever was
// chosen. Choice 5, the business row for good 3, leaves popup_result and popup_group unchanged.
void open_commerce_menu() {
  flags_shown = 0;
  set_allowed_categories(0);
  run_popup_menu(commerce_popup, COMMERCE_ROWS, cursor_x - 128, cursor_y - 48, COMMERCE_GROUP);
  // Only the market is remembered for the panel line; a business row leaves the button's name.
  if (popup_choice == 1) {
    popup_result = 1;
    popup_group = COMMERCE_GROUP;
  }
}
void open_local_forum_menu() { open_popup(opener(local_forum_popup, 128, 48, 20)); }
void open_education_menu() { open_popup(opener(education_popup, 160, 48, 21)); }
void open_religion_menu() { open_popup(opener(religion_popup, 112, 48, 22)); }
void open_entertainment_menu() { open_popup(opener(entertainment_popup, 144, 48, 23)); }
void open_beautify_menu() { open_popup(opener(beautify_popup, 112, 48, 58)); }
void open_defence_menu() { open_province_popup(opener(defence_popup, 144, 32, 54)); }
void open_industry_menu() { open_province_popup(opener(industry_popup, 144, 48, 55)); }

// ---- Site goods ----

PopupItem farm_goods_popup[SITE_GOODS_ROWS] = {row(0, choose_site_goods, 0, 0, 0, 0), row(1, choose_site_goods, 0, 0, 1, 1),
                                               row(2, choose_site_goods, 0, 0, 2, 2), row(3, choose_site_goods, 0, 0, 3, 3),
                                               row(4, cancel_build_tool, 0)};
// The goods numbers run on through the three lists, farms 0..3, mines 4..7 and quarries 8..11, so
// choose_site_goods can store the number without asking which kind of site it is.
PopupItem mine_goods_popup[SITE_GOODS_ROWS] = {row(0, choose_site_goods, 0, 0, 4, 4), row(1, choose_site_goods, 0, 0, 5, 5),
                                               row(2, choose_site_goods, 0, 0, 6, 6), row(3, choose_site_goods, 0, 0, 7, 7),
                                               row(4, cancel_build_tool, 0)};
PopupItem quarry_goods_popup[SITE_GOODS_ROWS] = {
    row(0, choose_site_goods, 0, 0, 8, 8),   row(1, choose_site_goods, 0, 0, 9, 9),
    row(2, choose_site_goods, 0, 0, 10, 10), row(3, choose_site_goods, 0, 0, 11, 11),
    row(4, cancel_build_tool, 0)};

// Writes the chosen goods to the anchor cell of the site under the pointer. It relies on
// cursor_map_offset still pointing at that site, and does nothing when the offset is not valid.
void choose_site_goods() {
  if (!province_offset_valid(cursor_map_offset)) return;
  // The offset counts bytes, so it is divided by the cell size first and then split into column
  // and row.
  const int32_t cell = cursor_map_offset / PROVINCE_CELL_BYTES;
  int32_t x = cell % PROVINCE_SIZE, y = cell / PROVINCE_SIZE;
  const ProvinceCell& under = province_map[cell];
  // A warehouse cell is its own anchor, so its low army bits are not read as a position within a
  // site.
  if (under.code != ProvinceCode::WAREHOUSE) {
    // Bit 0 of army is the part's column and bit 1 its row within the site. A cell at 11, 8 with
    // both bits set leads to the anchor at 10, 7.
    const int32_t ax = x - (under.army & 1), ay = y - ((under.army >> 1) & 1);
    // Part bits that would lead off the map make the cell its own anchor.
    if (province_on_map(ax, ay)) {
      x = ax;
      y = ay;
    }
  }
  ProvinceCell& anchor = province_cell(x, y);
  // The goods go into the upper four bits and the lower four are kept: army 0x54 with goods 9
  // becomes 0x94. The field holds 0..15, enough for the numbers 0..11 offered.
  anchor.army = static_cast<uint8_t>((anchor.army & 0x0f) | ((button_param1 & 0x0f) << 4));
}

// Resets only the variables defined here; the chosen tool, its price and the drag modes are left
// alone, and cancel_build_tool is what clears the tool.
void reset_build_tools() {
  tool_goods = 0;
  popup_result = 0;
  popup_group = 0;
}
