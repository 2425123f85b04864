// SPDX-License-Identifier: MIT
// The build tools without a host: every selector's tool, price, drag mode and footprint, the
// Cancel row, the rows each build pop-up offers, and the goods a site's pop-up writes to its anchor.
#include "game/ui/build_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_flags.h"
#include "game/sim/province_map.h"
#include "game/sim/record_bytes.h"
#include "game/ui/map_input.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"

namespace {

// Calls the tool selectors and pop-up functions directly and checks the global variables they
// leave behind. A selector writes the tool, its price, the drag mode and the cursor footprint, and
// some read button_param1, the code of the clicked row, which therefore has to be set first. The
// pop-up tests set the population and goods, let the lists work out their rows and then run the
// rows' handlers. The site tests put the pointer on a province cell and look for the goods in the
// high half of a cell's byte. As all this state is global, it is reset before each test, and some
// loops reset it again for every case.
class BuildToolsTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_game_state(); }
};

// One row of the selector tables. drag is compared with placement_flags for city tools and with
// province_drag_mode for province tools, and hides_flags tells whether selecting turns flags_shown
// from 1 to 0.
struct Selector {
  const char* name;
  void (*select)();
  int32_t tool, price, drag, footprint;
  bool hides_flags;
};

TEST_F(BuildToolsTest, CitySelectorsSetToolPriceDragAndFootprint) {
  const Selector cases[] = {
      {"clear", select_clear_tool, 1, 1, 0, 0, true},
      {"road", select_road_tool, 2, 5, 32, 0, true},
      {"wall", select_wall_tool, 3, 20, 2, 0, false},
      {"aqueduct", select_aqueduct_tool, 4, 40, 64, 0, false},
      {"gardens", select_gardens_tool, 6, 3, 0, 0, false},
      {"plaza", select_plaza_tool, 7, 12, 0, 0, false},
      {"well", select_well_tool, 8, 20, 1, 0, false},
      {"baths", select_baths_tool, 10, 30, 1, 1, false},
      {"hospital", select_hospital_tool, 11, 500, 1, 2, false},
      {"fountain", select_fountain_tool, 12, 15, 1, 0, false},
      {"barracks", select_barracks_tool, 13, 400, 1, 2, false},
      {"praefecture", select_praefecture_tool, 14, 100, 1, 0, false},
      {"market", select_market_tool, 15, 40, 1, 1, false},
      {"industry", select_industry_tool, 16, 80, 1, 2, false},
      {"grammaticus", select_grammaticus_tool, 17, 250, 1, 1, false},
      {"rhetor", select_rhetor_tool, 18, 500, 1, 2, false},
      {"library", select_library_tool, 19, 1000, 1, 2, false},
      {"shrine", select_shrine_tool, 20, 80, 1, 0, false},
      {"temple", select_temple_tool, 21, 200, 1, 1, false},
      {"basilica", select_basilica_tool, 22, 600, 1, 2, false},
      {"theater", select_theater_tool, 23, 300, 1, 1, false},
      {"odeum", select_odeum_tool, 24, 500, 1, 1, false},
      {"arena", select_arena_tool, 25, 700, 1, 2, false},
      {"coliseum", select_coliseum_tool, 26, 1000, 1, 2, false},
      {"circus", select_circus_tool, 27, 1500, 1, 4, false},
      {"circus maximus", select_circus_maximus_tool, 28, 2500, 1, 5, false},
      {"tent", select_tent_tool, 130, 5, 1, 0, false},
      {"reservoir", select_reservoir_tool, 190, 50, 128, 0, false},
      {"tower", select_tower_tool, 191, 75, 4, 0, false},
  };
  for (const Selector& c : cases) {
    // Without a reset for every case, a selector that forgot to write a value could pass on what
    // the previous one left there.
    reset_game_state();
    // The values set here are not zero, so that a variable the selector cleared can be told from
    // one it left alone.
    flags_shown = 1;
    ui_mode = 4;
    province_tool = 33;
    c.select();
    EXPECT_EQ(city_tool, c.tool) << c.name;
    EXPECT_EQ(tool_price, c.price) << c.name;
    EXPECT_EQ(placement_flags, c.drag) << c.name;
    EXPECT_EQ(cursor_footprint, c.footprint) << c.name;
    EXPECT_EQ(flags_shown, c.hides_flags ? 0 : 1) << c.name;
    EXPECT_EQ(ui_mode, 4) << c.name;          // city tools leave the input mode alone
    EXPECT_EQ(province_tool, 33) << c.name;  // and the province's tool
  }
}

