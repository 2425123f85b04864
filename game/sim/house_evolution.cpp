// SPDX-License-Identifier: MIT
// House evolution: once a month every house and four-level building moves with its land value.
#include "game/sim/house_evolution.h"

#include <algorithm>

#include "game/random.h"
#include "game/sim/building_footprint.h"
#include "game/sim/census.h"
#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_cursor.h"
#include "game/sim/map_layers.h"
#include "game/sim/monthly_plan.h"

// Moves houses, levelled buildings and plazas up or down with their land value, one map row a
// call, and caps that value by the services reaching each cell. evolve_house_row walks plan_row,
// ages access and health, and hands each anchor cell (part 0) to evolve_anchor. place_house and
// the growth tests take their position from cell_cursor, so the walk sets it first. Growing and
// shrinking rewrite neighbouring cells that the walk may still reach. The caps set by
// cap_land_value_by_services decide which thresholds a later evolution can pass.
const LevelThresholds house_thresholds[32] = {
    {-3, 1},  {0, 3},   {2, 5},   {4, 7},   {6, 9},   {9, 11},  {11, 13}, {13, 16},
    {16, 18}, {18, 20}, {20, 22}, {22, 24}, {24, 26}, {26, 28}, {28, 30}, {30, 32},
    {32, 34}, {34, 36}, {36, 38}, {38, 40}, {40, 42}, {42, 44}, {44, 46}, {46, 48},
    {48, 50}, {50, 52}, {52, 54}, {54, 56}, {56, 58}, {58, 60}, {60, 62}, {62, 125},
};
// The bands overlap so that a building does not flicker: level 1 is reached above 16 and lost
// below 12, so at 14 both levels stay.
const LevelThresholds building_thresholds[4] = {{-32, 16}, {12, 32}, {28, 48}, {44, 125}};
const LevelThresholds shrine_population[4] = {{-500, 500}, {400, 2000}, {1800, 5000}, {4400, 1000000}};
const LevelThresholds temple_population[4] = {{-500, 1000}, {800, 4000}, {3600, 10000}, {9000, 1000000}};
const LevelThresholds basilica_population[4] = {{-500, 1500}, {1200, 6000}, {5400, 15000}, {13000, 1000000}};

