// SPDX-License-Identifier: MIT
// The monthly count of the city and the province, its publishing, the public jobs' staffing and
// the accidents their neglect brings.
#include "game/sim/census.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "game/random.h"
#include "game/screens/message_ring.h"
#include "game/screens/tutorial.h"
#include "game/sim/building_footprint.h"
#include "game/sim/building_placement.h"
#include "game/sim/city_map.h"
#include "game/sim/demolition.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/legions.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_cursor.h"
#include "game/sim/map_layers.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/network_tracer.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/ratings.h"
#include "game/sim/record_bytes.h"
#include "game/sim/table_rows.h"

// Counts the city cell by cell into a working tally, then copies the totals into the globals
// declared here. Rows are surveyed in batches that start at plan_row, and row 0 starts a fresh
// tally. Publishing then derives staff needs, cover and employment and, in its monthly form,
// staffing, neglect and taxes. Neglect that overflows draws a cell index, and the next survey
// strikes the cell at which its running count reaches that index. take_census does a whole count
// at once with accidents held back. The province is surveyed separately, and its work camp count
// feeds the next publishing's staff needs.
int32_t population = 0;
int32_t highest_population = 0;
int32_t building_cells = 0;
int32_t road_cells = 0;
int32_t wall_cells = 0;
int32_t diseased_houses = 0;
int32_t tower_count = 0;
int32_t fountain_count = 0;
int32_t fountains_supplied = 0;
int32_t bath_count = 0;
int32_t baths_supplied = 0;
int32_t water_works_count = 0;
int32_t shrine_count = 0;
int32_t temple_count = 0;
int32_t basilica_count = 0;
int32_t shrines_with_access = 0;
int32_t temples_with_access = 0;
int32_t basilicas_with_access = 0;
// Shrines, temples and basilicas added together when the census is published; it has no tally of
// its own.
int32_t religious_count = 0;
int32_t unguarded_shrines = 0;
int32_t unguarded_temples = 0;
int32_t unguarded_basilicas = 0;
int32_t unguarded_religious_count = 0;
int32_t theatre_count = 0;
int32_t odeum_count = 0;
int32_t arena_count = 0;
int32_t coliseum_count = 0;
int32_t circus_count = 0;
int32_t circus_maximus_count = 0;
int32_t theatres_with_access = 0;
int32_t odea_with_access = 0;
int32_t arenas_with_access = 0;
int32_t coliseums_with_access = 0;
int32_t circuses_with_access = 0;
int32_t circus_maximus_with_access = 0;
int32_t grammaticus_count = 0;
int32_t rhetor_count = 0;
int32_t grammatici_with_access = 0;
int32_t rhetors_with_access = 0;
int32_t plazas_with_access = 0;
int32_t gardens_with_access = 0;
int32_t hospital_count = 0;
int32_t hospital_access = 0;
int32_t library_count = 0;
int32_t library_access = 0;
int32_t market_count = 0;
int32_t praefecture_count = 0;
int32_t barracks_count = 0;
int32_t aventine_forum_count = 0;
int32_t janiculan_forum_count = 0;
int32_t palatine_forum_count = 0;
int32_t business_count = 0;
int32_t taxpayers = 0;
int32_t industry_tax_base = 0;
int32_t employees = 0;
// A percentage of the population served, which can pass 100 when there are more places than
// people.
int32_t hospital_cover = 0;
int32_t library_cover = 0;
// 0 to 16, from water_level_of; the value 1 is never produced.
int32_t water_service_level = 0;

// Index of the next milestone to announce, so it also says how many have been posted; 9 means none
// are left.
int32_t milestones_reached = 0;
// Works the same way for the structure table, where 6 is the end.
int32_t structures_unlocked = 0;
int32_t unlocked_structure = 0;

// Staffing values are percentages from 0 to 100.
int32_t fire_staffing = 0;
int32_t road_staffing = 0;
int32_t wall_staffing = 0;
int32_t water_staffing = 0;
// Neglect carries over from month to month and stays within 0 to 99 once neglect_month has run.
int32_t fire_neglect = 0;
int32_t road_neglect = 0;
int32_t wall_neglect = 0;
// An accident index is compared with the survey's running count of the matching cells, so it means
// "the cell reached after this many others", not a map position.
int32_t fire_accident_index = NO_ACCIDENT;
int32_t road_accident_index = NO_ACCIDENT;
int32_t wall_accident_index = NO_ACCIDENT;
int32_t disease_accident_index = NO_ACCIDENT;

int32_t work_camp_count = 0;
int32_t warehouse_count = 0;
int32_t shipyard_count = 0;
int32_t farm_count = 0;
int32_t mine_count = 0;
int32_t quarry_count = 0;
int32_t town_count = 0;
int32_t border_town_count = 0;
int32_t tribe_count = 0;
int32_t land_exit_count = 0;
int32_t town_site_count = 0;
int32_t connected_town_count = 0;
// Bit mask with one bit for each province side reached by road; connected_exits is the number of
// bits set.
int32_t connected_sides = 0;
int32_t connected_exits = 0;