TEST_F(BuildToolsTest, ProvinceSelectorsAlsoEndAnyClickMode) {
  const Selector cases[] = {
      {"road", select_province_road_tool, 30, 20, 32, 0, true},
      {"wall", select_province_wall_tool, 31, 50, 2, 0, false},
      {"clear", select_province_clear_tool, 33, 3, 0, 0, true},
      {"cohort fort", select_cohort_fort_tool, 34, 500, 4, 0, false},
      {"work camp", select_work_camp_tool, 35, 100, 1, 0, false},
      {"warehouse", select_warehouse_tool, 36, 150, 1, 0, false},
      {"farm", select_farm_tool, 37, 250, 1, 1, false},
      {"mine", select_mine_tool, 38, 250, 1, 1, false},
      {"quarry", select_quarry_tool, 39, 250, 1, 1, false},
      {"port", select_port_tool, 40, 1000, 1, 1, true},
      {"trading post", select_trading_post_tool, 41, 500, 1, 1, true},
      {"shipyard", select_shipyard_tool, 42, 400, 1, 1, false},
  };
  for (const Selector& c : cases) {
    reset_game_state();
    flags_shown = 1;
    // Starts in the same mode as the city test, but here it has to end at 0: a province selector
    // changes the input mode and a city selector does not.
    ui_mode = 4;
    city_tool = 2;
    c.select();
    EXPECT_EQ(province_tool, c.tool) << c.name;
    EXPECT_EQ(tool_price, c.price) << c.name;
    // Province tools keep their drag mode in a variable of their own, not in placement_flags.
    EXPECT_EQ(province_drag_mode, c.drag) << c.name;
    EXPECT_EQ(cursor_footprint, c.footprint) << c.name;
    EXPECT_EQ(flags_shown, c.hides_flags ? 0 : 1) << c.name;
    EXPECT_EQ(ui_mode, 0) << c.name;
    EXPECT_EQ(city_tool, 2) << c.name;
  }
}

TEST_F(BuildToolsTest, RowCodesGiveTheBusinessGoodAndTheForumPrice) {
  // The selector takes the good from the code of the clicked row, so the code must be in place
  // before the call.
  button_param1 = 11;  // the stone row
  select_industry_tool();
  EXPECT_EQ(tool_goods, 11);
  // The function sets the tool and the footprint, while the row code sets the price: the Aventine
  // tool costs 100 with code 0 and 2500 with code 9. A code that fits no row, such as -1, falls
  // back to the function's own price, so the Janiculan tool costs 400 as it does with code 4.
  const struct {
    void (*select)();
    int32_t code, tool, price, footprint;
  } forums[] = {
      {select_aventine_tool, 0, 174, 100, 1},   {select_janiculan_tool, 4, 178, 400, 2},
      {select_palatine_tool, 8, 182, 1500, 3},  {select_aventine_tool, 9, 174, 2500, 1},  // the code decides
      {select_palatine_tool, 10, 182, 1500, 3}, {select_janiculan_tool, -1, 178, 400, 2},  // stale: its own row
  };
  for (const auto& f : forums) {
    button_param1 = f.code;
    f.select();
    EXPECT_EQ(city_tool, f.tool) << f.code;
    EXPECT_EQ(tool_price, f.price) << f.code;
    EXPECT_EQ(placement_flags, 1) << f.code;
    EXPECT_EQ(cursor_footprint, f.footprint) << f.code;
  }
}

TEST_F(BuildToolsTest, CancelClearsBothToolsTheDragModeAndThePrice) {
  // Gives the city tool, the drag mode and the price values other than zero; the province tool is
  // set by hand, as no single selector sets both tools.
  select_barracks_tool();
  province_tool = 37;
  cursor_footprint = 2;
  cancel_build_tool();
  EXPECT_EQ(city_tool, 0);
  EXPECT_EQ(province_tool, 0);
  EXPECT_EQ(placement_flags, 0);
  EXPECT_EQ(tool_price, 0);
}

TEST_F(BuildToolsTest, HousingChoosesTheTentWithoutAList) {
  flags_shown = 1;
  open_housing_menu();  // would block in a pop-up loop if it opened one
  EXPECT_EQ(city_tool, 130);
  // Entry 30 of the price table is the tent's, 5 in the selector test above.
  EXPECT_EQ(tool_price, city_prices[30]);
  EXPECT_EQ(placement_flags, 1);
  EXPECT_EQ(cursor_footprint, 0);
  // The flags are hidden by the menu function itself: select_tent_tool on its own leaves them
  // shown.
  EXPECT_EQ(flags_shown, 0);
}

// The rows a pop-up shows, as place_popup_menu marks them visible.
std::vector<int32_t> visible_rows(PopupItem* list, int32_t count) {
  // The call works out the visible marks and stores them in the shared list, so they hold only
  // until the list is placed again under other conditions.
  place_popup_menu(list, count, 300, 200, 0);
  std::vector<int32_t> rows;
  for (int32_t i = 0; i < count; ++i) {
    // Collects the text index, not the position in the list, so the expected rows below are text
    // numbers.
    if (list[i].visible) rows.push_back(list[i].text_index);
  }
  return rows;
}

