// SPDX-License-Identifier: MIT
// The query panel: the facts of a queried city or province cell, the framed panel over the map
// with its three pages, the province feature's name and state, and the choices behind them.
#include "game/screens/query_panel.h"

#include <algorithm>

#include "game/data_loader.h"
#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/lines.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text_draw.h"
#include "game/random.h"
#include "game/screens/help_viewer.h"
#include "game/services.h"
#include "game/sim/building_footprint.h"
#include "game/sim/census.h"
#include "game/sim/city_map.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/house_evolution.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_cursor.h"
#include "game/sim/map_layers.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/record_bytes.h"
#include "game/sim/walkers.h"
#include "game/ui/query_dialog.h"
#include "game/view/view_core.h"

// Turns one picked map cell into a set of shared query_* facts and draws a framed panel that
// explains them. The order of calls matters: query_cell_offset is set first, then query_city_cell
// or query_province_cell fills the facts, then show_query_panel draws from them. The choose_*
// functions hold no state of their own; they read the facts, and some city-wide figures, and
// return text indices which the draw_* functions print. view_kind and query_page decide which page
// appears. A click on a person changes only the selection and redraws the whole panel from the
// facts already gathered, so the map is not read again for them.
uint8_t query_tile = 0;
uint8_t query_flags = 0;
int32_t query_cell_offset = 0;
int32_t query_anchor_offset = 0;
int32_t query_land_value = 0;
uint8_t query_amenities = 0;
uint8_t query_proximity = 0;
// This and the next two are two-bit levels taken out of the cell's access byte and shifted down to
// start at 0.
int32_t query_forum_access = 0;
int32_t query_security_access = 0;
int32_t query_market_access = 0;
int32_t query_entertainment = 0;
// Runs 0..2: one point for the cell's own security reading, one for any security access over the
// footprint.
int32_t query_security_level = 0;
int32_t query_business_output = 0;
int32_t query_business_good = 0;
int32_t query_business_supply = 0;
int32_t query_business_saturation = 0;
int32_t query_business_market = 0;
int32_t query_business_workforce = 0;
uint8_t query_road_access = 0;
uint8_t query_forum_road = 0;
// Walker slot numbers in box order. Only the first query_people_count entries count; gathering
// resets the count, not the array, so older slots can remain behind it.
uint8_t query_people[QUERY_PEOPLE_MAX] = {};
int32_t query_people_count = 0;
int32_t query_selected_person = 0;
// The raw army byte of the anchor cell. For a warehouse the low four bits are the fill and the
// high four bits the good; farms, mines and quarries also use the high bits for their good.
uint8_t query_province_goods = 0;
uint8_t query_settlement_level = 0;
int32_t query_population_class = 0;
uint8_t query_road_link = 0;
uint8_t query_gate = 0;
int32_t query_camp_count = 0;
int32_t query_camp_units = 0;
uint8_t query_page = QUERY_BUILDING;
// The panel's vertical origin in 16-pixel rows. Drawing and mouse tests both read it, so it must
// be set before either runs.
int32_t query_panel_row = 9;

// Help topics by city title: the specials 0..9, the 32 house levels, then the buildings by
// code - 120.
const int16_t city_title_topics[CITY_TITLES] = {
    295, 310, 625, 295, 325, 325, 115, 130, 100, 100,                             // 0..9
    145, 145, 145, 145, 145, 145, 145, 145, 145, 145, 145, 145, 145, 145, 145, 145,  // houses
    145, 145, 145, 145, 145, 145, 145, 145, 145, 145, 145, 145, 145, 145, 145, 145,
    235, 235, 235, 235, 250, 250, 250, 250, 265, 265, 265, 265,                   // 42..53
    280, 280, 280, 280, 280, 280, 280, 280, 280, 280, 280, 280,                   // the forums
    0,   0,   340, 340, 355, 415, 430,                                            // 66..72
    445, 445, 445, 445, 445, 445, 445, 445, 445, 445,                             // walls
    340, 340, 340, 340, 340, 340, 340, 340, 340, 340, 340, 340,                   // aqueducts
    370, 370, 370, 370, 385, 385, 385, 385, 400, 400, 400, 400,                   // 95..106
    460, 475, 490, 505, 520, 535, 550, 550, 550, 550, 565, 565, 565, 565,         // 107..120
    0,   0,   580, 595, 610, 0,   0,   0,   0,   625, 640, 655, 655, 655, 655,    // 121..135
};
// Indexed by the result of choose_province_name, which is 0..28, so the 29 entries must keep the
// order of its return values.
const int16_t province_name_topics[PROVINCE_NAMES] = {
    670, 685, 730, 745, 700, 715, 715, 715, 715, 760, 775, 775, 775, 775, 790,
    805, 820, 835, 850, 865, 880, 895, 910, 925, 940, 955, 970, 985, 1000,
};