namespace {

constexpr uint8_t DRAW_TRACED = 0x20;
constexpr int32_t SPLIT_LEVEL = 25;  // what the cells a shrinking or broken block leaves become

// Sprite offsets of the parts of a house block, by part number.
constexpr uint8_t HOUSE_PART_SPRITES_2[4] = {0, 2, 1, 3};
// Parts are numbered row by row, sprites along the diagonals: the north-east cell of a 3x3 house
// is part 2 and shows the first sprite + 5.
constexpr uint8_t HOUSE_PART_SPRITES_3[9] = {0, 2, 5, 1, 4, 7, 3, 6, 8};

int32_t cursor_x() { return (cell_cursor % CITY_ROW_BYTES) / CITY_CELL_BYTES; }
int32_t cursor_y() { return cell_cursor / CITY_ROW_BYTES; }
int32_t house_size(int32_t level) { return house_level_sprites[level][1]; }

// The part index, which byte 5 holds only on buildings.
int32_t part_index(const CityCell& c) { return (c.flags & CityFlag::BUILDING) ? c.part & 15 : 0; }

// Part 0 makes the cell an anchor of its own, so when the walk reaches it later it evolves by its
// own land value.
void split_off(int32_t x, int32_t y) {
  if (!city_on_map(x, y)) return;
  CityCell& c = city_cell(x, y);
  c.code = CityCode::HOUSE_FIRST + SPLIT_LEVEL;
  c.sprite = house_level_sprites[SPLIT_LEVEL][0];
  c.part = 0;
  c.draw |= DRAW_REDRAW;
}

// Illness is a 0 to 3 value in bits 4 and 5 of health. Water and baths move it first, hospital
// cover second. With r = 0, baths, supply and cover 50 take 3 to 3 - 3 - 1 = -1, stored as 0; no
// water and no hospital take 0 to 2.
void fall_illness(CityCell& c) {
  const int32_t r = random3 >= 6 ? 1 : 0;
  const uint8_t a = c.amenities;
  const bool baths = a & AmenityBit::NEAR_BATHS, supply = a & AmenityBit::WATER_SUPPLY;
  const bool primitive = a & AmenityBit::PRIMITIVE_WATER;
  int32_t illness = (c.health >> 4) & 3;
  if (baths && supply) illness += -3 + r;
  else if (baths && primitive) illness += -2 + r;
  else if (baths || supply) illness += -1 + r;
  else if (primitive) illness += r;
  else illness += 1 + r;
  const bool odd = months_played & 1;
  if (hospital_cover <= 0) illness += 1;
  else if (hospital_cover >= 100) illness -= 2;
  else if (hospital_cover >= 75) illness -= odd ? 2 : 1;
  else if (hospital_cover >= 50) illness -= 1;
  else if (hospital_cover >= 25) illness -= odd ? 1 : 0;
  // Clamped after both steps, because a 4 or a negative value would spill out of the two bits into
  // the rest of health.
  illness = illness < 0 ? 0 : illness > 3 ? 3 : illness;
  c.health = uint8_t((c.health & ~0x30) | (illness << 4));
}

// Lowers the forum, security and market levels by one and leaves the lowest pair alone. Without
// the non-zero test an empty field would borrow from the bits above it. 0x44 becomes 0.
void decay_access(CityCell& c) {
  uint8_t a = c.access;
  for (int shift = 2; shift <= 6; shift += 2) {
    if ((a >> shift) & 3) a = uint8_t(a - (1 << shift));
  }
  c.access = a;
}

void vanish(CityCell& c) {
  c.code = CityCode::VANISHED_HOUSE;
  c.state = 0;
  c.flags &= CityFlag::DEEP_WATER | CityFlag::RIVER;
  c.draw = uint8_t((c.draw & ~(DRAW_BANK_MASK | DRAW_TRACED | DRAW_BURNING)) | DRAW_REDRAW);
  c.access &= ~3;
  c.health = 0;
  c.part = 0;
}

// Moves at most one level a visit. A large house is judged by the best value on its footprint, and
// equality keeps the level: level 3 stays from 4 to 7 inclusive.
void evolve_house(CityCell& c, int32_t x, int32_t y) {
  const int32_t level = c.code - CityCode::HOUSE_FIRST;
  const int32_t size = house_size(level);
  const int32_t land = size == 1 ? c.land_value : footprint_max_land_value(cell_cursor, size);
  if (land < house_thresholds[level].down) {
    if (level == 0) {
      vanish(c);
      return;
    }
    const int32_t smaller = house_size(level - 1);
    place_house(level - 1, smaller, 0);
    if (size == 2 && smaller == 1) {
      split_off(x + 1, y);
      split_off(x, y + 1);
      split_off(x + 1, y + 1);
    } else if (size == 3 && smaller == 2) {
      for (int32_t i = 0; i < 3; ++i) split_off(x + 2, y + i);
      split_off(x, y + 2);
      split_off(x + 1, y + 2);
    }
    return;
  }
  if (level >= 31 || land <= house_thresholds[level].up) return;
  const int32_t bigger = house_size(level + 1);
  if (bigger == size) {
    place_house(level + 1, size, 0);
    return;
  }
  // Corners 0 to 3 extend the block south-east, south-west, north-west and north-east, and the
  // first that fits is taken; if none does, the level stays. A yes from the 3x3 test has already
  // broken up neighbours, so place_house must follow with the same corner.
  for (int32_t corner = 0; corner < 4; ++corner) {
    const int32_t fits = bigger == 2 ? can_grow_house_2x2(level + 1, corner) : can_grow_house_3x3(level + 1, corner);
    if (fits) {
      place_house(level + 1, bigger, corner);
      return;
    }
  }
}

// A building of four levels: first code, footprint side, which population table (or none) and its sprites.
struct LevelledBuilding {
  uint8_t first;
  int32_t side;
  const LevelThresholds* people;
  uint8_t sprites[4];
  uint8_t piped_offset;  // added to the sprite with PIPE_ACCESS at the anchor; fountains
  uint8_t dry_sprites[4];  // baths without PIPE_ACCESS; 0 row unused
};

const LevelledBuilding levelled_buildings[] = {
    {CityCode::WELL_FIRST, 1, nullptr, {16, 17, 18, 19}, 0, {}},
    {CityCode::FOUNTAIN_FIRST, 1, nullptr, {12, 14, 95, 97}, 1, {}},
    {CityCode::BATHS_FIRST, 2, nullptr, {32, 36, 40, 44}, 0, {99, 103, 107, 111}},
    {CityCode::AVENTINE_FORUM_FIRST, 2, nullptr, {0, 4, 8, 12}, 0, {}},
    {CityCode::JANICULAN_FORUM_FIRST, 3, nullptr, {16, 25, 34, 43}, 0, {}},
    {CityCode::PALATINE_FORUM_FIRST, 4, nullptr, {52, 68, 84, 100}, 0, {}},
    {CityCode::SHRINE_FIRST, 1, shrine_population, {60, 61, 62, 63}, 0, {}},
    {CityCode::TEMPLE_FIRST, 2, temple_population, {64, 68, 72, 76}, 0, {}},
    {CityCode::BASILICA_FIRST, 3, basilica_population, {0, 9, 18, 27}, 0, {}},
};

// Falling takes one shortage, rising needs both land and people. A temple at level 1 rises with
// land 33 and population 4001; at level 2 it falls below land 28 or 3600 people.
void evolve_levelled(CityCell& c, const LevelledBuilding& b) {
  const int32_t k = c.code - b.first;
  const int32_t land = b.side == 1 ? c.land_value : footprint_max_land_value(cell_cursor, b.side);
  int32_t next = k;
  const bool short_of_people = b.people && population < b.people[k].down;
  if (k > 0 && (land < building_thresholds[k].down || short_of_people)) {
    next = k - 1;
  } else if (k < 3 && land > building_thresholds[k].up && (!b.people || population > b.people[k].up)) {
    next = k + 1;
  }
  if (next == k) return;
  const bool piped = c.amenities & AmenityBit::PIPE_ACCESS;
  uint8_t sprite = b.sprites[next];
  // A zero first entry marks a kind without dry sprites.
  if (b.dry_sprites[0] && !piped) sprite = b.dry_sprites[next];
  // A piped fountain at level 2 gets 95 + 1 = 96.
  if (b.piped_offset && piped) sprite = uint8_t(sprite + b.piped_offset);
  stamp_city_block(uint8_t(b.first + next), sprite, b.side, cell_cursor);
}

// Statues are confined to cells with two even coordinates, one in each 2x2 group. There is no
// overlap here: 20 gives a plain plaza, 21 a statue, 41 a large one.
void evolve_plaza(CityCell& c, int32_t x, int32_t y) {
  if ((x & 1) || (y & 1) || c.walker1 || c.walker2) return;
  uint8_t code = CityCode::PLAZA, sprite = 116;
  if (c.land_value >= 41) code = CityCode::PLAZA_LARGE_STATUE, sprite = 118;
  else if (c.land_value >= 21) code = CityCode::PLAZA_STATUE, sprite = 117;
  if (code == c.code) return;
  c.code = code;
  c.sprite = sprite;
  spread_city_bits(0, x, y, 1, 3, DRAW_REDRAW);
}

void evolve_anchor(CityCell& c, int32_t x, int32_t y) {
  if (is_house_code(c.code)) {
    evolve_house(c, x, y);
    return;
  }
  if (c.code >= CityCode::PLAZA && c.code <= CityCode::PLAZA_LARGE_STATUE) {
    evolve_plaza(c, x, y);
    return;
  }
  for (const LevelledBuilding& b : levelled_buildings) {
    if (c.code >= b.first && c.code <= b.first + 3) {
      evolve_levelled(c, b);
      return;
    }
  }
}

// A cell a growing house may take: no walker, nothing but the building flag, and no building of
// the new level or above.
bool free_for_house(int32_t x, int32_t y, int32_t level) {
  if (!city_on_map(x, y)) return false;
  const CityCell& c = city_cell(x, y);
  if (c.walker1 || c.walker2) return false;
  if (c.flags & ~CityFlag::BUILDING) return false;
  // For level 26 a built cell passes up to code 155 and fails from 156, which also refuses
  // buildings numbered after the houses.
  return !(c.flags & CityFlag::BUILDING) || c.code < CityCode::HOUSE_FIRST + level;
}

}  // namespace