TEST_F(BuildToolsTest, PopupsOfferRowsByPopulationAndGoods) {
  using Rows = std::vector<int32_t>;
  // The limits are inclusive: the local forum list gains text 1 at exactly 400 people and lacks it
  // at 399. Commerce does not depend on population here: even with 100000 people and no goods only
  // its first and last rows remain.
  const struct {
    const char* what;
    PopupItem* list;
    int32_t count, population;
    Rows rows;
  } cases[] = {
      {"local forum below 400", local_forum_popup, LOCAL_FORUM_ROWS, 399, {0, 3}},
      {"local forum at 400", local_forum_popup, LOCAL_FORUM_ROWS, 400, {0, 1, 3}},
      {"local forum at 1800", local_forum_popup, LOCAL_FORUM_ROWS, 1800, {0, 1, 2, 3}},
      {"education below 1200", education_popup, EDUCATION_ROWS, 1199, {0, 1, 3}},
      {"entertainment at 800", entertainment_popup, ENTERTAINMENT_ROWS, 800, {0, 1, 2, 4, 6}},
      {"entertainment at 4800", entertainment_popup, ENTERTAINMENT_ROWS, 4800, {0, 1, 2, 3, 4, 5, 6}},
      {"water", water_popup, WATER_ROWS, 0, {0, 1, 2, 3, 4}},
      {"commerce with no goods", commerce_popup, COMMERCE_ROWS, 100000, {0, 17}},
  };
  for (const auto& c : cases) {
    highest_population = c.population;
    // Has to run after the population is set and before the list is placed, because it turns the
    // current state into the keys that decide which rows show.
    set_allowed_categories(0);
    EXPECT_EQ(visible_rows(c.list, c.count), c.rows) << c.what;
  }
  // Goods the city obtains get a row, the ones from a trade partner marked; the market stays.
  store_i32(commodities[3].status, 1);
  store_i32(commodities[9].status, 2);
  set_allowed_categories(0);
  // A good's text is one above its number, so goods 3 and 9 appear as texts 4 and 10. Status 1
  // marks the row as coming from a partner and status 2 does not.
  EXPECT_EQ(visible_rows(commerce_popup, COMMERCE_ROWS), (Rows{0, 4, 10, 17}));
  EXPECT_EQ(commerce_popup[4].marked, 1);
  EXPECT_EQ(commerce_popup[10].marked, 0);
  // The row carries the number of the good, 3, and not its text number, 4.
  EXPECT_EQ(commerce_popup[4].result_code, 3);
  // A province whose farms grow only grapes offers Grapes and Cancel.
  for (int16_t& key : popup_availability) key = KEY_ALWAYS;
  popup_availability[0] = 1;
  // The keys are written directly here, with no call to set_allowed_categories in between. Text 4
  // is the Cancel row, and it is all that is left in the mine list.
  EXPECT_EQ(visible_rows(farm_goods_popup, SITE_GOODS_ROWS), (Rows{1, 4}));
  EXPECT_EQ(visible_rows(mine_goods_popup, SITE_GOODS_ROWS), (Rows{4}));
}

TEST_F(BuildToolsTest, EveryRowPricesWhatItsToolCharges) {
  const struct {
    const char* what;
    PopupItem* list;
    int32_t count;
    bool province;
  } lists[] = {
      {"water", water_popup, WATER_ROWS, false},          {"security", security_popup, SECURITY_ROWS, false},
      {"health", health_popup, HEALTH_ROWS, false},       {"commerce", commerce_popup, COMMERCE_ROWS, false},
      {"forum", local_forum_popup, LOCAL_FORUM_ROWS, false}, {"education", education_popup, EDUCATION_ROWS, false},
      {"religion", religion_popup, RELIGION_ROWS, false}, {"entertainment", entertainment_popup, ENTERTAINMENT_ROWS, false},
      {"beautify", beautify_popup, BEAUTIFY_ROWS, false}, {"defence", defence_popup, DEFENCE_ROWS, true},
      {"industry", industry_popup, INDUSTRY_ROWS, true},
  };
  for (const auto& l : lists) {
    for (int32_t i = 0; i < l.count; ++i) {
      const PopupItem& row = l.list[i];
      // Passes the row's own code, as a click on it would, because the forum and industry
      // selectors read it.
      button_param1 = row.result_code;
      row.handler();
      // The last row of each list is Cancel. The row before it has just set a price, so a price of
      // 0 here shows that the handler cleared it. It clears both tools as well, so the next list
      // starts without one.
      const bool last = i == l.count - 1;
      if (last) {
        EXPECT_EQ(row.price_index, 0) << l.what;
        EXPECT_EQ(tool_price, 0) << l.what << ": Cancel";
        continue;
      }
      // The two maps have separate price tables, and the same index means different things in
      // each; the province flag of the list picks the right one.
      const int32_t listed = l.province ? province_prices[static_cast<size_t>(row.price_index)]
                                        : city_prices[static_cast<size_t>(row.price_index)];
      EXPECT_EQ(tool_price, listed) << l.what << " row " << i;
      EXPECT_NE(l.province ? province_tool : city_tool, 0) << l.what << " row " << i;
    }
  }
  EXPECT_EQ(province_prices[static_cast<size_t>(industry_popup[5].price_index)], 400);  // the shipyard
}