namespace {

// ---- The survey's counters, one per published statistic they become ----
enum Tally : int8_t {
  // Marks an unused slot in Counted. It must be tested before indexing, since tally[-1] lies
  // outside the array.
  NONE = -1,
  POPULATION,
  BUILDING_CELLS,
  ROAD_CELLS,
  WALL_CELLS,
  DISEASED_HOUSES,
  TOWERS,
  FOUNTAINS,
  FOUNTAINS_SUPPLIED,
  BATHS,
  BATHS_SUPPLIED,
  SHRINES,
  SHRINES_ACCESS,
  SHRINES_UNGUARDED,
  TEMPLES,
  TEMPLES_ACCESS,
  TEMPLES_UNGUARDED,
  BASILICAS,
  BASILICAS_ACCESS,
  BASILICAS_UNGUARDED,
  THEATRES,
  THEATRES_ACCESS,
  ODEA,
  ODEA_ACCESS,
  ARENAS,
  ARENAS_ACCESS,
  COLISEUMS,
  COLISEUMS_ACCESS,
  CIRCUSES,
  CIRCUSES_ACCESS,
  CIRCUS_MAXIMUS,
  CIRCUS_MAXIMUS_ACCESS,
  GRAMMATICI,
  GRAMMATICI_ACCESS,
  RHETORS,
  RHETORS_ACCESS,
  PLAZAS_ACCESS,
  GARDENS_ACCESS,
  HOSPITALS,
  HOSPITALS_ACCESS,
  LIBRARIES,
  LIBRARIES_ACCESS,
  MARKETS,
  PRAEFECTURES,
  BARRACKS,
  AVENTINE_FORUMS,
  JANICULAN_FORUMS,
  PALATINE_FORUMS,
  BUSINESSES,
  TAXPAYERS,
  INDUSTRY_TAX_BASE,
  TALLY_COUNT
};

// The statistic each counter is published into.
struct Published {
  Tally tally;
  // Points at the global itself, so one table serves both publish_census, which fills the
  // statistics, and clear_statistics, which zeroes them.
  int32_t* statistic;
};
const Published PUBLISHED[] = {
    {POPULATION, &population},
    {BUILDING_CELLS, &building_cells},
    {ROAD_CELLS, &road_cells},
    {WALL_CELLS, &wall_cells},
    {DISEASED_HOUSES, &diseased_houses},
    {TOWERS, &tower_count},
    {FOUNTAINS, &fountain_count},
    {FOUNTAINS_SUPPLIED, &fountains_supplied},
    {BATHS, &bath_count},
    {BATHS_SUPPLIED, &baths_supplied},
    {SHRINES, &shrine_count},
    {SHRINES_ACCESS, &shrines_with_access},
    {SHRINES_UNGUARDED, &unguarded_shrines},
    {TEMPLES, &temple_count},
    {TEMPLES_ACCESS, &temples_with_access},
    {TEMPLES_UNGUARDED, &unguarded_temples},
    {BASILICAS, &basilica_count},
    {BASILICAS_ACCESS, &basilicas_with_access},
    {BASILICAS_UNGUARDED, &unguarded_basilicas},
    {THEATRES, &theatre_count},
    {THEATRES_ACCESS, &theatres_with_access},
    {ODEA, &odeum_count},
    {ODEA_ACCESS, &odea_with_access},
    {ARENAS, &arena_count},
    {ARENAS_ACCESS, &arenas_with_access},
    {COLISEUMS, &coliseum_count},
    {COLISEUMS_ACCESS, &coliseums_with_access},
    {CIRCUSES, &circus_count},
    {CIRCUSES_ACCESS, &circuses_with_access},
    {CIRCUS_MAXIMUS, &circus_maximus_count},
    {CIRCUS_MAXIMUS_ACCESS, &circus_maximus_with_access},
    {GRAMMATICI, &grammaticus_count},
    {GRAMMATICI_ACCESS, &grammatici_with_access},
    {RHETORS, &rhetor_count},
    {RHETORS_ACCESS, &rhetors_with_access},
    {PLAZAS_ACCESS, &plazas_with_access},
    {GARDENS_ACCESS, &gardens_with_access},
    {HOSPITALS, &hospital_count},
    {HOSPITALS_ACCESS, &hospital_access},
    {LIBRARIES, &library_count},
    {LIBRARIES_ACCESS, &library_access},
    {MARKETS, &market_count},
    {PRAEFECTURES, &praefecture_count},
    {BARRACKS, &barracks_count},
    {AVENTINE_FORUMS, &aventine_forum_count},
    {JANICULAN_FORUMS, &janiculan_forum_count},
    {PALATINE_FORUMS, &palatine_forum_count},
    {BUSINESSES, &business_count},
    {TAXPAYERS, &taxpayers},
    {INDUSTRY_TAX_BASE, &industry_tax_base},
};
// A tally added without a row here stops the build. Only the number of rows is compared, so check
// by eye that no tally is listed twice.
static_assert(std::size(PUBLISHED) == TALLY_COUNT);

struct Survey {
  // Kept apart from the published statistics so that readers go on seeing the last full count
  // while a survey is only part way down the map.
  int32_t tally[TALLY_COUNT];
  int32_t businesses_by_good[GOOD_COUNT];
};
// Lives across calls because a survey can be spread over several batches of rows.
Survey survey = {};

// The people and the tax units of a house, by level.
constexpr int32_t RESIDENTS[32] = {2,  4,  6,  8,  10, 12, 6,  7,  8,  9,   12,  16,  20,  24,  28,  32,
                                   36, 42, 48, 54, 20, 25, 30, 35, 40, 45, 100, 120, 150, 200, 300, 500};
// Tax units rise with every level, but residents do not: level 5 holds 12 people and level 6 only
// 6, and level 19 holds 54 against 20 at level 20. An upgrade can therefore lower the population
// while raising the tax base.
constexpr int32_t TAX_UNITS[32] = {1,  2,  3,  4,  5,  6,  8,  10, 12, 14,  17,  20,  24,  28,  32,   37,
                                   42, 47, 52, 58, 64, 70, 77, 84, 92, 100, 400, 420, 450, 500, 1200, 1400};

// Two-bit fields of the access byte, bits 2-3 and bits 4-5; the census only asks whether a field
// is nonzero.
constexpr uint8_t FORUM_ACCESS = 0x0c, SECURITY_ACCESS = 0x30;

// How a service building's forum access is tested.
enum class Access : uint8_t { ANCHOR, FOOTPRINT, SIDE_ROADS };

// What an anchor of a code counts: its kind, the kind with forum access, and for religious
// buildings the kind without security access.
struct Counted {
  Tally count = NONE, with_access = NONE, unguarded = NONE;
  // Entries that name no access test fall back to the anchor cell's own access bits, as shrines
  // do.
  Access access = Access::ANCHOR;
};

// Indexed directly by the cell's code byte, so its 256 entries need no range check. Codes that are
// not listed keep count at NONE and are ignored by count_anchor.
constexpr std::array<Counted, 256> COUNTED_BY_CODE = [] {
  std::array<Counted, 256> t{};
  auto codes = [&t](int32_t first, int32_t last, Counted c) {
    // The counter is wider than a byte so that a range ending at 255 would still terminate.
    for (int32_t code = first; code <= last; ++code) t[code] = c;
  };
  codes(CityCode::SHRINE_FIRST, CityCode::SHRINE_FIRST + 3, {SHRINES, SHRINES_ACCESS, SHRINES_UNGUARDED});
  codes(CityCode::TEMPLE_FIRST, CityCode::TEMPLE_FIRST + 3,
        {TEMPLES, TEMPLES_ACCESS, TEMPLES_UNGUARDED, Access::FOOTPRINT});
  codes(CityCode::BASILICA_FIRST, CityCode::BASILICA_FIRST + 3,
        {BASILICAS, BASILICAS_ACCESS, BASILICAS_UNGUARDED, Access::FOOTPRINT});
  codes(CityCode::AVENTINE_FORUM_FIRST, CityCode::AVENTINE_FORUM_FIRST + 3, {AVENTINE_FORUMS});
  codes(CityCode::JANICULAN_FORUM_FIRST, CityCode::JANICULAN_FORUM_FIRST + 3, {JANICULAN_FORUMS});
  codes(CityCode::PALATINE_FORUM_FIRST, CityCode::PALATINE_FORUM_FIRST + 3, {PALATINE_FORUMS});
  codes(CityCode::FOUNTAIN_FIRST, CityCode::FOUNTAIN_LAST, {FOUNTAINS});
  codes(CityCode::BATHS_FIRST, CityCode::BATHS_LAST, {BATHS});
  codes(CityCode::PRAEFECTURE, CityCode::PRAEFECTURE, {PRAEFECTURES});
  codes(CityCode::BARRACKS, CityCode::BARRACKS, {BARRACKS});
  codes(CityCode::THEATER, CityCode::THEATER, {THEATRES, THEATRES_ACCESS, NONE, Access::FOOTPRINT});
  codes(CityCode::ODEUM, CityCode::ODEUM, {ODEA, ODEA_ACCESS, NONE, Access::FOOTPRINT});
  codes(CityCode::ARENA, CityCode::ARENA, {ARENAS, ARENAS_ACCESS, NONE, Access::FOOTPRINT});
  codes(CityCode::COLISEUM, CityCode::COLISEUM, {COLISEUMS, COLISEUMS_ACCESS, NONE, Access::FOOTPRINT});
  // A circus is two halves; each counts once, at the first half of its orientation.
  for (int32_t code : {CityCode::CIRCUS_FIRST + 0, CityCode::CIRCUS_FIRST + 2})
    codes(code, code, {CIRCUSES, CIRCUSES_ACCESS, NONE, Access::FOOTPRINT});
  // The codes at offsets 1 and 3 keep the empty entry, so the second half adds nothing even though
  // it has an anchor of its own.
  for (int32_t code : {CityCode::CIRCUS_MAXIMUS_FIRST + 0, CityCode::CIRCUS_MAXIMUS_FIRST + 2})
    codes(code, code, {CIRCUS_MAXIMUS, CIRCUS_MAXIMUS_ACCESS, NONE, Access::FOOTPRINT});
  codes(CityCode::GRAMMATICUS, CityCode::GRAMMATICUS, {GRAMMATICI, GRAMMATICI_ACCESS, NONE, Access::FOOTPRINT});
  codes(CityCode::RHETOR, CityCode::RHETOR, {RHETORS, RHETORS_ACCESS, NONE, Access::FOOTPRINT});
  codes(CityCode::LIBRARY, CityCode::LIBRARY, {LIBRARIES, LIBRARIES_ACCESS, NONE, Access::SIDE_ROADS});
  codes(CityCode::HOSPITAL, CityCode::HOSPITAL, {HOSPITALS, HOSPITALS_ACCESS, NONE, Access::SIDE_ROADS});
  codes(CityCode::MARKET_FIRST, CityCode::MARKET_LAST, {MARKETS});
  codes(CityCode::BUSINESS, CityCode::BUSINESS, {BUSINESSES});
  return t;
}();

// Both ends are included.
bool in_codes(uint8_t code, uint8_t first, uint8_t last) { return code >= first && code <= last; }
bool forum_served(const CityCell& c) { return (c.access & FORUM_ACCESS) != 0; }
// Bits 4-5 of the health byte, giving 0 to 3; survey_cell counts a house cell as diseased only at
// 3.
int32_t illness(const CityCell& c) { return (c.health >> 4) & 3; }

// Houses number their parts with the whole byte 5, other buildings with its low nibble.
bool is_anchor(const CityCell& c) {
  if (!(c.flags & CityFlag::BUILDING)) return false;
  // A part byte of 16 shows the difference: its low nibble is 0, so it is an anchor for an
  // ordinary building but not for a house.
  return is_house_code(c.code) ? c.part == 0 : (c.part & 15) == 0;
}

bool has_forum_access(int32_t x, int32_t y, const CityCell& c, Access access) {
  switch (access) {
    case Access::FOOTPRINT:
      // The highest level on any cell of the footprint counts, so a large building is served even
      // when its anchor cell is not.
      return footprint_max_access_level(city_offset(x, y), building_size_by_code[c.code], FORUM_ACCESS) != 0;
    case Access::SIDE_ROADS:
      // The shared cursor is moved to this building before the road test and is not put back
      // afterwards.
      cell_cursor = city_offset(x, y);
      return has_road_access(x, y, 3, 0) != 0;
    default:
      return forum_served(c);
  }
}

// Adds one building to the tally. The caller must pass anchors only, or a building of several
// cells would be counted once for each of them.
void count_anchor(int32_t x, int32_t y, const CityCell& c) {
  int32_t* t = survey.tally;
  if (is_house_code(c.code)) {
    // Indexes both 32-entry tables, so is_house_code must accept no more than 32 codes from
    // HOUSE_FIRST on. A house at level 3 adds 8 residents and, if a forum serves it, 4 tax units.
    const int32_t level = c.code - CityCode::HOUSE_FIRST;
    t[POPULATION] += RESIDENTS[level];
    if (forum_served(c)) t[TAXPAYERS] += TAX_UNITS[level];
    return;
  }
  const Counted& k = COUNTED_BY_CODE[c.code];
  // Leaves before the increment below, which would otherwise write at index -1.
  if (k.count == NONE) return;
  ++t[k.count];
  if (k.with_access != NONE && has_forum_access(x, y, c, k.access)) ++t[k.with_access];
  if (k.unguarded != NONE && !(c.access & SECURITY_ACCESS)) ++t[k.unguarded];
  const bool piped = (c.amenities & AmenityBit::PIPE_ACCESS) != 0;
  if (k.count == FOUNTAINS && piped) ++t[FOUNTAINS_SUPPLIED];
  if (k.count == BATHS && piped) ++t[BATHS_SUPPLIED];
  if (k.count == BUSINESSES) {
    // The mask limits the good to 0 to 15, and that value indexes an array of GOOD_COUNT entries.
    ++survey.businesses_by_good[c.good & 15];
    // Bits 4-6 of the state byte weigh the business from 0 to 7. A state of 0x35 gives 3 and adds
    // 210. Without forum access the business is still counted but adds no tax base.
    if (forum_served(c)) t[INDUSTRY_TAX_BASE] += 70 * ((c.state >> 4) & 7);
  }
}

// True when the counter has reached the scheduled accident's index, which is then spent;
// otherwise the cell is counted.
bool accident_due(int32_t& counter, int32_t& index) {
  if (counter == index) {
    // Spending the index keeps one scheduled accident from striking again. With index 2, two cells
    // are counted, the third is struck and left out of the count, and counting resumes with the
    // cell after it.
    index = NO_ACCIDENT;
    return true;
  }
  ++counter;
  return false;
}

// Counts one cell and carries out any accident due there. A struck cell returns at once, because c
// refers into the live map and the cell has just been changed.
void survey_cell(int32_t x, int32_t y) {
  int32_t* t = survey.tally;
  CityCell& c = city_cell(x, y);
  const int32_t offset = city_offset(x, y);
  const uint8_t code = c.code;
  // Gardens and plazas are counted by cell, with no anchor test, and before the road and wall
  // branches that may return early.
  if (forum_served(c)) {
    if (in_codes(code, CityCode::GARDEN_FIRST, CityCode::GARDEN_LAST)) ++t[GARDENS_ACCESS];
    if (in_codes(code, CityCode::PLAZA, CityCode::PLAZA_LARGE_STATUE)) ++t[PLAZAS_ACCESS];
  }
  if (c.flags & CityFlag::ROAD) {
    if (accident_due(t[ROAD_CELLS], road_accident_index)) {
      destroy_city_cell(offset, 0);
      return;
    }
  } else if (c.flags & CityFlag::WALL) {
    if (accident_due(t[WALL_CELLS], wall_accident_index)) {
      // The aqueduct tracer must walk the network again once a piece of it is gone.
      if (c.flags & (CityFlag::AQUEDUCT | CityFlag::RESERVOIR)) mask_city_layer(3, 0xdf);
      // Must follow the flag test above, which needs the cell's flags as they were before
      // demolition.
      demolish_city_area(x, y, x, y);
      // Callers price the ground that placements clear from this counter, so cells lost to an
      // accident must not stay in it.
      cleared_ground_count = 0;
      return;
    }
  }
  if (code == CityCode::TOWER) ++t[TOWERS];
  if (code < CityCode::HOUSE_FIRST) return;
  // Aqueducts, walls, towers, the gateway, reservoirs, wells, fountains and baths never burn.
  if (!in_codes(code, CityCode::AQUEDUCT_AND_WALL, CityCode::BATHS_LAST)) {
    if (accident_due(t[BUILDING_CELLS], fire_accident_index)) {
      destroy_city_cell(offset, 1);
      push_message(0x52, offset, 20);
      return;
    }
    if (is_house_code(code)) {
      // Compared with the number of fully diseased house cells met so far, not with all houses.
      // Index 0 strikes the first house cell surveyed; index 3 strikes the first one surveyed
      // after three diseased cells.
      if (t[DISEASED_HOUSES] == disease_accident_index) {
        disease_accident_index = NO_ACCIDENT;
        infect_city_building(offset);
        push_message(0x51, offset, 22);
        return;
      }
      if (illness(c) == 3) ++t[DISEASED_HOUSES];
    }
  }
  // Fountains and baths skip the fire and disease tests above but still arrive here to be counted.
  if (is_anchor(c)) count_anchor(x, y, c);
}

// Staffing of a public job: 100 when nothing is needed, when fully staffed, or while the
// tutorial's first pages hold it; below that a shortfall, and never negative.
bool tutorial_holds_staffing() { return tutorial_mode != 0 && tutorial_page <= 21; }

// The slot after a job's own holds the number needed, so publish_census must have written the
// needs first. 30 assigned of 40 gives 75. Division rounds down, so 199 of 200 gives 99 and still
// counts as a shortfall.
int32_t staffing_of(int32_t job) {
  const int32_t assigned = job_slots.slot[job], needed = job_slots.slot[job + 1];
  if (needed <= 0 || tutorial_holds_staffing()) return 100;
  const int64_t percent = int64_t(assigned) * 100 / needed;
  if (percent >= 100) return 100;
  ++staffing_shortfalls;
  return percent < 0 ? 0 : int32_t(percent);
}

// A month of neglect; at 100 or more it overflows and an accident among count cells is scheduled.
void neglect_month(int32_t& neglect, int32_t staffing, int32_t& index, int32_t count) {
  // The missing percentage is added to what was carried over. With neglect at 50 and staffing at
  // 40 the sum is 110, so 10 is kept and an accident is drawn. Full staffing adds nothing but does
  // not reduce old neglect either.
  const int64_t n = int64_t(std::clamp(neglect, 0, 99)) + 100 - staffing;
  if (n >= 100) {
    neglect = int32_t(n % 100);
    index = random_upto(count);
  } else {
    neglect = n <= 0 ? 0 : int32_t(n);
    // Also cancels an index left from an earlier month that no survey reached, for instance
    // because the city shrank below it.
    index = NO_ACCIDENT;
  }
}

// The water service level by staffing: 0..10 gives 0, then one level per six percent from 11.
int32_t water_level_of(int32_t staffing) {
  if (staffing >= 100) return 16;
  if (staffing <= 10) return 0;
  // 11 to 22 percent share level 2. From 23 the level rises every six points: 23 gives 3, 29 gives
  // 4, and 95 to 99 give 15, which leaves 16 for full staffing.
  if (staffing <= 22) return 2;
  return std::min(15, 3 + (staffing - 23) / 6);
}

// Adds one month's tax to a running total and counts the month. A base of 400 with a factor of 2
// and a rate of 5 adds 400 * 2 * 5 / 100 = 40. The total is clamped and the month count stops at
// its maximum, so neither wraps.
void accrue(int32_t& accrued, int32_t& months, int32_t base, int32_t rate) {
  const int64_t month_tax = int64_t(base) * tax_base_factor * rate_row(rate) / 100;
  accrued = int32_t(std::clamp<int64_t>(int64_t(accrued) + month_tax, INT32_MIN, INT32_MAX));
  months = months < INT32_MAX ? months + 1 : months;
}

void post_milestones_and_structures() {
  constexpr int32_t MILESTONES[9] = {200, 500, 1000, 2000, 5000, 10000, 20000, 30000, 40000};
  // Posts at most one milestone per publishing. A city that jumps from 100 to 1,200 people needs
  // three publishings to announce 200, 500 and 1,000.
  if (milestones_reached >= 0 && milestones_reached < 9 && population >= MILESTONES[milestones_reached]) {
    push_message(0x68 + milestones_reached, 0, 10);
    ++milestones_reached;
  }
  struct Unlock {
    int32_t people;
    uint8_t code;
  };
  constexpr Unlock STRUCTURES[6] = {{400, CityCode::JANICULAN_FORUM_FIRST}, {800, CityCode::ODEUM},
                                    {1200, CityCode::LIBRARY},              {1800, CityCode::PALATINE_FORUM_FIRST},
                                    {2400, CityCode::COLISEUM},             {4800, CityCode::CIRCUS_MAXIMUS_FIRST}};
  // Steps through its table independently of the milestones, also one entry per call. The people
  // column must stay ascending, since an entry is not looked at until the one before it is passed.
  if (structures_unlocked >= 0 && structures_unlocked < 6 && population >= STRUCTURES[structures_unlocked].people) {
    // Set before the message, whose number is the same for every structure.
    unlocked_structure = STRUCTURES[structures_unlocked].code;
    push_message(0x73, 0, 10);
    ++structures_unlocked;
  }
}

void publish_goods(int32_t monthly) {
  for (int32_t g = 0; g < GOOD_COUNT; ++g) {
    CommodityRecord& line = commodities[g];
    const int32_t count = survey.businesses_by_good[g];
    store_i32(line.businesses, count);
    // A count taken during the month stops here, so the month's output is not rolled over early.
    if (!monthly) continue;
    store_i32(line.wanted, count);
    store_i32(line.people_per_business, count > 0 ? population / count : 0);
    // The finished month's output is saved before the running total is zeroed for the next month;
    // swapping the two lines would lose it.
    store_i32(line.last_output, load_i32(line.province_output));
    store_i32(line.province_output, 0);
  }
}

// Hospitals serve 1,000 people each, libraries 1,200; below 100 people one serves them all.
int32_t cover_of(int32_t buildings, int32_t people_served) {
  if (buildings <= 0) return 0;
  // Also keeps a population of zero from reaching the division below.
  if (population < 100) return 100;
  // Two buildings serving 1,000 each in a city of 5,000 give 40. The result is capped only to fit
  // the type, so one such building among 500 people gives 200.
  return int32_t(std::min<int64_t>(int64_t(buildings) * people_served * 100 / population, INT32_MAX));
}

int32_t count_employees() {
  // Weights are in tens of workers, and the second sum is in twenty-fives. Three markets and a
  // theatre employ 10 * 6 + 25 = 85. Baths count only when supplied with water, libraries and
  // hospitals only with access.
  const int64_t in_tens = int64_t(shrine_count) + 2 * (int64_t(market_count) + temple_count + baths_supplied) +
                           3 * (int64_t(odeum_count) + grammaticus_count + basilica_count + barracks_count) +
                           4 * int64_t(aventine_forum_count) +
                           6 * (int64_t(business_count) + coliseum_count + library_access) +
                           8 * (int64_t(circus_count) + rhetor_count + hospital_access + janiculan_forum_count) +
                           12 * int64_t(palatine_forum_count);
  const int64_t in_twenty_fives =
      int64_t(theatre_count) + praefecture_count + 2 * int64_t(arena_count) + 4 * int64_t(circus_maximus_count);
  return int32_t(std::min<int64_t>(10 * in_tens + 25 * in_twenty_fives, INT32_MAX));
}

int32_t count_employment() {
  // Small settlements report full employment, which also avoids dividing by zero.
  if (population < 50) return 100;
  // The conscription rate is added as percentage points: 600 employees among 1,000 people with a
  // rate of 5 gives 65.
  const int64_t e = int64_t(employees) * 100 / population + conscription_rate;
  return e > 100 ? 100 : int32_t(e);
}

// Every published statistic, accrual, staffing and neglect back to 0 and no accident due.
void clear_statistics() {
  // Covers every statistic that has a tally; those worked out elsewhere must be listed by hand
  // below.
  for (const Published& p : PUBLISHED) *p.statistic = 0;
  survey = {};
  highest_population = religious_count = unguarded_religious_count = water_works_count = 0;
  employees = employment = hospital_cover = library_cover = water_service_level = 0;
  population_tax_accrued = industry_tax_accrued = population_tax_months = industry_tax_months = 0;
  fire_neglect = road_neglect = wall_neglect = 0;
  fire_staffing = road_staffing = wall_staffing = water_staffing = 0;
  fire_accident_index = road_accident_index = wall_accident_index = disease_accident_index = NO_ACCIDENT;
  work_camp_count = warehouse_count = shipyard_count = farm_count = mine_count = quarry_count = 0;
  town_count = border_town_count = tribe_count = land_exit_count = town_site_count = connected_town_count = 0;
  connected_sides = connected_exits = 0;
}

}  // namespace