void evolve_house_row() {
  const int32_t y = plan_row;
  if (y < 0 || y >= CITY_SIZE) return;
  for (int32_t x = 0; x < CITY_SIZE; ++x) {
    cell_cursor = city_offset(x, y);
    CityCell& c = city_cell(x, y);
    // Access and illness are kept per cell, so they are handled before the part test and reach the
    // inner cells of a block too.
    if (month_cycle3 == 0) decay_access(c);
    if (month_cycle4 == 0 && is_house_code(c.code)) fall_illness(c);
    if (c.code <= CityCode::RUBBLE_LAST && (c.draw & DRAW_BURNING)) {
      uint8_t& sector = fire_sectors[fire_sector_index(x, y)];
      // Each burning rubble cell adds 2; 253 still reaches 255, while 254 would wrap to 0.
      sector = sector > 253 ? 255 : uint8_t(sector + 2);
    }
    // A cell that a house further west has just taken has a non-zero part by now, so the grown
    // block is not evolved again.
    if (part_index(c) != 0) continue;
    evolve_anchor(c, x, y);
  }
}

void place_house(int32_t level, int32_t size, int32_t corner) {
  if (level < 0 || level > 31 || size < 1 || size > 3) return;
  // With the cursor at (10, 10), corner 2 and size 2, the block covers (9, 9) to (10, 10).
  int32_t x0 = cursor_x(), y0 = cursor_y();
  if (corner == 1 || corner == 2) --x0;
  if (corner == 2 || corner == 3) --y0;
  const uint8_t first = house_level_sprites[level][0];
  for (int32_t r = 0; r < size; ++r) {
    for (int32_t col = 0; col < size; ++col) {
      if (!city_on_map(x0 + col, y0 + r)) continue;
      CityCell& c = city_cell(x0 + col, y0 + r);
      const int32_t part = r * size + col;
      // A burning house goes on burning through a change of level; the mark is dropped when other
      // ground becomes a house.
      if (!is_house_code(c.code)) c.draw &= ~DRAW_BURNING;
      c.draw = uint8_t((c.draw & ~(DRAW_BANK_MASK | DRAW_TRACED)) | DRAW_REDRAW);
      c.flags |= CityFlag::BUILDING;
      c.code = uint8_t(CityCode::HOUSE_FIRST + level);
      c.part = uint8_t(part);
      const uint8_t offset = size == 2 ? HOUSE_PART_SPRITES_2[part] : size == 3 ? HOUSE_PART_SPRITES_3[part] : 0;
      c.sprite = uint8_t(first + offset);
    }
  }
}