// ---- Site goods: a 2x2 site whose part bits (byte 7 bits 0..1) place each cell ----

void pointer_on(int32_t x, int32_t y) { cursor_map_offset = province_offset(x, y); }

TEST_F(BuildToolsTest, SiteGoodsGoToTheAnchorFromEveryCellOfTheSite) {
  const struct {
    int32_t x, y;
  } cells[] = {{20, 30}, {21, 30}, {20, 31}, {21, 31}};
  // The loop number picks both the clicked cell and the good, so each of the four cells is tried
  // with a good of its own.
  for (int32_t goods = 0; goods < 4; ++goods) {
    reset_game_state();
    for (int32_t part = 0; part < 4; ++part) {
      // Bit 0 of the part says that the cell lies one to the right of the anchor and bit 1 that it
      // lies one below, so part 3 is the cell at 21, 31.
      ProvinceCell& c = province_cell(cells[part].x, cells[part].y);
      c.code = ProvinceCode::FARM_FIRST;
      c.army = static_cast<uint8_t>(0x0c | part);  // the low nibble is the site's own
    }
    pointer_on(cells[goods].x, cells[goods].y);
    button_param1 = goods + 1;
    choose_site_goods();
    // The good goes into the high nibble and the low one stays. For goods 2 the click is on 20, 31
    // with code 3, and the anchor at 20, 30 becomes 0x3c.
    EXPECT_EQ(province_cell(20, 30).army, ((goods + 1) << 4) | 0x0c) << goods;
    for (int32_t part = 1; part < 4; ++part) {
      // The other three cells keep their bytes, the clicked one included when it is not the
      // anchor.
      EXPECT_EQ(province_cell(cells[part].x, cells[part].y).army, 0x0c | part) << goods << " " << part;
    }
  }
}

TEST_F(BuildToolsTest, SiteGoodsOfAWarehouseAndOfCellsWhosePartsPointOffTheMap) {
  // A step that would leave the map is not taken: at column 0 part 1 would lead to column -1, so
  // the cell itself gets the good. In the last case the step stays on the map and leads from 7, 0
  // to 6, 0. A warehouse covers one cell, so its low bits are not read as a part.
  const struct {
    const char* what;
    int32_t x, y;
    uint8_t code, byte7;
    int32_t anchor_x, anchor_y;
  } cases[] = {
      {"a warehouse is its own anchor", 31, 40, ProvinceCode::WAREHOUSE, 0x03, 31, 40},
      {"column 0, one right of an anchor", 0, 12, ProvinceCode::MINE_FIRST, 0x01, 0, 12},
      {"row 0, one below an anchor", 7, 0, ProvinceCode::MINE_FIRST, 0x02, 7, 0},
      {"the corner, both", 0, 0, ProvinceCode::QUARRY_FIRST, 0x03, 0, 0},
      {"row 0, one right", 7, 0, ProvinceCode::MINE_FIRST, 0x01, 6, 0},
  };
  for (const auto& c : cases) {
    reset_game_state();
    province_cell(c.x, c.y).code = c.code;
    province_cell(c.x, c.y).army = c.byte7;
    pointer_on(c.x, c.y);
    button_param1 = 9;
    choose_site_goods();
    // The shift drops the low nibble, which still holds the part bits, and leaves the good.
    EXPECT_EQ(province_cell(c.anchor_x, c.anchor_y).army >> 4, 9) << c.what;
  }
  // A pointer offset that is no province cell writes nothing.
  reset_game_state();
  // The offsets lie before the map, inside a cell instead of at its start, and just past the last
  // cell.
  for (int32_t bad : {-8, 3, PROVINCE_MAP_BYTES}) {
    cursor_map_offset = bad;
    choose_site_goods();
  }
  // Looks at the whole map, since a stray write could land on any cell.
  for (const ProvinceCell& c : province_map) ASSERT_EQ(c.army, 0);
}

}  // namespace
