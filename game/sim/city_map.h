// SPDX-License-Identifier: MIT
// The 80x80 city map of packed 20-byte cells, its flag and bit sets, and the fire sectors.
#pragma once

#include <cstddef>
#include <cstdint>

// One city cell; every field is a byte, so the record has no padding and no alignment needs.
struct CityCell {
  uint8_t code;           // 0: CityCode, what stands on the cell
  uint8_t flags;          // 1: CityFlag bits
  uint8_t scratch;        // 2: shared scratch: route distance, drag distance field, flag marks 1/2/3
  uint8_t draw;           // 3: bit 0 redraw, 1 highlight, 2-4 sprite bank, 5 traced, 7 burning/struck/overlay
  uint8_t sprite;         // 4: sprite index within the bank
  uint8_t part;           // 5: buildings: low nibble part index, high nibble perimeter start; else step cost
  uint8_t countdown;      // 6: buildings: low nibble spawner countdown; else on-route mark
  uint8_t walker1;        // 7: first walker slot 1..200, 0 none
  uint8_t walker2;        // 8: second walker slot
  uint8_t state;          // 9: building state (business, market, fountain, aqueduct ...)
  uint8_t access;         // 10: 2-bit levels: 0-1 water network, 2-3 forum, 4-5 security, 6-7 market
  uint8_t health;         // 11: bits 0-3 unrest 0..15, bits 4-5 illness 0..3
  uint8_t entertainment;  // 12: 2-bit levels: 0-1 theatre/odeum, 2-3 arena/coliseum, 4-5 circus
  uint8_t amenities;      // 13: AmenityBit
  uint8_t proximity;      // 14: ProximityBit
  int8_t land_value;      // 15: -64..64
  uint8_t timer;          // 16: monthly passes left of a fire (rubble) or an epidemic (house)
  int8_t security;        // 17: external security: 100 on barriers, -8 where a sweep met none
  uint8_t last_walker;    // 18: business and market: slot of the walker sent out last
  uint8_t good;           // 19: low nibble: the business's Good
};
static_assert(sizeof(CityCell) == 20);
static_assert(offsetof(CityCell, walker1) == 7 && offsetof(CityCell, access) == 10);
static_assert(offsetof(CityCell, land_value) == 15 && offsetof(CityCell, good) == 19);

constexpr int32_t CITY_SIZE = 80;                              // columns and rows
constexpr int32_t CITY_CELL_BYTES = 20;
constexpr int32_t CITY_ROW_BYTES = CITY_SIZE * CITY_CELL_BYTES;  // 1600
constexpr int32_t CITY_CELLS = CITY_SIZE * CITY_SIZE;
constexpr int32_t CITY_MAP_BYTES = CITY_CELLS * CITY_CELL_BYTES;  // 128,000

// CityFlag, byte 1.
namespace CityFlag {
constexpr uint8_t BUILDING = 0x01;    // part of a building's footprint
constexpr uint8_t WALL = 0x02;        // city wall
constexpr uint8_t TOWER = 0x04;       // tower; with ROAD a gateway
constexpr uint8_t DEEP_WATER = 0x08;  // water no walker enters
constexpr uint8_t RIVER = 0x10;       // river; with ROAD a bridge
constexpr uint8_t ROAD = 0x20;
constexpr uint8_t AQUEDUCT = 0x40;
constexpr uint8_t RESERVOIR = 0x80;
constexpr uint8_t BARRIER = WALL | TOWER | DEEP_WATER | RIVER;  // stops the external-security sweep
constexpr uint8_t NO_WALKER = BUILDING | WALL | DEEP_WATER | RESERVOIR;  // 0x8b
constexpr uint8_t OFF_ROAD_BLOCK = TOWER | RIVER | AQUEDUCT;            // 0x54
}  // namespace CityFlag

// AmenityBit, byte 13.
namespace AmenityBit {
constexpr uint8_t WATER_SUPPLY = 0x01;
constexpr uint8_t PRIMITIVE_WATER = 0x02;
constexpr uint8_t PIPE_ACCESS = 0x04;
constexpr uint8_t NEAR_BATHS = 0x08;
constexpr uint8_t GRAMMATICUS = 0x10;
constexpr uint8_t RHETOR = 0x20;
constexpr uint8_t NEAR_MARKET = 0x40;
constexpr uint8_t NEXT_TO_BUSINESS = 0x80;
}  // namespace AmenityBit

// ProximityBit, byte 14.
namespace ProximityBit {
constexpr uint8_t NEAR_BARRACKS = 0x01;
constexpr uint8_t NEAR_PRAEFECTURE = 0x02;
constexpr uint8_t NEAR_GATEWAY = 0x04;
constexpr uint8_t NEAR_WALL = 0x08;
constexpr uint8_t BUSINESS_WITHIN_2 = 0x10;
constexpr uint8_t BUSINESS_WITHIN_4 = 0x20;
}  // namespace ProximityBit

// Draw flags, byte 3 of city and province cells.
constexpr uint8_t DRAW_REDRAW = 0x01;
constexpr uint8_t DRAW_HIGHLIGHT = 0x02;
constexpr uint8_t DRAW_BANK_MASK = 0x1c;
constexpr uint8_t DRAW_BURNING = 0x80;  // on rubble; on a house: struck by the epidemic

// ---- City map ----
extern CityCell city_map[CITY_CELLS];  // cell (x, y) at byte x*20 + y*1600, row after row

// ---- Fire sectors ----
constexpr int32_t FIRE_SECTOR_COUNT = 100;
extern uint8_t fire_sectors[FIRE_SECTOR_COUNT];  // one counter per 8x8 block: (y/8)*10 + x/8

constexpr int32_t city_offset(int32_t x, int32_t y) { return x * CITY_CELL_BYTES + y * CITY_ROW_BYTES; }
constexpr bool city_on_map(int32_t x, int32_t y) { return x >= 0 && x < CITY_SIZE && y >= 0 && y < CITY_SIZE; }
// A stored offset names a cell only when it lies on the map and at the start of a cell.
constexpr bool city_offset_valid(int32_t offset) {
  return offset >= 0 && offset < CITY_MAP_BYTES && offset % CITY_CELL_BYTES == 0;
}
inline CityCell& city_cell(int32_t x, int32_t y) { return city_map[y * CITY_SIZE + x]; }
// The caller has checked the offset with city_offset_valid.
inline CityCell& city_cell_at(int32_t offset) { return city_map[offset / CITY_CELL_BYTES]; }
// Byte n (0..19) of a cell, for the layer operations that take a byte index.
inline uint8_t& city_byte(CityCell& cell, int32_t n) { return reinterpret_cast<uint8_t*>(&cell)[n]; }
inline int32_t fire_sector_index(int32_t x, int32_t y) { return (y / 8) * 10 + x / 8; }

void reset_city_map();  // called by reset_sim_state: every cell and sector 0
