// SPDX-License-Identifier: MIT
// The build tools: the unit prices the tools charge and the build pop-ups show, the tool
// selectors, the build pop-ups of the side panels and the goods pop-ups of province sites.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/controls.h"

constexpr int32_t CITY_PRICE_COUNT = 80;
constexpr int32_t PROVINCE_PRICE_COUNT = 11;

// By price index; 0 and the entries no tool reads are 0, the house levels rise by 5.
constexpr std::array<int32_t, CITY_PRICE_COUNT> make_city_prices() {
  std::array<int32_t, CITY_PRICE_COUNT> p{};
  constexpr int32_t tools[] = {0,  1,   5,   20,   40,  75,  50,  3,   12,  20,   30,   500,  15,  400, 100,
                               40, 80,  250, 500,  1000, 80, 200, 600, 300, 500, 700, 1000, 1500, 2500};
  for (int32_t i = 0; i < 29; ++i) p[i] = tools[i];
  p[30] = 5;  // the tent
  for (int32_t i = 31; i <= 61; ++i) p[i] = 10 + 5 * (i - 31);
  constexpr int32_t forums[] = {100, 150, 200, 300, 400, 500, 700, 1000, 1500, 2500};
  for (int32_t i = 0; i < 10; ++i) p[70 + i] = forums[i];
  return p;
}

// Read by the city tools, the pop-ups and the construction at the cursor.
inline constexpr std::array<int32_t, CITY_PRICE_COUNT> city_prices = make_city_prices();
inline constexpr std::array<int32_t, PROVINCE_PRICE_COUNT> province_prices = {0,   3,   20,   50,  500, 100,
                                                                               250, 1000, 150, 400, 500};

// DragMode: the drag shape class of a tool and the map-cell flag bits a placed cell receives.
constexpr uint8_t DRAG_NONE = 0;        // area tools: clear, gardens, plaza
constexpr uint8_t DRAG_SINGLE = 1;      // buildings
constexpr uint8_t DRAG_WALL_LINE = 2;
constexpr uint8_t DRAG_TOWER = 4;
constexpr uint8_t DRAG_ROAD_LINE = 32;
constexpr uint8_t DRAG_AQUEDUCT = 64;
constexpr uint8_t DRAG_RESERVOIR = 128;

// ---- Tool state besides city_tool, province_tool, tool_price and cursor_footprint ----
extern int32_t tool_goods;    // goods index 0..15 of the business tool
extern int32_t popup_result;  // the last build pop-up's choice (1-based row), 0 none; cleared by every panel click
extern int32_t popup_group;   // that pop-up's text group

// ---- City selectors: city_tool, tool_price, placement_flags, cursor_footprint ----
void select_clear_tool();  // also hides the flags (a panel button)
void select_road_tool();   // also hides the flags (a panel button)
void select_wall_tool();
void select_aqueduct_tool();
void select_gardens_tool();
void select_plaza_tool();
void select_well_tool();
void select_baths_tool();
void select_hospital_tool();
void select_fountain_tool();
void select_barracks_tool();
void select_praefecture_tool();
void select_market_tool();
void select_industry_tool();  // the goods index from button_param1 into tool_goods
void select_grammaticus_tool();
void select_rhetor_tool();
void select_library_tool();
void select_shrine_tool();
void select_temple_tool();
void select_basilica_tool();
void select_theater_tool();
void select_odeum_tool();
void select_arena_tool();
void select_coliseum_tool();
void select_circus_tool();
void select_circus_maximus_tool();
void select_tent_tool();
void select_aventine_tool();  // the three forums: price index 70 + button_param1 (the row's code)
void select_janiculan_tool();
void select_palatine_tool();
void select_reservoir_tool();
void select_tower_tool();

// ---- Province selectors: province_tool, tool_price, province_drag_mode, cursor_footprint, ui_mode 0 ----
void select_province_road_tool();   // the four panel buttons also hide the flags
void select_province_wall_tool();
void select_province_clear_tool();
void select_cohort_fort_tool();
void select_work_camp_tool();
void select_warehouse_tool();
void select_farm_tool();
void select_mine_tool();
void select_quarry_tool();
void select_port_tool();
void select_trading_post_tool();
void select_shipyard_tool();

// The Cancel row of every pop-up: no city or province tool, no drag mode, no price.
void cancel_build_tool();

// ---- The build pop-ups: rows in list order, the Cancel row last (visible and marked are set
// at every opening) ----
constexpr int32_t WATER_ROWS = 5, SECURITY_ROWS = 5, HEALTH_ROWS = 3, COMMERCE_ROWS = 18, LOCAL_FORUM_ROWS = 4;
constexpr int32_t EDUCATION_ROWS = 4, RELIGION_ROWS = 4, ENTERTAINMENT_ROWS = 7, BEAUTIFY_ROWS = 3;
constexpr int32_t DEFENCE_ROWS = 3, INDUSTRY_ROWS = 7;
extern PopupItem water_popup[WATER_ROWS];                  // text group 13
extern PopupItem security_popup[SECURITY_ROWS];            // 14
extern PopupItem health_popup[HEALTH_ROWS];                // 15
extern PopupItem commerce_popup[COMMERCE_ROWS];            // 16: the market, then a business per good
extern PopupItem local_forum_popup[LOCAL_FORUM_ROWS];      // 20
extern PopupItem education_popup[EDUCATION_ROWS];          // 21
extern PopupItem religion_popup[RELIGION_ROWS];            // 22
extern PopupItem entertainment_popup[ENTERTAINMENT_ROWS];  // 23
extern PopupItem beautify_popup[BEAUTIFY_ROWS];            // 58
extern PopupItem defence_popup[DEFENCE_ROWS];              // 54 (province)
extern PopupItem industry_popup[INDUSTRY_ROWS];            // 55 (province)

// ---- Openers: the side panels' build buttons ----
void open_housing_menu();  // no list: the tent tool at once
void open_water_menu();
void open_security_menu();
void open_health_menu();
void open_commerce_menu();
void open_local_forum_menu();
void open_education_menu();
void open_religion_menu();
void open_entertainment_menu();
void open_beautify_menu();
void open_defence_menu();
void open_industry_menu();

// ---- Goods pop-ups of province sites: the map input at the release of a site placement ----
constexpr int32_t SITE_GOODS_ROWS = 5;  // four goods and Cancel
extern PopupItem farm_goods_popup[SITE_GOODS_ROWS];    // text group 17, goods 0..3
extern PopupItem mine_goods_popup[SITE_GOODS_ROWS];    // text group 18, goods 4..7
extern PopupItem quarry_goods_popup[SITE_GOODS_ROWS];  // text group 19, goods 8..11
// The rows' handler: the goods index (button_param1) into the high nibble of byte 7 of the
// site's anchor, found from the province cell under the pointer.
void choose_site_goods();

void reset_build_tools();  // called by reset_modal_state