namespace {

// ---- Layout (16-pixel rows from query_panel_row) ----
constexpr uint8_t DARK = 16, BAD = 11, GREY = 41, SHRINKING = 13, BOX_FILL = 20, SELECTED = 10;
// The interior lies one 16-pixel tile inside the frame on either side: 8 + 16 = 24, and 28 - 2 =
// 26 columns.
constexpr int32_t PANEL_X = 8, PANEL_COLS = 28, INTERIOR_X = 24, INTERIOR_COLS = 26;
constexpr int32_t PANEL_TEXTURE = 28;
constexpr int32_t CLOSE_X = 408, CLOSE_Y = 416;
constexpr int32_t BEVEL_X = 32, BEVEL_WIDTH = 400;
constexpr int32_t TITLE_X = 152;
constexpr int32_t TEXT_X = 56, TEXT_WIDTH = 352, STATUS_WIDTH = 336;
constexpr int32_t WRAP_ALL = 99;  // every wrapped line at the same x and width
// A smaller row makes a taller panel, because the bottom edge stays put. The services page uses
// fixed y positions rather than query_panel_row, so a change of SERVICES_ROW would move its frame
// but leave its lines and growth box behind.
constexpr int32_t PROVINCE_ROW = 9, BUILDING_ROW = 9, BUSINESS_ROW = 5, PEOPLE_ROW = 7, SERVICES_ROW = 0;
// People page.
constexpr int32_t PERSON_X = 48, PERSON_PITCH = 40, PERSON_WIDTH = 24, PERSON_HEIGHT = 32;
constexpr int32_t PERSON_TEXT_X = 88, QUOTE_WIDTH = 336;
// Services page.
constexpr int32_t SERVICE_X = 56, SERVICE_SECOND_X = 248, SERVICE_Y = 172, SERVICE_PITCH = 16;
// Service lines are numbered through both columns: 0..10 on the left, 11..16 on the right. These
// two counts must match the cases of raw_service_line.
constexpr int32_t SERVICE_LINES = 11, SECOND_LINES = 6;
constexpr int32_t GROWTH_BOX_X = 40, GROWTH_BOX_Y = 352, GROWTH_BOX_WIDTH = 384, GROWTH_BOX_HEIGHT = 40;
constexpr int32_t GROWTH_LABEL_X = 56, GROWTH_VERDICT_X = 208, POP_GROWTH_Y = 356, IND_GROWTH_Y = 374;

// ---- Text groups and their sizes (a key beyond a group would read on into the next) ----
constexpr int32_t GOODS_GROUP = 0x10;  // goods are 0x10/(good + 1)
constexpr int32_t GROWTH_GROUP = 0x26;
constexpr int32_t CITY_LINE_GROUP = 0x32;
constexpr int32_t TITLE_GROUP = 0x3c, BUILDING_TEXT_GROUP = 0x3d, BUSINESS_TITLE_GROUP = 0x3e;
constexpr int32_t OUTPUT_GROUP = 0x3f, PEOPLE_GROUP = 0x40, CITIZEN_NAMES_GROUP = 0x41;
constexpr int32_t ENEMY_NAMES_GROUP = 0x42, KIND_GROUP = 0x43, PROVINCE_NAME_GROUP = 0x44;
constexpr int32_t PROVINCE_STATUS_GROUP = 0x45, LEGION_GROUP = 0x5;
// Entry counts that draw_key_if checks against, and for the statuses draw_province_query itself.
// They must follow the text file when a group grows or shrinks.
constexpr int32_t CITIZEN_NAMES = 56, ENEMY_NAMES = 32, WALKER_KINDS = 7, PROVINCE_STATUSES = 31;
constexpr int32_t LEGION_NAMES = 10;

// A walker kind's standing picture in the walker sheet; -1 for no kind.
constexpr int16_t KIND_PICTURES[WALKER_KINDS + 1] = {-1, 54, 27, 166, 110, 81, 0, 164};

// Religion, the forums and the walls' own pieces count any road within 3 cells.
constexpr uint8_t NEAR_ROAD_LAST = 193;
constexpr int32_t NEAR_ROAD_RADIUS = 3;

// Two bits in one mask: amenity() is true when either is set, so this asks for water of any sort,
// while the WATER_SUPPLY test alone asks for the better one.
constexpr uint8_t FOUNTAIN_WATER = AmenityBit::WATER_SUPPLY | AmenityBit::PRIMITIVE_WATER;

// The x just behind the texts drawn so far on this line. text_advance adds up over draws, so a
// line that uses this must set it to 0 before its first item.
int32_t after(int32_t x) { return x + text_advance; }

bool in_range(uint8_t code, uint8_t first, uint8_t last) { return code >= first && code <= last; }

// Draws nothing for an index outside the group. It is used where the index comes from map or
// walker data rather than from a fixed choice.
void draw_key_if(int32_t group, int32_t count, int32_t index, int32_t x, int32_t y, const SpriteSheet& font,
                 uint8_t colour) {
  if (index >= 0 && index < count) draw_text_key(group, index, x, y, font, colour);
}

void draw_wrapped(int32_t group, int32_t index, int32_t x, int32_t y, int32_t width) {
  draw_text_key_wrapped(group, index, x, y, width, WRAP_ALL, x, width, main_font, DARK);
}

// Codes below the first house take one cell. A table size of 0 is raised to 1, so loops over the
// footprint visit at least the cell itself.
int32_t footprint_side(uint8_t code) {
  if (code < CityCode::HOUSE_FIRST) return 1;
  return std::max<int32_t>(building_size_by_code[code], 1);
}

// OR of one byte over the footprint's cells on the map.
uint8_t footprint_bits(int32_t ax, int32_t ay, int32_t side, uint8_t CityCell::*field) {
  uint8_t bits = 0;
  for (int32_t r = 0; r < side; ++r) {
    for (int32_t c = 0; c < side; ++c) {
      // A footprint that reaches over the map's edge is cut off there instead of reading cells
      // outside it.
      if (city_on_map(ax + c, ay + r)) bits |= city_cell(ax + c, ay + r).*field;
    }
  }
  return bits;
}

// A road whose cell the forum serves within r cells of (x, y).
bool forum_road_within(int32_t x, int32_t y, int32_t r) {
  // The square is clipped to the map on all four sides, so a building at the edge searches a
  // smaller area.
  for (int32_t cy = std::max(y - r, 0); cy <= std::min(y + r, CITY_SIZE - 1); ++cy) {
    for (int32_t cx = std::max(x - r, 0); cx <= std::min(x + r, CITY_SIZE - 1); ++cx) {
      const CityCell& c = city_cell(cx, cy);
      // Both conditions must hold for the same cell. The 0x0c mask is the pair of bits that
      // query_forum_access is read from.
      if ((c.flags & CityFlag::ROAD) != 0 && (c.access & 0x0c) != 0) return true;
    }
  }
  return false;
}

// Walker slots 1..200 of the cell and its eight neighbours, in row order.
void gather_people(int32_t x, int32_t y) {
  query_people_count = 0;
  query_selected_person = 0;
  const auto take = [](uint8_t slot) {
    // Slot 0 means nobody. Once the list is full, further walkers are dropped without notice, so
    // the order of the calls below decides who is kept.
    if (slot >= 1 && slot < WALKER_SLOTS && query_people_count < QUERY_PEOPLE_MAX) {
      query_people[query_people_count++] = slot;
    }
  };
  // The picked cell goes first, so its walkers get the leftmost boxes and the default selection 0
  // falls on one of them if there are any. The loop then skips this cell so that it is not taken
  // twice.
  take(city_cell(x, y).walker1);
  take(city_cell(x, y).walker2);
  for (int32_t dy = -1; dy <= 1; ++dy) {
    for (int32_t dx = -1; dx <= 1; ++dx) {
      if ((dx == 0 && dy == 0) || !city_on_map(x + dx, y + dy)) continue;
      take(city_cell(x + dx, y + dy).walker1);
      take(city_cell(x + dx, y + dy).walker2);
    }
  }
}

// Grades the housing weight round a business from 0 to 4. The edges are not uniform: 10 gives 0
// and 11 gives 1, 50 gives 1 and 51 gives 2, 91 gives 3, 131 gives 4.
int32_t workforce_from_housing(int32_t weight) {
  if (weight >= 131) return 4;
  if (weight >= 91) return 3;
  if (weight > 50) return 2;
  if (weight > 10) return 1;
  return 0;
}

// ---- House advice: the needs in the order a dwelling meets them ----
struct HouseNeed {
  // A plain function pointer without arguments, so the test reads the query facts at the time of
  // the call; query_city_cell must have run for the same cell.
  bool (*unmet)();
  // The land value at which this need is named. choose_house_advice compares it for equality, so
  // it is not a minimum.
  int8_t threshold;
  int8_t text;
};
bool amenity(uint8_t bit) { return (query_amenities & bit) != 0; }
bool proximity(uint8_t bit) { return (query_proximity & bit) != 0; }
// The limit is a template parameter because a function pointer cannot carry a captured value; each
// limit becomes a function of its own that fits the table.
template <int N>
bool entertainment_at_most() { return query_entertainment <= N; }
template <int N>
bool hospital_below() { return hospital_cover < N; }
template <int N>
bool library_below() { return library_cover < N; }
// The first unmet entry decides the advice, so the order is part of the rule: thresholds rise from
// 2 to 62, and between entries with the same threshold the earlier one hides the later. Some tests
// ask for something missing, others for a nuisance nearby; both return true when the house is held
// back. A new need must go in at its place by threshold.
constexpr HouseNeed HOUSE_NEEDS[] = {
    {[] { return !amenity(FOUNTAIN_WATER); }, 2, 61},
    {[] { return query_forum_access == 0; }, 6, 62},
    {[] { return amenity(AmenityBit::NEXT_TO_BUSINESS); }, 10, 64},
    {[] { return query_market_access == 0; }, 12, 63},
    {[] { return !amenity(AmenityBit::WATER_SUPPLY); }, 14, 65},
    {[] { return proximity(ProximityBit::BUSINESS_WITHIN_2); }, 16, 79},
    {[] { return !amenity(AmenityBit::NEAR_BATHS); }, 18, 66},
    {entertainment_at_most<0>, 20, 67},
    {[] { return proximity(ProximityBit::NEAR_BARRACKS); }, 24, 68},
    {[] { return query_security_level == 0; }, 24, 69},
    {[] { return proximity(ProximityBit::BUSINESS_WITHIN_4); }, 26, 80},
    {entertainment_at_most<1>, 26, 67},
    {[] { return proximity(ProximityBit::NEAR_WALL); }, 26, 70},
    {entertainment_at_most<2>, 28, 67},
    {[] { return proximity(ProximityBit::NEAR_GATEWAY); }, 30, 71},
    {hospital_below<20>, 30, 74},
    {entertainment_at_most<3>, 32, 67},
    {[] { return !amenity(AmenityBit::GRAMMATICUS); }, 34, 72},
    {[] { return proximity(ProximityBit::NEAR_PRAEFECTURE); }, 34, 73},
    {hospital_below<40>, 36, 74},
    {entertainment_at_most<4>, 38, 67},
    {[] { return amenity(AmenityBit::NEAR_MARKET); }, 40, 76},
    {[] { return query_security_level <= 1; }, 42, 77},
    {hospital_below<60>, 44, 74},
    {entertainment_at_most<5>, 44, 67},
    {[] { return !amenity(AmenityBit::RHETOR); }, 46, 75},
    {library_below<20>, 46, 78},
    {entertainment_at_most<6>, 48, 67},
    {library_below<40>, 50, 78},
    {hospital_below<80>, 52, 74},
    {library_below<60>, 54, 78},
    {entertainment_at_most<7>, 56, 67},
    {hospital_below<100>, 58, 74},
    {library_below<80>, 58, 78},
    {entertainment_at_most<8>, 60, 67},
    {library_below<100>, 62, 78},
};
// All of these are text indices except PRIME_FROM, which is the land value from which a house with
// no unmet need counts as prime.
constexpr int32_t TOO_LOW = 60, RISING = 87, PRIME = 81, PRIME_FROM = 64, SHRINKING_TEXT = 86;

// The clamp keeps the table index in 0..31 for a tile outside the house codes as well, which then
// reads the lowest or highest level.
LevelThresholds house_level_thresholds() {
  const int32_t level = std::clamp<int32_t>(query_tile - CityCode::HOUSE_FIRST, 0, 31);
  return house_thresholds[level];
}

// ---- Quotes ----
// Share of the houses round a walker, p = part x 100 / (scale x houses); -1 without houses.
int32_t share_round(int32_t part, int32_t scale) {
  // The -1 keeps "no houses" apart from a true share of 0 and avoids a division by zero.
  // square_houses comes from the count made just before, so the counting call has to run first.
  if (square_houses <= 0) return -1;
  // The product is widened to 64 bits before the division. With 480 as the part, scale 16 and 40
  // houses this is 48000 / 640 = 75.
  return static_cast<int32_t>(int64_t{part} * 100 / (int64_t{scale} * square_houses));
}

// Picks one of four lines from the walker's two meters: no houses, 1 to 7, or 8 and more. Only in
// the last case does the business meter choose between the final two.
int32_t trader_quote(const WalkerRecord& w, int32_t empty, int32_t little, int32_t full, int32_t abroad) {
  if (w.houses_meter < 1) return empty;
  if (w.houses_meter < 8) return little;
  return w.business_meter >= 1 ? abroad : full;
}

// The clerk, the soldier and the vigile speak of the houses within 5 cells; with none there
// they have nothing to complain of (all taxed, guarded, content).
constexpr int32_t QUOTE_RADIUS = 5;
// Judges coverage first and quality second. Any house lacking the service gives a complaint graded
// by its share; only when the share rounds down to 0 does the average service level decide.
int32_t clerk_quote(const WalkerRecord& w) {
  const int32_t lacking = count_houses_in_square(w.x, w.y, QUOTE_RADIUS, 0);
  const int32_t p = share_round(lacking, 1);
  if (p < 0) return 9;
  if (p > 50) return 4;
  if (p > 10) return 5;
  if (p > 0) return 6;
  // Uses the sum left by the count above, so no other count may come between. Four houses with a
  // sum of 9 give 900 / 12 = 75, which is quote 8.
  const int32_t c = share_round(square_service_sum, 3);
  if (c < 60) return 7;
  return c >= 90 ? 9 : 8;
}

// A chase overrides the look at the houses. Without houses the share is -1, fails both tests and
// ends at the contented quote 18.
int32_t soldier_quote(const WalkerRecord& w) {
  if (w.state == WalkerState::CHASE) return 15;
  const int32_t p = share_round(count_houses_in_square(w.x, w.y, QUOTE_RADIUS, 1), 1);
  if (p > 50) return 16;
  if (p > 10) return 17;
  return 18;
}

// Action states come before the survey. The counted value is scaled by 16 per house: ten houses
// with a sum of 100 give 10000 / 160 = 62, so quote 21. With no houses the -1 falls through to 24.
int32_t vigile_quote(const WalkerRecord& w) {
  if (w.state == WalkerState::CHASE) return 15;
  if (w.state == WalkerState::FIGHT_FIRE) return 19;
  const int32_t p = share_round(count_houses_in_square(w.x, w.y, QUOTE_RADIUS, 2), 16);
  if (p > 80) return 20;
  if (p > 60) return 21;
  if (p > 40) return 22;
  if (p > 20) return 23;
  return 24;
}

// Returns null for a box that does not exist or a slot outside the walker table, so callers must
// test the pointer before use.
const WalkerRecord* person(int32_t i) {
  if (i < 0 || i >= query_people_count) return nullptr;
  const uint8_t slot = query_people[i];
  return slot >= 1 && slot < WALKER_SLOTS ? &walkers[slot] : nullptr;
}

// Shared by drawing and hit testing, so the boxes and their click areas stay together. The walker
// pictures and the selection outline add their own offsets to the row and have to be moved along
// with it.
int32_t person_box_y() { return 16 * query_panel_row + 168; }

// ---- Services ----
bool service_relevant(int32_t k) {
  const uint8_t c = query_tile;
  // These are line numbers as raw_service_line counts them, named here only as far as the rules
  // below need them.
  constexpr int32_t WATER = 0, FORUM = 1, ROAD = 10;
  // Dwellings care about everything but road access. The other buildings get at most two relevant
  // lines, and a code that matches nothing gets none, so its page is grey throughout.
  if (is_house_code(c)) return k != ROAD;
  if (k >= SERVICE_LINES) return false;  // the second column speaks of dwellings only
  if (in_range(c, CityCode::FOUNTAIN_FIRST, CityCode::BATHS_LAST)) return k == WATER;
  if (in_range(c, CityCode::AVENTINE_FORUM_FIRST, CityCode::PALATINE_FORUM_FIRST + 3) ||
      c == CityCode::PRAEFECTURE || c == CityCode::BARRACKS || c == CityCode::BUSINESS ||
      in_range(c, CityCode::MARKET_FIRST, CityCode::MARKET_LAST)) {
    return k == ROAD;
  }
  if (c == CityCode::LIBRARY || c == CityCode::HOSPITAL) return k == FORUM || k == ROAD;
  return false;
}

ServiceLine line(bool good, int32_t good_text, int32_t bad_text) { return {good ? good_text : bad_text, good ? DARK : BAD}; }

// Full cover is the only good case. 1 to 99 gives the partial text, still in the warning colour,
// and 0 or less the text for none.
ServiceLine cover_line(int32_t cover, int32_t complete, int32_t partial, int32_t none) {
  if (cover >= 100) return {complete, DARK};
  return {cover > 0 ? partial : none, BAD};
}

ServiceLine raw_service_line(int32_t k) {
  // proximity() is true if either bit of the combined mask is set, so business at any of the three
  // distances spoils this line.
  const bool near_business = amenity(AmenityBit::NEXT_TO_BUSINESS) ||
                             proximity(ProximityBit::BUSINESS_WITHIN_2 | ProximityBit::BUSINESS_WITHIN_4);
  switch (k) {
    case 0:
      if (amenity(AmenityBit::WATER_SUPPLY)) return {2, DARK};
      return line(amenity(AmenityBit::PRIMITIVE_WATER), 3, 4);
    case 1: return line(query_forum_access > 0, 5, 6);
    case 2:
      // The order separates the cases. Level 2 needs both sources; next comes access alone; after
      // that access is known to be 0, so level 1 can only stem from the cell's own security
      // reading.
      if (query_security_level >= 2) return {92, DARK};
      if (query_security_access > 0) return {7, DARK};
      return line(query_security_level == 1, 8, 9);
    case 3: return line(query_market_access > 0, 10, 11);
    case 4: return line(amenity(AmenityBit::GRAMMATICUS), 12, 13);
    case 5: return line(amenity(AmenityBit::RHETOR), 14, 15);
    // One text for any amount, because draw_query_services prints the entertainment total behind
    // it.
    case 6: return {16, DARK};
    case 7: return line(amenity(AmenityBit::NEAR_BATHS), 17, 18);
    case 8: return cover_line(hospital_cover, 19, 20, 84);
    case 9: return cover_line(library_cover, 21, 22, 85);
    case 10: return line(query_road_access != 0, 88, 89);
    case 11: return line(!near_business, 24, 23);
    case 12: return line(!proximity(ProximityBit::NEAR_BARRACKS), 26, 25);
    case 13: return line(!proximity(ProximityBit::NEAR_WALL), 28, 27);
    case 14: return line(!proximity(ProximityBit::NEAR_PRAEFECTURE), 30, 29);
    case 15: return line(!amenity(AmenityBit::NEAR_MARKET), 32, 31);
    case 16: return line(!proximity(ProximityBit::NEAR_GATEWAY), 34, 33);
    default: return {-1, GREY};
  }
}

// Maps growth onto texts 28..36 with 32 for no change. A growth of -9 is held at -4 and gives 28.
int32_t growth_verdict(int32_t growth) { return 32 + std::clamp<int32_t>(growth, -4, 4); }

// ---- Province ----
// The staffing of provincial work a work camp brings, 0..3.
int32_t camp_staffing() {
  // Leaves before the division below when no camp exists.
  if (work_camp_count <= 0) return 0;
  const int32_t plebs = std::max<int32_t>(job_slots.slot[Job::PROVINCE], 0);
  // Workers per camp in tens, rounded down and capped at 3: 45 workers over 2 camps are 22 each,
  // which gives 2.
  return std::min<int32_t>(plebs / work_camp_count / 10, 3);
}

// A value outside the span becomes -1, which draw_province_query takes as a sign to print no
// status at all.
int32_t settlement_status(int32_t value, int32_t first, int32_t last) {
  return value >= first && value <= last ? value : -1;
}

// Names sit one place behind their good number, so the group has GOOD_COUNT + 1 entries and good 0
// reads entry 1.
void draw_good_name(int32_t good, int32_t x, int32_t y, const SpriteSheet& font, uint8_t colour) {
  draw_key_if(GOODS_GROUP, GOOD_COUNT + 1, good + 1, x, y, font, colour);
}

}  // namespace