int32_t can_grow_house_2x2(int32_t level, int32_t corner) {
  const int32_t x = cursor_x(), y = cursor_y();
  if (x <= 0 || x >= CITY_SIZE - 1 || y <= 0 || y >= CITY_SIZE - 1) return 0;
  const int32_t dx = (corner == 0 || corner == 3) ? 1 : -1;
  const int32_t dy = (corner == 0 || corner == 1) ? 1 : -1;
  return free_for_house(x + dx, y, level) && free_for_house(x + dx, y + dy, level) && free_for_house(x, y + dy, level);
}

// The cursor is on the anchor of the 2x2 house, so five more cells are needed. For (10, 10) and
// corner 2 these are (9, 9), (9, 10), (9, 11), (10, 9) and (11, 9).
int32_t can_grow_house_3x3(int32_t level, int32_t corner) {
  const int32_t x = cursor_x(), y = cursor_y();
  if (x < 1 || x > 77 || y < 1 || y > 77) return 0;
  const int32_t column = (corner == 0 || corner == 3) ? x + 2 : x - 1;
  const int32_t row = (corner == 0 || corner == 1) ? y + 2 : y - 1;
  const int32_t top = (corner == 0 || corner == 1) ? y : y - 1;  // first row of the new block
  int32_t cells[5][2];
  for (int32_t i = 0; i < 3; ++i) cells[i][0] = column, cells[i][1] = top + i;
  cells[3][0] = x, cells[3][1] = row;
  cells[4][0] = x + 1, cells[4][1] = row;
  for (const auto& p : cells) {
    if (!free_for_house(p[0], p[1], level)) return 0;
  }
  // Runs after all five cells have passed, so a refused corner leaves the neighbours whole. One
  // needed cell breaks its entire 2x2 house; a second cell of that house then reads level 25 and
  // is skipped.
  for (const auto& p : cells) {
    const CityCell& c = city_cell(p[0], p[1]);
    if (c.code < CityCode::HOUSE_FIRST + 26 || c.code > CityCode::HOUSE_FIRST + 29) continue;
    const int32_t anchor = building_anchor(city_offset(p[0], p[1]), 2);
    const int32_t ax = (anchor % CITY_ROW_BYTES) / CITY_CELL_BYTES, ay = anchor / CITY_ROW_BYTES;
    split_off(ax, ay);
    split_off(ax + 1, ay);
    split_off(ax, ay + 1);
    split_off(ax + 1, ay + 1);
  }
  return 1;
}