// Surveys the given number of rows from plan_row without moving it; advancing it is the caller's
// job. The batches of one count should run from row 0 down without overlap, because the tally is
// cleared only at row 0 and a repeated row would be added twice.
void survey_city_rows(int32_t rows) {
  if (plan_row == 0) survey = {};
  const int32_t last = std::min<int64_t>(int64_t(plan_row) + rows, CITY_SIZE);
  for (int32_t y = std::max(plan_row, 0); y < last; ++y)
    for (int32_t x = 0; x < CITY_SIZE; ++x) survey_cell(x, y);
}

void compute_fire_staffing() { fire_staffing = staffing_of(Job::FIRE); }
void compute_road_staffing() { road_staffing = staffing_of(Job::ROADS); }
void compute_wall_staffing() { wall_staffing = staffing_of(Job::WALLS); }
void compute_water_staffing() { water_staffing = staffing_of(Job::WATER); }

// Turns the finished tally into statistics. A nonzero monthly also closes the month: goods are
// rolled over, staffing and neglect are worked out and taxes accrue. Passing it twice in a month
// would tax and neglect twice.
void publish_census(int32_t monthly) {
  for (const Published& p : PUBLISHED) *p.statistic = survey.tally[p.tally];
  religious_count = shrine_count + temple_count + basilica_count;
  unguarded_religious_count = unguarded_shrines + unguarded_temples + unguarded_basilicas;
  water_works_count = fountains_supplied + baths_supplied;
  highest_population = std::max(highest_population, population);
  post_milestones_and_structures();

  int32_t* jobs = job_slots.slot;
  // Rounded down, so fewer than 8 cells need nobody and staffing_of then reports 100.
  jobs[Job::FIRE + 1] = building_cells / 8;
  jobs[Job::ROADS + 1] = road_cells / 8;
  jobs[Job::WATER + 1] = 2 * water_works_count;
  jobs[Job::WALLS + 1] = wall_cells / 8;
  // Uses the camps found by the latest province survey, which this function does not run.
  jobs[Job::PROVINCE + 1] = int32_t(std::min<int64_t>(30 * int64_t(work_camp_count), INT32_MAX));
  jobs[Job::ARMY + 1] = 0;

  publish_goods(monthly);
  hospital_cover = cover_of(hospital_access, 1000);
  library_cover = cover_of(library_access, 1200);
  // Employment divides this figure by the population, so it has to be set first.
  employees = count_employees();
  employment = count_employment();
  if (!monthly) return;

  // Zeroed before the four staffing calls because each job short of 100 adds one.
  staffing_shortfalls = 0;
  compute_fire_staffing();
  // Draws from the cells just counted; the index comes due only in a later survey, when the same
  // kind of cell is counted again.
  neglect_month(fire_neglect, fire_staffing, fire_accident_index, building_cells);
  compute_road_staffing();
  neglect_month(road_neglect, road_staffing, road_accident_index, road_cells);
  compute_wall_staffing();
  neglect_month(wall_neglect, wall_staffing, wall_accident_index, wall_cells);
  compute_water_staffing();
  water_service_level = water_level_of(water_staffing);

  accrue(population_tax_accrued, population_tax_months, taxpayers, tax_rate);
  accrue(industry_tax_accrued, industry_tax_months, industry_tax_base, industry_tax_rate);
}