// ---- Gathering ----

void query_city_cell() {
  // An invalid offset falls back to the first cell, so everything below can read the map without
  // further checks.
  if (!city_offset_valid(query_cell_offset)) query_cell_offset = 0;
  const CityCell& picked = city_cell_at(query_cell_offset);
  const int32_t side = footprint_side(picked.code);
  // Any cell of a large building leads to the same anchor, so a click on any part of it reports
  // the same building.
  query_anchor_offset = side >= 2 ? building_anchor(query_cell_offset, side) : query_cell_offset;
  const CityCell& cell = city_cell_at(query_anchor_offset);
  const int32_t ax = (query_anchor_offset % CITY_ROW_BYTES) / CITY_CELL_BYTES;
  const int32_t ay = query_anchor_offset / CITY_ROW_BYTES;
  query_tile = cell.code;
  query_flags = cell.flags;
  // The size is taken again from the anchor's own code, so that the measured area belongs to the
  // tile being reported rather than to the picked cell.
  const int32_t s = footprint_side(query_tile);
  query_land_value = footprint_max_land_value(query_anchor_offset, s);
  // One cell with the bit is enough for the whole building, for useful amenities and nuisances
  // alike.
  query_amenities = footprint_bits(ax, ay, s, &CityCell::amenities);
  query_proximity = footprint_bits(ax, ay, s, &CityCell::proximity);
  query_forum_access = footprint_max_access_level(query_anchor_offset, s, 0x0c) >> 2;
  query_security_access = footprint_max_access_level(query_anchor_offset, s, 0x30) >> 4;
  query_market_access = footprint_max_access_level(query_anchor_offset, s, 0xc0) >> 6;
  // Three two-bit levels are brought to the same scale and added, so the total runs 0..9. That is
  // why the last entertainment need, at most 8, is met only by the full 9.
  query_entertainment = footprint_max_entertainment(query_anchor_offset, s, 0x03) +
                        (footprint_max_entertainment(query_anchor_offset, s, 0x0c) >> 2) +
                        (footprint_max_entertainment(query_anchor_offset, s, 0x30) >> 4);
  // The reading must exceed 15 to count and is taken from the anchor cell alone, whereas the
  // access is the best over the footprint.
  query_security_level = (cell.security > 15 ? 1 : 0) + (query_security_access > 0 ? 1 : 0);

  // Cleared for every tile, so that figures of a business queried earlier do not linger when the
  // next one is something else.
  query_business_output = query_business_good = query_business_supply = 0;
  query_business_saturation = query_business_market = query_business_workforce = 0;
  if (query_tile == CityCode::BUSINESS) {
    // The state byte packs three values: output in bits 4-6, market in bits 2-3 and a base
    // workforce in bits 0-1. A state of 0x5a therefore reads as output 5, market 2 and workforce
    // 2.
    query_business_output = (cell.state >> 4) & 7;
    query_business_good = cell.good & 15;
    const CommodityRecord& good = commodities[query_business_good];
    query_business_supply = load_i32(good.supply_percent);
    query_business_saturation = load_i32(good.people_per_business);
    query_business_market = (cell.state >> 2) & 3;
    // The base of 0..3 plus the housing grade of 0..4 gives a workforce of 0..7.
    query_business_workforce = (cell.state & 3) + workforce_from_housing(sum_housing_weight(s, ax, ay, 2));
  }

  cell_cursor = query_anchor_offset;
  query_road_access = has_road_access(ax, ay, s, 0) ? 1 : 0;
  // The wider search is only a second chance for the listed codes; a building that already touches
  // a road keeps its answer.
  if (query_road_access == 0 && in_range(query_tile, CityCode::SHRINE_FIRST, NEAR_ROAD_LAST)) {
    query_road_access = square_has_road(ax, ay, NEAR_ROAD_RADIUS) ? 1 : 0;
  }
  query_forum_road = 0;
  if (query_tile == CityCode::LIBRARY || query_tile == CityCode::HOSPITAL) {
    query_forum_road = forum_road_within(ax, ay, NEAR_ROAD_RADIUS) ? 1 : 0;
  }

  // People are gathered round the cell that was picked, not round the anchor, so different corners
  // of one large building can list different walkers.
  const int32_t px = (query_cell_offset % CITY_ROW_BYTES) / CITY_CELL_BYTES;
  const int32_t py = query_cell_offset / CITY_ROW_BYTES;
  gather_people(px, py);
}

