// SPDX-License-Identifier: MIT
// The 60x60 province map of packed 8-byte cells and its flag bits.
#pragma once

#include <cstddef>
#include <cstdint>

struct ProvinceCell {
  uint8_t code;        // 0: ProvinceCode
  uint8_t flags;       // 1: ProvinceFlag bits
  uint8_t scratch;     // 2: shared scratch: route distance, distance fields, flag marks
  uint8_t draw;        // 3: bit 0 redraw, 1 highlight, 2-4 bank, 5 joined to the city by road, 6-7 route marks
  uint8_t sprite;      // 4: sprite index; on towns, sites and industry it also encodes the level
  uint8_t step_cost;   // 5: the route finder's step cost
  uint8_t route_mark;  // 6: bit 6 reached through a wall; the route finder's on-route mark
  uint8_t army;        // 7: army slot 1..25; warehouse: good << 4 | units; sites: their own bits
};
static_assert(sizeof(ProvinceCell) == 8);
static_assert(offsetof(ProvinceCell, army) == 7);

constexpr int32_t PROVINCE_SIZE = 60;
constexpr int32_t PROVINCE_CELL_BYTES = 8;
constexpr int32_t PROVINCE_ROW_BYTES = PROVINCE_SIZE * PROVINCE_CELL_BYTES;  // 480
constexpr int32_t PROVINCE_CELLS = PROVINCE_SIZE * PROVINCE_SIZE;
constexpr int32_t PROVINCE_MAP_BYTES = PROVINCE_CELLS * PROVINCE_CELL_BYTES;  // 28,800

namespace ProvinceFlag {
constexpr uint8_t SITE = 0x01;    // site or building part
constexpr uint8_t WALL = 0x02;    // provincial wall
constexpr uint8_t TOWER = 0x04;   // tower or fort
constexpr uint8_t WATER = 0x08;
constexpr uint8_t CLOSED = 0x10;  // closed to land armies; with WATER a sea lane
constexpr uint8_t ROAD = 0x20;
constexpr uint8_t ROCKY = 0x40;   // ground class of the rocky area
constexpr uint8_t MEADOW = 0x80;  // ground class of the meadow
}  // namespace ProvinceFlag

constexpr uint8_t PROVINCE_ROUTE_MARKS = 0xc0;  // byte 3 bits 6-7
constexpr uint8_t WAREHOUSE_HOLDS_GOODS = 0x40;  // byte 3 bit 6 on a warehouse

// ---- Province map ----
extern ProvinceCell province_map[PROVINCE_CELLS];  // cell (x, y) at byte x*8 + y*480

constexpr int32_t province_offset(int32_t x, int32_t y) {
  return x * PROVINCE_CELL_BYTES + y * PROVINCE_ROW_BYTES;
}
constexpr bool province_on_map(int32_t x, int32_t y) {
  return x >= 0 && x < PROVINCE_SIZE && y >= 0 && y < PROVINCE_SIZE;
}
constexpr bool province_offset_valid(int32_t offset) {
  return offset >= 0 && offset < PROVINCE_MAP_BYTES && offset % PROVINCE_CELL_BYTES == 0;
}
inline ProvinceCell& province_cell(int32_t x, int32_t y) { return province_map[y * PROVINCE_SIZE + x]; }
// The caller has checked the offset with province_offset_valid.
inline ProvinceCell& province_cell_at(int32_t offset) { return province_map[offset / PROVINCE_CELL_BYTES]; }
inline uint8_t& province_byte(ProvinceCell& cell, int32_t n) { return reinterpret_cast<uint8_t*>(&cell)[n]; }

// ---- What the region loader finds on a new province's map (saved) ----
// A tribe or the Roman town site; a slot whose kind is 0 is free.
struct SettlementSite {
  uint8_t x, y;
  uint8_t kind;  // 1 the town site, 2..5 the tribes (codes 147..150)
};
static_assert(sizeof(SettlementSite) == 3);
constexpr int32_t SETTLEMENT_SITES = 4;
extern SettlementSite settlement_sites[SETTLEMENT_SITES];

void reset_province_map();  // called by reset_sim_state: every cell 0, no sites
