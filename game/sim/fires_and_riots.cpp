// SPDX-License-Identifier: MIT
// The monthly fire, epidemic and unrest pass over the city, 20 rows a plan step.
#include "game/sim/fires_and_riots.h"

#include <algorithm>

#include "game/random.h"
#include "game/screens/message_ring.h"
#include "game/sim/city_map.h"
#include "game/sim/demolition.h"
#include "game/sim/growth.h"
#include "game/sim/map_codes.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/walker_spawners.h"
#include "game/sim/walkers.h"

int32_t fire_direction = 0;
int32_t epidemic_direction = 0;
int32_t burning_cell_count = 0;
int32_t struck_house_count = 0;
int32_t next_fire_spread = 0;
int32_t next_epidemic_spread = 0;
int32_t unrest_cursor = 0;

const int8_t unrest_nudges[UNREST_TABLE_SIZE] = {
    9, 1, 0, 9, 0, -1, 0, 2, 0, 9, 0, 0, 9, 0, 0, 9,  //
    0, -2, 1, 0, 1, 0, 9, -1, 0, 9, 0, 9, 3, 0, -1, 9,  //
    0, 1, 9, 0, 0, 9, -1, 1, 0, -1, 0, 0, 1, 0, 9, 1,  //
    0, 9, 0, 2, 0, 9, 0, 9, 9, -1, 1, 0, 9, 1, -2, 0,  //
};
const int8_t unrest_by_level[26] = {2,  2,  2,  2,  2,  1,  1,  1,  1,  1,  0,  0,  -1,
                                    -1, -2, -2, -3, -3, -3, -3, -6, -6, -6, -6, -8, -8};

namespace {

constexpr int32_t RIOTING = 0x57;
constexpr int32_t LEVEL_MODIFIER = 9;
constexpr uint8_t UNREST_MASK = 0x0f, ILLNESS_MASK = 0x30;
constexpr uint8_t HOUSE_SMALL_LAST = CityCode::HOUSE_FIRST + 25;  // larger houses never riot

int32_t wrap64(int32_t v) { return v & 63; }

// The neighbour's offset in a direction, or -1 past the map's edge: fire and disease never cross it.
int32_t neighbour_offset(int32_t x, int32_t y, int32_t direction) {
  const int32_t dx = direction == 2 ? 1 : direction == 6 ? -1 : 0;
  const int32_t dy = direction == 0 ? -1 : direction == 4 ? 1 : 0;
  return city_on_map(x + dx, y + dy) ? city_offset(x + dx, y + dy) : -1;
}

void start_month() {
  const int32_t r = random3;
  if (r > 4) {
    random_nibble_cursor = uint8_t(wrap64(random_nibble_cursor + 1));
    fire_direction = random_nibbles[random_nibble_cursor] & 6;
  }
  random_nibble_cursor = uint8_t(wrap64(random_nibble_cursor + 1));
  epidemic_direction = random_nibbles[random_nibble_cursor] & 6;
  unrest_cursor = wrap64(unrest_cursor + r);
  burning_cell_count = struck_house_count = 0;
  next_fire_spread = next_epidemic_spread = r & 1;
}

// The pass's last month of a fire or an epidemic: a timer of 1, or of 0 from a damaged game,
// which must not wrap around to burn for 255 more months.
bool last_pass(const CityCell& c) { return c.timer <= 1; }

void burn_rubble(CityCell& c, int32_t x, int32_t y) {
  if (last_pass(c)) {
    c.timer = 0;
    c.draw &= uint8_t(~DRAW_BURNING);
    c.draw |= DRAW_REDRAW;
    return;
  }
  --c.timer;
  if (burning_cell_count++ < next_fire_spread) return;
  next_fire_spread += 2;  // every second burning cell spreads
  if (neighbour_offset(x, y, fire_direction) >= 0) collapse_neighbour_building(city_offset(x, y), fire_direction);
}

void run_epidemic(CityCell& c, int32_t x, int32_t y) {
  c.health &= uint8_t(~ILLNESS_MASK);
  const bool just_struck = c.timer == EPIDEMIC_PASSES;
  if (last_pass(c)) {
    destroy_city_cell(city_offset(x, y), 0);
    return;
  }
  --c.timer;
  if (struck_house_count++ < next_epidemic_spread) return;
  ++next_epidemic_spread;
  if (just_struck || neighbour_offset(x, y, epidemic_direction) < 0) return;
  spread_epidemic_to_neighbour(city_offset(x, y), epidemic_direction);
}

void riot(int32_t x, int32_t y) {
  if (insurrection > 6) {
    insurrection = 6;
  } else if (insurrection > 2) {
    insurrection = 2;
  }
  const int32_t offset = city_offset(x, y);
  destroy_city_cell(offset, 0);
  if (!create_walker(WalkerKind::RIOTER, x, y, 0)) return;
  queue_new_walker(WalkerState::RIOT_IDLE);
  if (message_pending == 0) push_message(RIOTING, offset, 21);
}

// With the insurrection level held within its -2..10 every sum stays within -13..28, so plain
// integers give what signed-byte arithmetic gives.
void move_unrest(CityCell& c, int32_t x, int32_t y) {
  const int32_t level = c.code - CityCode::HOUSE_FIRST;
  int32_t u = c.health & UNREST_MASK;
  if ((c.access & 0x0c) == 0) --u;  // no forum access
  u += std::clamp(insurrection, -2, 10);
  if (c.access & 0x30) --u;  // security access
  if (c.proximity & (ProximityBit::NEAR_BARRACKS | ProximityBit::NEAR_PRAEFECTURE)) --u;
  unrest_cursor = wrap64(unrest_cursor + 1);
  const int8_t nudge = unrest_nudges[unrest_cursor];
  u += nudge == LEVEL_MODIFIER ? unrest_by_level[level] : nudge;
  if (u >= RIOT_UNREST) {
    riot(x, y);
    return;
  }
  c.health = uint8_t((c.health & ~UNREST_MASK) | std::max(u, 0));
}

}  // namespace

void update_fires_and_riots(int32_t rows) {
  unrest_cursor = wrap64(unrest_cursor);  // a damaged saved cursor stays inside the table
  if (plan_row == 0) start_month();
  const int32_t last = std::min(plan_row + rows, CITY_SIZE);
  for (int32_t y = std::max(plan_row, 0); y < last; ++y) {
    for (int32_t x = 0; x < CITY_SIZE; ++x) {
      CityCell& c = city_cell(x, y);
      if (c.draw & DRAW_BURNING) {
        if (c.code <= CityCode::RUBBLE_LAST) {
          burn_rubble(c, x, y);
        } else if (is_house_code(c.code)) {
          run_epidemic(c, x, y);
        }
        continue;
      }
      if (c.code >= CityCode::HOUSE_FIRST && c.code <= HOUSE_SMALL_LAST && c.part == 0) move_unrest(c, x, y);
    }
  }
}

void reset_fires_and_riots() {
  fire_direction = epidemic_direction = 0;
  burning_cell_count = struck_house_count = 0;
  next_fire_spread = next_epidemic_spread = 0;
  unrest_cursor = 0;
}