void take_census() {
  // Set aside so that this extra count destroys and infects nothing; the survey would otherwise
  // spend the indexes.
  const int32_t fire = fire_accident_index, road = road_accident_index, wall = wall_accident_index,
                disease = disease_accident_index;
  fire_accident_index = road_accident_index = wall_accident_index = disease_accident_index = NO_ACCIDENT;
  const int32_t row = plan_row;
  // Row 0 makes the survey start from an empty tally; the caller's row is put back once the count
  // is done.
  plan_row = 0;
  survey_city_rows(CITY_SIZE);
  plan_row = row;
  publish_census(0);
  // The non-monthly publishing returns before staffing, so it is refreshed here without adding
  // neglect or tax.
  compute_fire_staffing();
  compute_road_staffing();
  compute_wall_staffing();
  compute_water_staffing();
  trace_province_roads(city_province_x, city_province_y);
  // Follows the road trace because it reads which sites are reached from the cells. The ratings
  // come last, after both city and province have been counted.
  survey_province_map();
  compute_culture_rating();
  compute_prosperity_rating();
  compute_empire_rating();
  // Deliberate: 202, not past it, so that this month's publishing (taxes, staffing, water)
  // still runs on the count just taken.
  if (plan_step >= 194 && plan_step <= 201) plan_step = 202;
  // A pending accident returns only while its job is still short of staff, so filling the posts
  // before the next survey averts it. Disease has no staffing to test and is always put back.
  fire_accident_index = fire_staffing < 100 ? fire : NO_ACCIDENT;
  road_accident_index = road_staffing < 100 ? road : NO_ACCIDENT;
  wall_accident_index = wall_staffing < 100 ? wall : NO_ACCIDENT;
  disease_accident_index = disease;
}