void query_province_cell() {
  if (!province_offset_valid(query_cell_offset)) query_cell_offset = 0;
  int32_t x = (query_cell_offset % PROVINCE_ROW_BYTES) / PROVINCE_CELL_BYTES;
  int32_t y = query_cell_offset / PROVINCE_ROW_BYTES;
  const ProvinceCell& picked = province_cell(x, y);
  // The comparison is strict because a warehouse keeps its fill in the same low bits, which must
  // not be taken for a part index.
  if (picked.code > ProvinceCode::WAREHOUSE) {
    // 2x2 sites keep their part index in byte 7 bits 0-1.
    const int32_t ox = x - (picked.army & 1), oy = y - ((picked.army >> 1) & 1);
    // Bit 0 steps one column back and bit 1 one row back, so part 3 moves to x - 1, y - 1. If that
    // lies off the map, the picked cell is kept as its own anchor.
    if (province_on_map(ox, oy)) x = ox, y = oy;
  }
  query_anchor_offset = province_offset(x, y);
  const ProvinceCell& cell = province_cell(x, y);
  query_tile = cell.code;
  query_flags = cell.flags;
  query_province_goods = cell.army;
  // The picture number doubles as the settlement's level; choose_province_status subtracts a
  // different base for each kind of site.
  query_settlement_level = cell.sprite;
  query_population_class = population_size_class(population);
  query_road_link = (cell.draw & 0x20) != 0 ? 1 : 0;
  query_gate = (cell.route_mark & 0x40) != 0 ? 1 : 0;
  query_camp_count = count_province_code(x, y, 2, 1, ProvinceCode::WORK_CAMP);
  // Camps nearby times the general staffing. Industry needs at least 2 units, so one camp at
  // staffing 2 does as much as two camps at staffing 1.
  query_camp_units = query_camp_count * camp_staffing();
  // The people list belongs to city cells; emptying it keeps walkers of an earlier city query out
  // of a province query.
  query_people_count = 0;
  query_selected_person = 0;
}

