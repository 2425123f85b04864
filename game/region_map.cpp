// SPDX-License-Identifier: MIT
// The region loader: each code of a region becomes a block placed on the province map.
#include "game/region_map.h"

#include <cstdint>

#include "game/alarms.h"
#include "game/data_loader.h"
#include "game/services.h"
#include "game/battle/invasions.h"
#include "game/sim/building_placement.h"
#include "game/sim/empire.h"
#include "game/sim/map_codes.h"
#include "game/sim/province_map.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"

namespace {

namespace Code = ProvinceCode;

// How one code of the file is placed.
struct Placement {
  int32_t side;
  uint8_t code, bank, sprite, flags;
};

constexpr uint8_t BANK_FEATURES = 4;  // byte 3's bank bits, already shifted
constexpr uint8_t BANK_CITY = 8;
constexpr uint8_t FLAGS_ROCKY = 0x40, FLAGS_MEADOW = 0x80, FLAGS_WATER = 0x18, FLAGS_CLOSED = 0x10;
constexpr uint8_t FLAGS_SITE = 1;
constexpr uint8_t LAND_EXIT_SPRITE = 80;
constexpr uint8_t SEA_EXIT_SPRITE = 42;   // plus the side
constexpr uint8_t TRIBE_SPRITE = 46;      // 46..49
constexpr uint8_t TOWN_SITE_SPRITE = 50;
constexpr uint8_t TOWN_SITE_KIND = 1;     // tribes are kinds 2..5

// side: the edge of an exit (152, 156), as record_edge_marker found it.
Placement placement_of(uint8_t c, uint8_t side) {
  if (c <= Code::GRASSLAND_LAST || c == 124) return {1, c, 0, c, 0};
  if (c <= Code::ROCKY_LAST) return {1, c, 0, c, FLAGS_ROCKY};
  if (c <= Code::MEADOW_LAST) return {1, c, 0, c, FLAGS_MEADOW};
  if (c <= 123) return {1, c, 0, c, FLAGS_WATER};
  if (c <= Code::HILLS_LAST) return {1, c, BANK_FEATURES, uint8_t(c - Code::HILLS_FIRST), FLAGS_CLOSED};
  if (c <= Code::SMALL_MOUNTAINS_LAST) {
    return {2, c, BANK_FEATURES, uint8_t(4 * (c - Code::SMALL_MOUNTAINS_FIRST) + 8), FLAGS_CLOSED};
  }
  if (c <= Code::MOUNTAINS_LAST) return {3, c, BANK_FEATURES, uint8_t(9 * (c - Code::MOUNTAINS_FIRST) + 40), FLAGS_CLOSED};
  if (c == Code::GREAT_MOUNTAIN) return {4, c, BANK_FEATURES, 76, FLAGS_CLOSED};
  if (c == Code::CITY) return {2, c, BANK_CITY, 0, FLAGS_SITE};
  if (c <= Code::TRIBE_LAST) return {1, c, 0, uint8_t(TRIBE_SPRITE + c - Code::TRIBE_FIRST), FLAGS_SITE};
  if (c == Code::TOWN_SITE) return {1, c, 0, TOWN_SITE_SPRITE, FLAGS_SITE};
  if (c == Code::LAND_EXIT_FIRST) return {1, uint8_t(c + side), 0, LAND_EXIT_SPRITE, FLAGS_SITE};
  if (c == Code::SEA_EXIT_FIRST) return {1, uint8_t(c + side), 0, uint8_t(SEA_EXIT_SPRITE + side), FLAGS_WATER};
  return {1, c, 0, c, 0};
}

// A tribe or the town site takes the first slot without a kind, so a site in column 0 counts
// too; a fifth one is placed but not recorded.
void record_settlement(int32_t x, int32_t y, uint8_t c) {
  const uint8_t kind = c == Code::TOWN_SITE ? TOWN_SITE_KIND : uint8_t(c - 145);
  for (SettlementSite& site : settlement_sites) {
    if (site.kind != 0) continue;
    site = {uint8_t(x), uint8_t(y), kind};
    return;
  }
}

void record_city(int32_t x, int32_t y) {
  city_province_x = x;
  city_province_y = y;
  city_province_offset = province_offset(x, y);
  // The first switch to the province view centres it on the city.
  province_scroll_x = -1;
  province_scroll_y = -1;
}

}  // namespace

int32_t record_edge_marker(int32_t x, int32_t y, int32_t sea) {
  constexpr int32_t LAST = PROVINCE_SIZE - 1;
  int32_t side;
  if (x == 0) {
    side = 3;
  } else if (y == 0 && x < LAST) {
    side = 0;
  } else if (y > LAST - 1 && x < LAST) {
    side = 2;
  } else if (x >= LAST) {
    side = 1;
  } else {
    error_alarm();
    side = 0;
  }
  int32_t* const xs[4] = {&exit_x_north, &exit_x_east, &exit_x_south, &exit_x_west};
  int32_t* const ys[4] = {&exit_y_north, &exit_y_east, &exit_y_south, &exit_y_west};
  int32_t* const kinds[4] = {&exit_kind_north, &exit_kind_east, &exit_kind_south, &exit_kind_west};
  *xs[side] = x;
  *ys[side] = y;
  *kinds[side] = sea;
  return side;
}

void load_region_map(int32_t region) {
  view_orientation = 0;
  uint8_t codes[REGION_BYTES];
  const bool known = region >= 0 && region <= INT32_MAX / REGION_BYTES;
  if (!known || svc_read_game_file(REGIONS_FILE_NAME, codes, REGION_BYTES, region * REGION_BYTES) != REGION_BYTES) {
    fail_loading("\nError loading province map - region %d - regions.dat is too short.\n", region);
    return;
  }
  for (SettlementSite& site : settlement_sites) site = {};
  for (int32_t y = 0; y < PROVINCE_SIZE; ++y) {
    for (int32_t x = 0; x < PROVINCE_SIZE; ++x) {
      const uint8_t c = codes[y * PROVINCE_SIZE + x];
      int32_t side = 0;
      if (c == Code::LAND_EXIT_FIRST || c == Code::SEA_EXIT_FIRST) {
        side = record_edge_marker(x, y, c == Code::SEA_EXIT_FIRST ? 1 : 0);
      }
      const Placement p = placement_of(c, uint8_t(side));
      place_province_block(x, y, p.side, p.code, p.bank, p.sprite, p.flags);
      if (c == Code::CITY) record_city(x, y);
      if (c >= Code::TRIBE_FIRST && c <= Code::TOWN_SITE) record_settlement(x, y, c);
    }
  }
}