// Recounts the province's sites and the sides its roads reach. Several sites on one side set the
// same bit and count as one exit.
void survey_province_map() {
  if (city_only_game()) {
    // Without a province all four sides count as connected: 15 has bits 0 to 3 set, matching the 4
    // exits. The other province counts are left as they are.
    connected_sides = 15;
    connected_exits = 4;
    return;
  }
  work_camp_count = warehouse_count = shipyard_count = farm_count = mine_count = quarry_count = 0;
  town_count = border_town_count = tribe_count = land_exit_count = town_site_count = connected_town_count = 0;
  int32_t sides = 0;
  for (const ProvinceCell& c : province_map) {
    const uint8_t code = c.code;
    if ((c.army & 3) != 0 && code != ProvinceCode::WAREHOUSE) continue;  // not a site's anchor
    const bool reached = (c.draw & 0x20) != 0;
    if (code == ProvinceCode::WORK_CAMP) ++work_camp_count;
    else if (code == ProvinceCode::WAREHOUSE) ++warehouse_count;
    else if (code == ProvinceCode::SHIPYARD_FIRST) ++shipyard_count;
    else if (in_codes(code, ProvinceCode::FARM_FIRST, ProvinceCode::FARM_LAST)) ++farm_count;
    else if (in_codes(code, ProvinceCode::MINE_FIRST, ProvinceCode::MINE_LAST)) ++mine_count;
    else if (in_codes(code, ProvinceCode::QUARRY_FIRST, ProvinceCode::QUARRY_LAST)) ++quarry_count;
    else if (in_codes(code, ProvinceCode::TOWN_FIRST, ProvinceCode::TOWN_LAST)) ++town_count;
    else if (in_codes(code, ProvinceCode::TRIBE_FIRST, ProvinceCode::TRIBE_LAST)) ++tribe_count;
    else if (in_codes(code, ProvinceCode::BORDER_TOWN_FIRST, ProvinceCode::BORDER_TOWN_LAST)) {
      ++border_town_count;
      // A border town's side, 0 to 3, is in bits 5-6 of the army byte, whereas a land exit's side
      // is its offset within its code range.
      if (reached) sides |= 1 << ((c.army >> 5) & 3);
    } else if (in_codes(code, ProvinceCode::LAND_EXIT_FIRST, ProvinceCode::LAND_EXIT_LAST)) {
      ++land_exit_count;
      if (reached) sides |= 1 << (code - ProvinceCode::LAND_EXIT_FIRST);
    } else if (code == ProvinceCode::TOWN_SITE) {
      ++town_site_count;
      if (reached) ++connected_town_count;
    }
  }
  connected_sides = sides;
  // Sides 0 and 2 reached give a mask of 1 + 4 = 5 and 2 exits.
  connected_exits = std::popcount(uint32_t(sides));
}

// Clears the figures and the goods records but keeps milestones and unlocked structures, which
// reset_census clears.
void reset_statistics() {
  clear_statistics();
  last_year_funds = treasury;
  std::memset(commodities, 0, sizeof commodities);
  // Comes after the records are zeroed, so that whatever it fills in is not wiped.
  if (city_only_game()) supply_city_only_goods();
}

// Also restarts the announcements at the first milestone and structure; last year's funds and the
// goods records are not touched.
void reset_census() {
  clear_statistics();
  milestones_reached = structures_unlocked = unlocked_structure = 0;
}
