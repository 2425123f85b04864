// SPDX-License-Identifier: MIT
// Construction at the cursor: which placement routine each city and province tool runs, with
// which code, bank and sprite, its refusals and messages, and the price of what stands.
#include "game/ui/construction.h"

#include "game/game_frame.h"
#include "game/gfx/refresh_grid.h"
#include "game/screens/message_ring.h"
#include "game/sim/auto_tiling.h"
#include "game/sim/building_placement.h"
#include "game/sim/city_map.h"
#include "game/sim/demolition.h"
#include "game/sim/drag_tools.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/legions.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_layers.h"
#include "game/sim/map_undo.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/service_coverage.h"
#include "game/ui/build_tools.h"
#include "game/ui/dialogs.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"

// Applies the chosen city or province tool at the pointer, one attempt per call. An attempt puts
// back the map and the treasury of the drag's start, runs one placement routine, then charges for
// what that routine counted, so repeated calls during a drag neither pile up buildings nor costs.
// The routines pass results on through shared state: placed_x and placed_y for the anchor,
// placed_cell_count and cleared_ground_count for the bill, placement_failed and the site flags for
// the caller. A failed placement restores the map, so the steps before it may change cells freely.
uint8_t suppress_placement = 0;
uint8_t build_warning_posted = 0;
uint8_t placement_question_asked = 0;

// Four rows per forum, and the sprites step by the cells of the footprint: 2x2 by 4, 3x3 by 9, 4x4
// by 16. The sixth code (offset 5) therefore reads 16 + 9 = 25 with side 3.
const ForumRow forum_rows[FORUM_CODES] = {
    {0, 2, 4},  {4, 2, 4},  {8, 2, 4},  {12, 2, 4},   // Aventine
    {16, 3, 4}, {25, 3, 4}, {34, 3, 4}, {43, 3, 4},   // Janiculan
    {52, 4, 4}, {68, 4, 4}, {84, 4, 4}, {100, 4, 4},  // Palatine
};

// The offset is one side long along a single axis, so the halves lie next to each other. Opposite
// orientations (rows 0 and 2, 1 and 3) share their codes but swap the two sprites and turn the
// offset round.
const CircusRow circus_rows[4] = {
    {233, 0, 0, 3, 234, 9}, {235, 59, -3, 0, 236, 50}, {233, 9, 0, -3, 234, 0}, {235, 50, 3, 0, 236, 59}};
// Same layout as circus_rows with a side of 4: the offsets are 4 cells and the two sprites of a
// row lie 16 apart.
const CircusRow great_circus_rows[4] = {
    {237, 18, 0, 4, 238, 34}, {239, 84, -4, 0, 240, 68}, {237, 34, 0, -4, 238, 18}, {239, 68, 4, 0, 240, 84}};