// ---- Choices ----

int32_t query_title_index(uint8_t code) {
  // Tested ahead of the ranges, so a business gets title 2 wherever its code lies among them. The
  // ranges that follow rely on being checked in rising order.
  if (code == CityCode::BUSINESS) return 2;
  if (code < 8) return 7;
  if (code < 30) return 8;
  if (code < 78) return 6;
  if (code < 120) return 1;
  if (code < 124) return 0;
  if (code == 124) return 4;
  if (code < 130) return 5;
  // Codes 130..255 become titles 10..135, the last index of city_title_topics.
  return code - 120;
}

// The province view is tested first, because query_page may still hold a page left from the city
// view.
int32_t query_panel_row_for_page() {
  if (view_kind == 1) return PROVINCE_ROW;
  if (query_page == QUERY_PEOPLE) return PEOPLE_ROW;
  if (query_page == QUERY_SERVICES) return SERVICES_ROW;
  return query_tile == CityCode::BUSINESS ? BUSINESS_ROW : BUILDING_ROW;
}

int32_t choose_house_advice() {
  // A land value above the level's upper limit skips the needs altogether. Otherwise the first
  // unmet need is named only if the land value equals its threshold: a house without any water
  // gets text 61 at value 2, but the general TOO_LOW at 5.
  const LevelThresholds t = house_level_thresholds();
  const int32_t L = query_land_value;
  if (L > t.up) return RISING;
  for (const HouseNeed& need : HOUSE_NEEDS) {
    if (need.unmet()) return L == need.threshold ? need.text : TOO_LOW;
  }
  return L >= PRIME_FROM ? PRIME : TOO_LOW;
}

// Reached once the current output level's own bottleneck is ruled out; names what limits the
// business in the wider market. Earlier tests win: with steady industry, a working market,
// saturation 400, population 700 and one exit the answer is 51, but without an exit it is 52.
int32_t choose_business_limit_advice() {
  const int32_t saturation = query_business_saturation;
  if (industry_growth < 0) return 50;
  if (saturation < 200 && population >= 200) return 58;
  if (query_business_market == 0) return 54;
  if (connected_exits > 0) return saturation < 600 && population >= 600 ? 51 : 57;
  return 52;
}

int32_t choose_business_advice() {
  const int32_t s = query_business_supply, w = query_business_workforce;
  const int32_t saturation = query_business_saturation;
  // Each output level checks the condition that most holds it back there: 49 for supply, 56 for
  // workforce, 53 for saturation, 55 for exits. At output 3 with supply 60 and workforce 1 the
  // supply test passes and the result is 56. Output is three bits wide, so the default case is
  // level 7.
  switch (query_business_output) {
    case 0:
      if (query_road_access == 0) return 90;
      if (s <= 0) return 49;
      if (w == 0) return 56;
      return saturation > 0 ? choose_business_limit_advice() : 53;
    case 1:
      if (s <= 20) return 49;
      return saturation > 50 ? choose_business_limit_advice() : 53;
    case 2: return s >= 35 ? choose_business_limit_advice() : 49;
    case 3:
      if (s <= 50) return 49;
      return w > 1 ? choose_business_limit_advice() : 56;
    case 4: return connected_exits >= 1 ? choose_business_limit_advice() : 55;
    case 5:
      if (s <= 75) return 49;
      return w > 2 ? choose_business_limit_advice() : 56;
    case 6: return s >= 100 ? choose_business_limit_advice() : 49;
    default: return 48;
  }
}