namespace {

// What the services on a footprint add up to, for the cap ladder.
struct FootprintServices {
  uint8_t amenities = 0, proximity = 0;
  int32_t forum = 0, market = 0, security = 0;
  int32_t theatre = 0, arena = 0, circus = 0;
};

// One pass over the footprint's cells on the map: a bit of amenities or proximity counts when any
// cell has it, each access and entertainment level is its highest over the cells.
FootprintServices gather(int32_t anchor, int32_t side) {
  FootprintServices s;
  if (!city_offset_valid(anchor)) return s;
  const int32_t ax = (anchor % CITY_ROW_BYTES) / CITY_CELL_BYTES;
  const int32_t ay = anchor / CITY_ROW_BYTES;
  for (int32_t r = 0; r < side; ++r) {
    for (int32_t k = 0; k < side; ++k) {
      if (!city_on_map(ax + k, ay + r)) continue;
      const CityCell& c = city_cell(ax + k, ay + r);
      s.amenities |= c.amenities;
      s.proximity |= c.proximity;
      s.forum = std::max(s.forum, (c.access & 0x0c) >> 2);
      s.security = std::max(s.security, (c.access & 0x30) >> 4);
      s.market = std::max(s.market, (c.access & 0xc0) >> 6);
      s.theatre = std::max(s.theatre, c.entertainment & 0x03);
      s.arena = std::max(s.arena, (c.entertainment & 0x0c) >> 2);
      s.circus = std::max(s.circus, (c.entertainment & 0x30) >> 4);
    }
  }
  return s;
}

// The caps rise from test to test, so the first match is also the strictest one.
int32_t other_cap(const FootprintServices& s) {
  using namespace ProximityBit;
  if (s.amenities & AmenityBit::NEXT_TO_BUSINESS) return 10;
  if (s.proximity & BUSINESS_WITHIN_2) return 16;
  if (s.proximity & NEAR_BARRACKS) return 24;
  if (s.proximity & (BUSINESS_WITHIN_4 | NEAR_WALL)) return 26;
  if (s.proximity & NEAR_GATEWAY) return 30;
  if (s.proximity & NEAR_PRAEFECTURE) return 34;
  if (s.amenities & AmenityBit::NEAR_MARKET) return 40;
  return 64;
}

// The caps ascend, so the first unmet need decides and services further down do nothing until it
// is met. Full water, forum, market and baths with no business close by and no entertainment give
// 20, which holds a house at level 9, since leaving that level takes more than 20.
int32_t house_cap(const FootprintServices& s, int8_t own_security) {
  using namespace AmenityBit;
  using namespace ProximityBit;
  const bool w = s.amenities & WATER_SUPPLY, p = s.amenities & PRIMITIVE_WATER;
  const int32_t e = s.theatre + s.arena + s.circus;
  // Counts two sources, 0 to 2. The second is the value of the single cell, not of the footprint,
  // so cells of one house can get different caps.
  const int32_t safe = (s.security > 0) + (own_security > 15);
  const int32_t h = hospital_cover, b = library_cover;
  if (!w && !p) return 2;
  if (!s.forum) return 6;
  if (s.amenities & NEXT_TO_BUSINESS) return 10;
  if (!s.market) return 12;
  if (!w) return 14;
  if (s.proximity & BUSINESS_WITHIN_2) return 16;
  if (!(s.amenities & NEAR_BATHS)) return 18;
  if (e == 0) return 20;
  if (s.proximity & NEAR_BARRACKS) return 24;
  if (safe == 0) return 24;
  if ((s.proximity & BUSINESS_WITHIN_4) || e < 2 || (s.proximity & NEAR_WALL)) return 26;
  if (e == 2) return 28;
  if ((s.proximity & NEAR_GATEWAY) || h < 20) return 30;
  if (e == 3) return 32;
  if (!(s.amenities & GRAMMATICUS) || (s.proximity & NEAR_PRAEFECTURE)) return 34;
  if (h < 40) return 36;
  if (e == 4) return 38;
  if (s.amenities & NEAR_MARKET) return 40;
  if (safe < 2) return 42;
  if (h < 60 || e < 6) return 44;
  if (!(s.amenities & RHETOR) || b < 20) return 46;
  if (e < 7) return 48;
  if (b < 40) return 50;
  if (h < 80) return 52;
  if (b < 60) return 54;
  if (e < 8) return 56;
  if (h < 100 || b < 80) return 58;
  if (e < 9) return 60;
  if (b < 100) return 62;
  return 64;
}

}  // namespace

void cap_land_value_by_services(int32_t rows) {
  for (int32_t y = plan_row; y < plan_row + rows; ++y) {
    if (y < 0 || y >= CITY_SIZE) continue;
    for (int32_t x = 0; x < CITY_SIZE; ++x) {
      CityCell& c = city_cell(x, y);
      int32_t side = c.code >= CityCode::HOUSE_FIRST ? building_size_by_code[c.code] : 1;
      if (side < 1) side = 1;
      const FootprintServices s = gather(building_anchor(city_offset(x, y), side), side);
      const int32_t cap = is_house_code(c.code) ? house_cap(s, c.security) : other_cap(s);
      // Lowers only: a cell below its cap keeps its value.
      if (c.land_value > cap) c.land_value = int8_t(cap);
    }
  }
}