namespace {

// This and the next letter are message kinds for push_message.
constexpr int32_t TOO_MANY_COHORTS = 'Z';
constexpr int32_t INSUFFICIENT_PLEBS = 'e';
constexpr int32_t CLEAR_AQUEDUCT_TEXT = 10;
constexpr int32_t CIRCUS_BANK = 20;
constexpr uint8_t FORUM_FIRST = CityCode::AVENTINE_FORUM_FIRST;

// What a single building's tool places besides its code, bank and sprite.
enum Extra : uint8_t { PLAIN, MARKED, WATERED, BUSINESS_GOODS };

// One row per tool, matched on tool against city_tool. extra decides what place_building writes
// into the map after the placement succeeded; piped_sprite is read for WATERED rows alone and is 0
// in the others.
struct BuildingTool {
  int16_t tool;
  uint8_t side, code, bank, sprite;
  Extra extra;
  uint8_t piped_sprite;  // WATERED: the sprite where the reservoir's pipes reach
};

// The city tools that place one building at the pointer. Marked buildings get byte 3 bit 7 on
// the placed cell; watered ones start full (byte 9 = 15).
constexpr BuildingTool BUILDINGS[] = {
    {8, 1, 215, 8, 16, PLAIN, 0},          {10, 2, 223, 8, 99, WATERED, 32}, {11, 3, 251, 8, 86, PLAIN, 0},
    {12, 1, 219, 8, 12, WATERED, 13},      {13, 3, 228, 0, 81, PLAIN, 0},    {14, 1, 227, 0, 80, MARKED, 0},
    {15, 2, 252, 8, 48, PLAIN, 0},         {16, 3, 250, 12, 62, BUSINESS_GOODS, 0},
    {17, 2, 243, 8, 64, PLAIN, 0},         {18, 3, 244, 8, 68, PLAIN, 0},    {19, 3, 245, 8, 77, PLAIN, 0},
    {20, 1, 162, 0, 60, PLAIN, 0},         {21, 2, 166, 0, 64, PLAIN, 0},    {22, 3, 170, 12, 0, PLAIN, 0},
    {23, 2, 229, 12, 36, PLAIN, 0},        {24, 2, 230, 12, 40, PLAIN, 0},   {25, 3, 231, 12, 44, MARKED, 0},
    {26, 3, 232, 12, 53, MARKED, 0},
};

int32_t place_city_square(int32_t side, int32_t x, int32_t y, uint8_t code, uint8_t bank, uint8_t sprite) {
  switch (side) {
    case 1: return place_city_1x1(x, y, code, bank, sprite);
    case 2: return place_city_2x2(x, y, code, bank, sprite);
    case 3: return place_city_3x3(x, y, code, bank, sprite);
    case 4: return place_city_4x4(x, y, code, bank, sprite);
    default: return 0;
  }
}

// The construction plebs: fewer assigned than requested stop every tool, with one message.
bool too_few_plebs() {
  // The slot after CONSTRUCTION holds the number requested. Equal counts pass, so 0 assigned of 0
  // requested does not stop the tools, while 20 of 30 does.
  if (job_slots.slot[Job::CONSTRUCTION] >= job_slots.slot[Job::CONSTRUCTION + 1]) return false;
  if (!build_warning_posted) {
    push_message(INSUFFICIENT_PLEBS, 0, 0);
    build_warning_posted = 1;
  }
  return true;
}

// Shares its flag with too_few_plebs, so whichever warning comes first silences the other until
// the flag is cleared.
void post_once(int32_t kind) {
  if (build_warning_posted) return;
  push_message(kind, 0, 0);
  build_warning_posted = 1;
}

// Any footprint cell on the map that the reservoirs' pipes reach.
bool footprint_piped(int32_t x, int32_t y, int32_t side) {
  // x and y are copies, so nothing done to them here reaches place_building, which hands its own x
  // and y to the placement routine.
  orient_anchor(x, y, side);
  // One reached cell is enough. The map test stands before the cell access because a footprint at
  // the edge can stick out of the map.
  for (int32_t r = 0; r < side; ++r)
    for (int32_t c = 0; c < side; ++c)
      if (city_on_map(x + c, y + r) && (city_cell(x + c, y + r).amenities & AmenityBit::PIPE_ACCESS)) return true;
  return false;
}

// Moves the shared plan_row back to 0, so the position it held is lost. The aqueduct and reservoir
// tools call this even after a restore, which keeps the marks in step with whatever map is left.
void recompute_water_marks() {
  plan_row = 0;
  mark_water_and_trade(CITY_SIZE);
}

void place_building(const BuildingTool& t, int32_t x, int32_t y) {
  // The sprite has to be settled before the placement, which draws it into the cells. Tool 12 gets
  // sprite 13 where the pipes reach and 12 elsewhere.
  const uint8_t sprite = t.extra == WATERED && footprint_piped(x, y, t.side) ? t.piped_sprite : t.sprite;
  if (!place_city_square(t.side, x, y, t.code, t.bank, sprite)) return restore_city_map();
  // The extras go to the anchor the placement left in placed_x and placed_y, which need not be the
  // pointer's cell.
  CityCell& anchor = city_cell(placed_x, placed_y);
  switch (t.extra) {
    case MARKED: anchor.draw |= DRAW_BURNING; break;
    case WATERED: anchor.state = 15; break;
    case BUSINESS_GOODS:
      anchor.draw |= DRAW_BURNING;
      city_cell(placed_x + 1, placed_y).draw |= DRAW_BURNING;
      // Only the low nibble takes the goods index: 0x30 with tool_goods 5 becomes 0x35.
      anchor.good = uint8_t((anchor.good & 0xf0) | (tool_goods & 0x0f));
      break;
    case PLAIN: break;
  }
}

void place_circus(const CircusRow (&rows)[4], int32_t side, int32_t x, int32_t y) {
  // Halves the orientation and keeps it within 0..3, so orientation 2 reads row 1.
  const CircusRow& r = rows[(view_orientation >> 1) & 3];
  // The second half is tried only when the first stands. If the second fails, the restore below
  // removes the first as well, so half a circus never remains.
  const bool placed = place_city_square(side, x, y, r.first_code, CIRCUS_BANK, r.first_sprite) &&
                      place_city_square(side, x + r.dx, y + r.dy, r.second_code, CIRCUS_BANK, r.second_sprite);
  if (placed) {
    placed_cell_count = 1;  // one price for both halves
  } else {
    restore_city_map();
    placed_cell_count = 0;
  }
  // Both footprints are redrawn on failure too, since the restore may have changed what they show.
  mark_footprint_dirty(x, y, side);
  mark_footprint_dirty(x + r.dx, y + r.dy, side);
}

// The clear tool; on a cell that is both road and aqueduct it asks which one goes.
void clear_land(int32_t x, int32_t y) {
  CityCell& c = city_cell(x, y);
  constexpr uint8_t BOTH = CityFlag::ROAD | CityFlag::AQUEDUCT;
  // The question comes only while the pointer is still on the press cell. A drag over such a cell
  // goes straight to the demolition below.
  if (click_cell_x == x && click_cell_y == y && (c.flags & BOTH) == BOTH) {
    ask_yes_no(CLEAR_AQUEDUCT_TEXT, 160, 160);
    placement_question_asked = 1;
    // Answer 0 removes the road and keeps the aqueduct; another answer falls through to the
    // demolition.
    if (dialog_answer == 0) {
      c.flags &= uint8_t(~CityFlag::ROAD);
      // Must be read before c.code is overwritten on the next line, as the sprite depends on it
      // too.
      const bool north_south = c.code == CityCode::AQUEDUCT_ROAD_FIRST;
      c.code = north_south ? 207 : 208;
      c.sprite = north_south ? 121 : 118;
      retile_city_aqueducts(x, y);
      touch_refresh_map_area();
      return;
    }
  }
  // Clears the rectangle between the press cell and the pointer.
  demolish_city_area(click_cell_x, click_cell_y, x, y);
  // Limits the refresh of the whole map area to one frame in eight while the tool is held.
  if ((frame_count & 7) == 0) touch_refresh_map_area();
}

// Tries the special tools first, then the house range, the forum range and last the BUILDINGS
// table. Reservoir, tower, houses and forums use their building code as tool number. A number
// found nowhere places nothing.
void place_city_tool(int32_t x, int32_t y) {
  const int32_t tool = city_tool;
  switch (tool) {
    case 1: return clear_land(x, y);
    case 2: return build_city_road();
    case 3: return build_city_wall();
    case 4:
      build_city_aqueduct();
      return recompute_water_marks();
    case 6: return place_gardens_in_area(click_cell_x, click_cell_y, x, y);
    case 7: return place_plazas_in_area(click_cell_x, click_cell_y, x, y);
    case 27: return place_circus(circus_rows, 3, x, y);
    case 28: return place_circus(great_circus_rows, 4, x, y);
    case CityCode::RESERVOIR:
      // The flag goes first so that the placement sees a cell without an aqueduct. Should the
      // placement or the retiling fail, the restore brings the flag back.
      city_cell(x, y).flags &= uint8_t(~CityFlag::AQUEDUCT);
      if (!place_city_1x1(x, y, CityCode::RESERVOIR, 0, 90) || !retile_city_aqueducts(x, y)) restore_city_map();
      return recompute_water_marks();
    case CityCode::TOWER:
      // Same order as for the reservoir: flag off, place, retile, and restore if either step
      // fails.
      city_cell(x, y).flags &= uint8_t(~CityFlag::WALL);
      if (!place_city_1x1(x, y, CityCode::TOWER, 8, 148) || !retile_city_walls(x, y)) restore_city_map();
      return;
    default: break;
  }
  if (tool >= CityCode::HOUSE_FIRST && tool <= CityCode::HOUSE_LAST) {
    // A row holds the sprite, the side and the bank, in that order. Houses of side 1 fill the
    // rectangle from the press cell to the pointer; larger ones are placed singly at the pointer.
    const uint8_t* row = house_level_sprites[tool - CityCode::HOUSE_FIRST];
    if (row[1] == 1) {
      place_city_1x1_area(click_cell_x, click_cell_y, x, y, uint8_t(tool), row[2], row[0]);
    } else if (!place_city_square(row[1], x, y, uint8_t(tool), row[2], row[0])) {
      restore_city_map();
    }
    return;
  }
  if (tool >= FORUM_FIRST && tool < FORUM_FIRST + FORUM_CODES) {
    const ForumRow& f = forum_rows[tool - FORUM_FIRST];
    if (!place_city_square(f.side, x, y, uint8_t(tool), f.bank, f.sprite)) restore_city_map();
    return;
  }
  for (const BuildingTool& t : BUILDINGS) {
    if (t.tool == tool) return place_building(t, x, y);
  }
}

// Tests the one cell given. For a 2x2 the other cells are left to the placement routine.
bool on_outer_ring(int32_t x, int32_t y) {
  return x == 0 || y == 0 || x == PROVINCE_SIZE - 1 || y == PROVINCE_SIZE - 1;
}

// For refusals made before the map was touched. Once a placement was tried, undo_province_attempt
// must be used, as it also restores the map.
void refuse() { placement_failed = 1; }

void undo_province_attempt() {
  restore_province_map();
  placement_failed = 1;
}

// Work camps and warehouses: 1x1 beside a settlement.
void place_work_site(int32_t x, int32_t y, uint8_t code, uint8_t sprite) {
  if (on_outer_ring(x, y) || count_settlements_round(x, y) == 0) return refuse();
  if (!place_province_1x1(x, y, code, 0, sprite, 0)) undo_province_attempt();
}

// Farms, mines, quarries, ports and trading posts: a 2x2 whose site test the release reads.
void place_site_building(int32_t x, int32_t y, uint8_t code, uint8_t sprite, int32_t rule, void (*site_test)(int32_t, int32_t, uint8_t),
                         uint8_t flag) {
  // Set ahead of the attempt and taken back at the end if it fails; a successful placement returns
  // early and leaves it at 1.
  site_building_placed = 1;
  if (!on_outer_ring(x, y)) {
    // The test returns nothing and does not stop the placement; its finding can only travel
    // through shared state such as site_check_pending. Trading posts pass no test.
    if (site_test != nullptr) site_test(x, y, flag);
    if (place_province_2x2(x, y, code, 8, sprite, rule)) return;
  }
  undo_province_attempt();
  site_building_placed = 0;
  // Drops the finding of an attempt that no longer stands.
  site_check_pending = 0;
}

// Gives the water test the three-parameter shape place_site_building expects; the flag is not
// used.
void touches_water(int32_t x, int32_t y, uint8_t) { province_2x2_touches_water(x, y); }

void place_port(int32_t x, int32_t y) {
  place_site_building(x, y, 236, 80, 2, touches_water, 0);
  // A port that failed, or whose site check is still pending, leaves the terrain as it is.
  if (!site_building_placed || site_check_pending) return;
  // A port stands in the water it serves: its block becomes coast.
  set_province_block_flag(x, y, 2, ProvinceFlag::WATER);
  // Covers the 2x2 block and one cell around it, 1 + 2 + 1 = 4 each way: a port at (10, 20)
  // retiles (9, 19) to (12, 22).
  retile_province_water(placed_x - 1, placed_y - 1, 4, 4);
}

void place_fort(int32_t x, int32_t y) {
  if (on_outer_ring(x, y)) return refuse();
  // Runs before legion_count and free_legion_number are read further down.
  index_legions();
  province_cell(x, y).flags &= uint8_t(~ProvinceFlag::WALL);
  if (!place_province_1x1(x, y, ProvinceCode::FORT, 0, 70, 1) || !retile_province_walls(x, y)) {
    return undo_province_attempt();
  }
  // Checked after the fort was placed, so the map has to be restored before the message is posted.
  if (legion_count >= LEGION_NUMBERS) {
    restore_province_map();
    return post_once(TOO_MANY_COHORTS);
  }
  if (!create_army(ArmyKind::LEGION, x, y, 0)) return;
  ArmyRecord& a = armies[new_army];
  a.legion = int8_t(free_legion_number);
  store_i32(a.year_formed, year);
  a.state = 1;
  a.queued_state = 1;
  a.slot_state = ArmySlot::PENDING;  // made active when the press is released
  a.supply = 2;
}

void place_province_tool(int32_t x, int32_t y) {
  switch (province_tool) {
    case 30: return build_province_road();
    case 31:
      // Both ends of the line are tested, the press cell as well as the pointer's.
      if (on_outer_ring(x, y) || on_outer_ring(click_cell_x, click_cell_y)) return refuse();
      return build_province_wall();
    case 33: return demolish_province_area(click_cell_x, click_cell_y, x, y, 0);
    case 34: return place_fort(x, y);
    case 35: return place_work_site(x, y, ProvinceCode::WORK_CAMP, 60);
    case 36: return place_work_site(x, y, ProvinceCode::WAREHOUSE, 11);
    case 37: return place_site_building(x, y, 220, 48, 1, province_2x2_has_flag, ProvinceFlag::MEADOW);
    case 38: return place_site_building(x, y, 224, 64, 1, province_2x2_has_flag, ProvinceFlag::ROCKY);
    case 39: return place_site_building(x, y, 228, 32, 1, province_2x2_has_flag, ProvinceFlag::ROCKY);
    case 40: return place_port(x, y);
    case 41: return place_site_building(x, y, 232, 96, 1, nullptr, 0);
    case 42:
      if (on_outer_ring(x, y)) return refuse();
      if (!place_province_2x2(x, y, 213, 0, 70, 0)) undo_province_attempt();
      return;
    default: return;
  }
}

bool is_line_or_clear(int32_t tool, bool province) {
  return province ? (tool == 30 || tool == 31 || tool == 33) : (tool >= 1 && tool <= 4);
}

// The parts of the frame both views share, before the tool: 0 when labour stops it.
bool begin_attempt(bool province, int32_t tool) {
  // 2 stands for an attempt without a verdict; refuse and undo_province_attempt turn it into 1.
  placement_failed = 2;
  placement_question_asked = 0;
  if (cursor_on_map && cursor_map_offset >= 0) {
    // cursor_map_offset counts bytes, so dividing by the cell size gives the index. It is checked
    // against the size of the map in use before that map is touched.
    const int32_t cell = cursor_map_offset / map_cell_size;
    if (province && cell < PROVINCE_CELLS) province_map[cell].draw |= DRAW_REDRAW;
    if (!province && cell < CITY_CELLS) city_map[cell].draw |= DRAW_REDRAW;
  }
  // Lines and clearing change cells away from the pointer, so marking its cell alone is not
  // enough.
  if (is_line_or_clear(tool, province) && cursor_on_map != prev_cursor_on_map) touch_refresh_map_area();
  return !too_few_plebs();
}

// The treasury is not consulted first: construction may take it below zero.
void charge(int32_t clearing_price) {
  // Worked out in 64 bits so that the products cannot overflow. With a clearing price of 1, 6
  // cleared cells, a tool price of 12 and 4 placed cells the cost is 6 + 48 = 54.
  const int64_t cost = int64_t{clearing_price} * cleared_ground_count + int64_t{tool_price} * placed_cell_count;
  placement_cost = int32_t(cost);
  treasury = int32_t(int64_t{treasury} - cost);
}

}  // namespace