int32_t choose_building_text() {
  const uint8_t c = query_tile;
  const bool road = query_road_access != 0;
  constexpr int32_t NO_ROAD = 90, STATIC = 35;
  if (in_range(c, CityCode::PLAZA, CityCode::PLAZA_LARGE_STATUE)) return 36 + (c - CityCode::PLAZA);
  // Each building family has four consecutive codes, and the remainder picks the variant's text
  // 39..42. The seventh code in the range has offset 6, remainder 2 and text 41.
  if (in_range(c, CityCode::SHRINE_FIRST, CityCode::BASILICA_FIRST + 3)) return 39 + (c - CityCode::SHRINE_FIRST) % 4;
  if (in_range(c, CityCode::AVENTINE_FORUM_FIRST, CityCode::PALATINE_FORUM_FIRST + 3)) {
    return road ? 39 + (c - CityCode::AVENTINE_FORUM_FIRST) % 4 : NO_ROAD;
  }
  if (in_range(c, CityCode::WELL_FIRST, CityCode::WELL_LAST)) return 39 + (c - CityCode::WELL_FIRST);
  if (in_range(c, CityCode::FOUNTAIN_FIRST, CityCode::BATHS_LAST)) {
    // Without a pipe the variant does not matter; one text serves the whole range.
    if (!amenity(AmenityBit::PIPE_ACCESS)) return 43;
    return 39 + (c - CityCode::FOUNTAIN_FIRST) % 4;
  }
  if (c == CityCode::PRAEFECTURE || c == CityCode::BARRACKS) return road ? STATIC : NO_ROAD;
  if (c == CityCode::LIBRARY || c == CityCode::HOSPITAL) {
    if (!road) return NO_ROAD;
    // These buildings need two things in turn: a road at all, then a nearby road that a forum
    // serves.
    return query_forum_road != 0 ? 82 : 83;
  }
  if (in_range(c, CityCode::MARKET_FIRST, CityCode::MARKET_LAST)) return road ? 44 + (c - CityCode::MARKET_FIRST) : NO_ROAD;
  return STATIC;
}

int32_t choose_person_quote(int32_t slot) {
  // Slot 0 and slots beyond the table give the same neutral quote 15 as an unknown kind, so the
  // caller always has a text to draw.
  if (slot < 1 || slot >= WALKER_SLOTS) return 15;
  const WalkerRecord& w = walkers[slot];
  switch (w.kind) {
    case WalkerKind::FORUM: return clerk_quote(w);
    case WalkerKind::MARKET: return trader_quote(w, 10, 11, 12, 13);
    case WalkerKind::ATTACKER: return 14;
    case WalkerKind::SOLDIER: return soldier_quote(w);
    case WalkerKind::PRAEFECT: return vigile_quote(w);
    case WalkerKind::DELIVERY: return trader_quote(w, 25, 26, 27, 28);
    // The tax rate must be above 10 for quote 29; exactly 10 still gives 30.
    case WalkerKind::RIOTER: return tax_rate > 10 ? 29 : 30;
    default: return 15;
  }
}

ServiceLine query_service_line(int32_t k) {
  ServiceLine l = raw_service_line(k);
  // Only the colour changes: a service that does not matter to this building keeps its true text,
  // printed in grey.
  if (!service_relevant(k)) l.colour = GREY;
  return l;
}

int32_t choose_province_name(uint8_t code) {
  using namespace ProvinceCode;
  // The first match wins, and each result indexes both the name texts and province_name_topics, so
  // a new feature needs an entry in both. Codes matched by no test return 0.
  if (in_range(code, GRASSLAND_FIRST, GRASSLAND_LAST)) return 1;
  if (in_range(code, ROCKY_FIRST, ROCKY_LAST)) return 2;
  if (in_range(code, MEADOW_FIRST, MEADOW_LAST)) return 3;
  if (in_range(code, SEA_FIRST, SEA_LAST)) return 4;
  if (in_range(code, HILLS_FIRST, HILLS_LAST)) return 5;
  if (in_range(code, SMALL_MOUNTAINS_FIRST, SMALL_MOUNTAINS_LAST)) return 6;
  if (in_range(code, MOUNTAINS_FIRST, MOUNTAINS_LAST)) return 7;
  if (code == GREAT_MOUNTAIN) return 8;
  if (code == CITY) return 9;
  if (in_range(code, TRIBE_FIRST, TRIBE_LAST)) return 10 + (code - TRIBE_FIRST);
  if (code == TOWN_SITE) return 14;
  if (in_range(code, LAND_EXIT_FIRST, LAND_EXIT_LAST)) return 15;
  if (in_range(code, SEA_EXIT_FIRST, SEA_EXIT_LAST)) return 16;
  if (in_range(code, ROAD_FIRST, ROAD_LAST)) return 17;
  if (code == TOWER) return 18;
  if (in_range(code, WALL_FIRST, WALL_LAST)) return 19;
  if (code == FORT) return 20;
  if (code == WORK_CAMP) return 21;
  if (code == WAREHOUSE) return 22;
  if (in_range(code, SHIPYARD_FIRST, SHIPYARD_LAST)) return 23;
  if (in_range(code, FARM_FIRST, FARM_LAST)) return 24;
  if (in_range(code, MINE_FIRST, MINE_LAST)) return 25;
  if (in_range(code, QUARRY_FIRST, QUARRY_LAST)) return 26;
  if (in_range(code, TOWN_FIRST, TOWN_LAST)) return 27;
  if (code >= BORDER_TOWN_FIRST) return 28;
  return 0;
}

int32_t choose_industry_status_text(int32_t k) {
  // Obstacles are named in the order they have to be removed: the road, then a camp in reach, then
  // enough workers. Only a site that passes all three shows its own stage, texts 17..20.
  if (query_road_link == 0) return 25;
  if (query_camp_count == 0) return query_gate != 0 ? 29 : 26;
  if (query_camp_units < 2) return 27;
  return 17 + std::clamp<int32_t>(k, 0, 3);
}

int32_t choose_province_status() {
  using namespace ProvinceCode;
  const uint8_t c = query_tile;
  const int32_t level = query_settlement_level;
  const bool linked = query_road_link != 0;
  constexpr int32_t UNLINKED = 28, NO_TRADE_ROAD = 25;
  // Four picture numbers make one city level: 13 / 4 + 1 is 4. Above level 8 no status is shown.
  if (c == CITY) return settlement_status(level / 4 + 1, 1, 8);
  if (in_range(c, TRIBE_FIRST, TRIBE_LAST)) return 2 * (c - TRIBE_FIRST + 1);
  // The site's pictures start at 50 for level 1, so picture 52 gives 3. Without a road the level
  // is not looked at.
  if (c == TOWN_SITE) return linked ? settlement_status(level - 49, 1, 8) : UNLINKED;
  if (in_range(c, LAND_EXIT_FIRST, LAND_EXIT_LAST)) return linked ? settlement_status(level - 79, 1, 8) : UNLINKED;
  if (c == WORK_CAMP) return settlement_status(level - 51, 9, 12);
  if (c == WAREHOUSE) {
    // Fill bands are 0, 1 to 3, 4 to 7, 8 to 14, and 15 for a full store.
    const int32_t fill = query_province_goods & 15;
    if (fill == 0) return 30;
    if (fill <= 3) return 13;
    if (fill <= 7) return 14;
    return fill <= 14 ? 15 : 16;
  }
  if (in_range(c, FARM_FIRST, FARM_LAST)) return choose_industry_status_text(c - FARM_FIRST);
  if (in_range(c, MINE_FIRST, MINE_LAST)) return choose_industry_status_text(c - MINE_FIRST);
  if (in_range(c, QUARRY_FIRST, QUARRY_LAST)) return choose_industry_status_text(c - QUARRY_FIRST);
  if (in_range(c, TOWN_FIRST, TOWN_LAST)) return linked ? c - 211 : NO_TRADE_ROAD;
  // Codes past the last border town come only from a damaged map: read as its top level.
  if (c >= BORDER_TOWN_FIRST) return linked ? std::min<int32_t>(c, BORDER_TOWN_LAST) - 215 : NO_TRADE_ROAD;
  return 0;
}

// ---- The panel ----

void show_query_panel() {
  // The map under the cursor is put back before the panel is painted over it; skip_cursor_restore
  // at the end is the other half of this, as what was saved no longer matches the screen.
  restore_under_cursor();
  // Set to the same value on each call, so whatever draws on this cursor for its pattern starts
  // alike at every redraw.
  random_nibble_cursor = PANEL_TEXTURE;
  // Must come before any drawing, since the page functions called below take their positions from
  // query_panel_row.
  query_panel_row = query_panel_row_for_page();
  const int32_t row = query_panel_row;
  // The height shrinks as the top moves down, so the bottom edge stays at 16 * (row + 3 + 27 -
  // row) = 480 for every page. The close icon and the buttons can therefore use fixed positions.
  draw_tile_frame(PANEL_X, 16 * (row + 3), PANEL_COLS, 27 - row);
  mark_refresh_all();
  fill_textured_tiles(INTERIOR_X, 16 * (row + 4), INTERIOR_COLS, 25 - row);
  draw_close_icon(CLOSE_X, CLOSE_Y);
  draw_buttons(QUERY_BUTTONS_X, QUERY_BUTTONS_Y, query_buttons, query_buttons_shown());
  draw_buttons(QUERY_BUTTONS_X, QUERY_BUTTONS_Y, query_city_button, query_city_button_shown());
  // The same balance holds here: the bevel ends at y 400 whatever the row.
  draw_bevel_frame(BEVEL_X, 16 * (row + 10), BEVEL_WIDTH, 16 * (15 - row));

  if (view_kind == 1) {
    draw_province_query(16 * row + 72);
  } else {
    const int32_t t = query_title_index(query_tile);
    // A business takes its title from the group named by good, but its help topic still comes from
    // title 2.
    if (query_tile == CityCode::BUSINESS) {
      draw_text_key(BUSINESS_TITLE_GROUP, query_business_good, TITLE_X, 16 * row + 72, big_font, 0);
    } else {
      draw_text_key(TITLE_GROUP, t, TITLE_X, 16 * row + 72, big_font, 0);
    }
    current_help_topic = city_title_topics[t];
    if (query_land_value > 0) {
      text_advance = 0;
      draw_text_key(BUILDING_TEXT_GROUP, 1, TITLE_X, 16 * row + 104, big_font, 0);
      draw_number(query_land_value, 0, nullptr, after(TITLE_X), 16 * row + 104, big_font, 0);
    } else {
      draw_text_key(BUILDING_TEXT_GROUP, 0, TITLE_X, 16 * row + 104, big_font, 0);
    }
    if (query_page == QUERY_SERVICES) {
      draw_query_services();
    } else if (query_page == QUERY_PEOPLE) {
      draw_query_people();
    } else {
      draw_query_building_text();
    }
  }
  svc_present_frame();
  skip_cursor_restore = 1;
}

void draw_query_building_text() {
  const int32_t row = query_panel_row;
  if (is_house_code(query_tile)) {
    draw_house_advice();
    return;
  }
  if (query_tile == CityCode::BUSINESS) {
    draw_business_report();
    return;
  }
  const int32_t a = choose_building_text();
  draw_wrapped(BUILDING_TEXT_GROUP, a, TEXT_X, 16 * (row + 11), TEXT_WIDTH);
  // Text 82 comes only from a library or hospital with a served road. The number of people served
  // goes on the next row, 1000 for a hospital and otherwise 1200.
  if (a == 82) {
    const int32_t served = query_tile == CityCode::HOSPITAL ? 1000 : 1200;
    text_advance = 0;
    draw_number(served, 0, nullptr, TEXT_X, 16 * (row + 12), main_font, DARK);
    draw_text_key(BUILDING_TEXT_GROUP, 91, after(TEXT_X), 16 * (row + 12), main_font, DARK);
  }
}

void draw_house_advice() {
  const int32_t row = query_panel_row;
  draw_wrapped(BUILDING_TEXT_GROUP, choose_house_advice(), TEXT_X, 16 * (row + 11), TEXT_WIDTH);
  // Independent of the advice above: a house under its level's lower limit gets this extra line in
  // the upper part of the panel as well.
  if (query_land_value < house_level_thresholds().down) {
    draw_text_key(BUILDING_TEXT_GROUP, SHRINKING_TEXT, 72, 16 * row + 136, main_font, SHRINKING);
  }
}

void draw_business_report() {
  const int32_t row = query_panel_row;
  draw_text_key(OUTPUT_GROUP, query_business_output, TEXT_X, 16 * (row + 11), main_font, DARK);
  draw_wrapped(BUILDING_TEXT_GROUP, choose_business_advice(), TEXT_X, 16 * (row + 12), TEXT_WIDTH);
  // The last two rows are built from text pieces and numbers set end to end, so text_advance is
  // cleared at the start of each row.
  int32_t y = 16 * (row + 16);
  text_advance = 0;
  draw_text_key(OUTPUT_GROUP, 8, TEXT_X, y, main_font, DARK);
  draw_number(query_business_output, 0, nullptr, after(TEXT_X), y, main_font, DARK);
  draw_text_key(OUTPUT_GROUP, 9, after(TEXT_X), y, main_font, DARK);
  y = 16 * (row + 17);
  text_advance = 0;
  draw_text_key(OUTPUT_GROUP, 10, TEXT_X, y, main_font, DARK);
  draw_number(load_i32(commodities[query_business_good].held), 0, nullptr, after(TEXT_X), y, main_font, DARK);
  draw_text_key(OUTPUT_GROUP, 11, after(TEXT_X), y, main_font, DARK);
  draw_good_name(query_business_good, after(TEXT_X), y, main_font, DARK);
  draw_text_key(OUTPUT_GROUP, 12, after(TEXT_X), y, main_font, DARK);
}