void build_city_at_cursor() {
  // When labour stops the attempt, the map and treasury stay as the last call left them.
  if (!begin_attempt(false, city_tool)) return;
  // Without this the frames of a drag would add up. From 1000, a frame costing 40 leaves 960, and
  // the next one costing 60 leaves 940, not 900.
  if (city_tool != 0) treasury = drag_start_treasury;
  placed_cell_count = cleared_ground_count = 0;
  const int32_t x = cursor_column, y = cursor_row;
  if (city_tool != 0) {
    // Runs even when placement is suppressed or the pointer is off the map, so the previous
    // attempt disappears and costs nothing.
    restore_city_map();
    if (!suppress_placement && city_on_map(x, y)) place_city_tool(x, y);
  }
  // With no tool both counts are 0, so this merely sets placement_cost to 0.
  charge(city_prices[1]);
  view_full_redraw = 2;
}

void build_province_at_cursor() {
  // Leaves before begin_attempt, so placement_failed keeps its value when no tool is chosen; the
  // city routine resets it even then.
  if (province_tool == 0) return;
  if (!begin_attempt(true, province_tool)) return;
  treasury = drag_start_treasury;
  placed_cell_count = cleared_ground_count = 0;
  const int32_t x = cursor_column, y = cursor_row;
  restore_province_map();
  if (!suppress_placement && province_on_map(x, y)) place_province_tool(x, y);
  charge(province_prices[1]);
}

void reset_construction() {
  suppress_placement = 0;
  build_warning_posted = 0;
  placement_question_asked = 0;
}