void draw_query_people() {
  const int32_t row = query_panel_row;
  const int32_t n = query_people_count;
  if (n <= 0) {
    draw_text_key(PEOPLE_GROUP, 0, 88, 16 * (row + 13), main_font, DARK);
    return;
  }
  // A selection that no longer fits the list goes back to the first box, so the array reads below
  // stay inside the gathered people.
  if (query_selected_person >= n || query_selected_person < 0) query_selected_person = 0;
  // The count stands right behind the last box: with three people it starts at 48 + 120 = 168.
  const int32_t count_x = PERSON_X + PERSON_PITCH * n;
  text_advance = 0;
  draw_number(n, 0, nullptr, count_x, 16 * row + 170, main_font, DARK);
  draw_text_key(PEOPLE_GROUP, n == 1 ? 1 : 2, after(count_x), 16 * row + 170, main_font, DARK);
  draw_text_key(PEOPLE_GROUP, 3, count_x, 16 * row + 186, main_font, DARK);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t x = PERSON_X + PERSON_PITCH * i;
    draw_bevel_frame(x, person_box_y(), PERSON_WIDTH, PERSON_HEIGHT);
    fill_rect(x + 1, person_box_y() + 1, PERSON_WIDTH - 2, PERSON_HEIGHT - 2, BOX_FILL);
    const WalkerRecord* w = person(i);
    // Kinds outside 1..7 leave the box empty. The check also guards KIND_PICTURES, whose entry 0
    // is -1 and not a picture.
    if (w != nullptr && w->kind >= 1 && w->kind <= WALKER_KINDS) {
      draw_sprite(figure_sheet, KIND_PICTURES[w->kind], x + 7, 16 * (row + 11));
    }
  }
  // The outline lies two pixels outside the box on every side, hence the start at -2 and the size
  // of +4.
  draw_rect_outline(PERSON_X - 2 + PERSON_PITCH * query_selected_person, 16 * row + 166, PERSON_WIDTH + 4,
                    PERSON_HEIGHT + 4, SELECTED);

  const WalkerRecord* w = person(query_selected_person);
  const int32_t name_y = 16 * row + 220;
  text_advance = 0;
  if (w != nullptr && w->kind >= 1 && w->kind <= WALKER_KINDS) {
    // Attackers take their names from a separate list with its own length. The sprite variant
    // serves as the name index in both, so a walker keeps its name while its variant stays the
    // same.
    if (w->kind == WalkerKind::ATTACKER) {
      draw_key_if(ENEMY_NAMES_GROUP, ENEMY_NAMES, w->sprite_variant, PERSON_TEXT_X, name_y, main_font, DARK);
    } else {
      draw_key_if(CITIZEN_NAMES_GROUP, CITIZEN_NAMES, w->sprite_variant, PERSON_TEXT_X, name_y, main_font, DARK);
    }
    draw_text_key(KIND_GROUP, w->kind - 1, after(PERSON_TEXT_X), name_y, main_font, DARK);
  }
  draw_wrapped(PEOPLE_GROUP, choose_person_quote(query_people[query_selected_person]), PERSON_TEXT_X,
               16 * row + 236, QUOTE_WIDTH);
}

void select_query_person() {
  // Clicks count only where the boxes are on screen: in the city view, on the people page, and at
  // the press of the button.
  if (view_kind != 0 || query_page != QUERY_PEOPLE || !left_pressed) return;
  for (int32_t i = 0; i < query_people_count; ++i) {
    if (mouse_in_rect(PERSON_X + PERSON_PITCH * i, person_box_y(), PERSON_WIDTH, PERSON_HEIGHT)) {
      query_selected_person = i;
      show_query_panel();
      return;
    }
  }
}

void draw_query_services() {
  for (int32_t k = 0; k < SERVICE_LINES; ++k) {
    const ServiceLine l = query_service_line(k);
    const int32_t y = SERVICE_Y + SERVICE_PITCH * k;
    text_advance = 0;
    draw_text_key(BUILDING_TEXT_GROUP, l.text, SERVICE_X, y, main_font, l.colour);
    if (k == 6) draw_number(query_entertainment, 0, nullptr, after(SERVICE_X), y, main_font, l.colour);
    const int32_t cover = k == 8 ? hospital_cover : k == 9 ? library_cover : 0;
    // The percentage is printed just for 1 to 99, the same span in which cover_line chooses its
    // partial text; the full and empty texts stand alone.
    if ((k == 8 || k == 9) && cover > 0 && cover < 100) {
      draw_number(cover, 0, "%", after(SERVICE_X), y, main_font, l.colour);
    }
  }
  for (int32_t d = 0; d < SECOND_LINES; ++d) {
    const ServiceLine l = query_service_line(SERVICE_LINES + d);
    draw_text_key(BUILDING_TEXT_GROUP, l.text, SERVICE_SECOND_X, SERVICE_Y + SERVICE_PITCH * d, main_font, l.colour);
  }
  draw_bevel_frame(GROWTH_BOX_X, GROWTH_BOX_Y, GROWTH_BOX_WIDTH, GROWTH_BOX_HEIGHT);
  draw_text_key(GROWTH_GROUP, 37, GROWTH_LABEL_X, POP_GROWTH_Y, main_font, DARK);
  draw_text_key(GROWTH_GROUP, growth_verdict(population_growth), GROWTH_VERDICT_X, POP_GROWTH_Y, main_font, DARK);
  draw_text_key(GROWTH_GROUP, 38, GROWTH_LABEL_X, IND_GROWTH_Y, main_font, DARK);
  draw_text_key(GROWTH_GROUP, growth_verdict(industry_growth), GROWTH_VERDICT_X, IND_GROWTH_Y, main_font, DARK);
}

void draw_province_query(int32_t y) {
  using namespace ProvinceCode;
  const uint8_t c = query_tile;
  const int32_t n = choose_province_name(c);
  const int32_t good = query_province_goods >> 4;
  text_advance = 0;
  // A warehouse with stock is headed by its good and then its name, so the line starts further
  // left to make room. An empty one takes the ordinary title, as its good bits mean nothing then.
  if (c == WAREHOUSE && (query_province_goods & 15) != 0) {
    constexpr int32_t GOODS_X = 104;
    draw_good_name(good, GOODS_X, y, big_font, 0);
    draw_text_key(PROVINCE_NAME_GROUP, n, after(GOODS_X), y, big_font, 0);
  } else {
    draw_text_key(PROVINCE_NAME_GROUP, n, TITLE_X, y, big_font, 0);
    if (c == FORT) {
      draw_key_if(LEGION_GROUP, LEGION_NAMES, legion_number_at(query_anchor_offset), after(TITLE_X), y, big_font, 0);
    } else if (n >= 24 && n <= 26) {
      draw_good_name(good, after(TITLE_X), y, big_font, 0);
    } else if (c == CITY) {
      draw_text_key(CITY_LINE_GROUP, 10, TITLE_X, y + 52, main_font, DARK);
    }
  }
  const int32_t e = choose_province_status();
  // Leaves the status area blank for the -1 that choose_province_status returns when a level is
  // out of range.
  if (e >= 0 && e < PROVINCE_STATUSES) draw_wrapped(PROVINCE_STATUS_GROUP, e, TEXT_X, 16 * (query_panel_row + 11), STATUS_WIDTH);
  current_help_topic = province_name_topics[n];
}

// Brings the facts back to their starting values, so a new query_* variable has to be added here
// as well as to its definition. Page and row are reset together, since the building page belongs
// to BUILDING_ROW, and the page button's state is set to match.
void reset_query_panel() {
  query_tile = query_flags = 0;
  query_cell_offset = query_anchor_offset = 0;
  query_land_value = 0;
  query_amenities = query_proximity = 0;
  query_forum_access = query_security_access = query_market_access = 0;
  query_entertainment = query_security_level = 0;
  query_business_output = query_business_good = query_business_supply = 0;
  query_business_saturation = query_business_market = query_business_workforce = 0;
  query_road_access = query_forum_road = 0;
  for (uint8_t& p : query_people) p = 0;
  query_people_count = 0;
  query_selected_person = 0;
  query_province_goods = query_settlement_level = 0;
  query_population_class = 0;
  query_road_link = query_gate = 0;
  query_camp_count = query_camp_units = 0;
  query_page = QUERY_BUILDING;
  query_panel_row = BUILDING_ROW;
  query_buttons[QUERY_PAGE_BUTTON].state = 1;
}
