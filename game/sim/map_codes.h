// SPDX-License-Identifier: MIT
// What the codes of city and province cells mean, and the small static tables keyed by them.
#pragma once

#include <array>
#include <cstdint>

// CityCode, byte 0 of a city cell: first and last code of each class.
namespace CityCode {
constexpr uint8_t RUBBLE_FIRST = 0, RUBBLE_LAST = 7;  // burning while draw bit 7 is set
constexpr uint8_t GROUND_FIRST = 8, GROUND_LAST = 23;
constexpr uint8_t CLEARED_FIRST = 26, CLEARED_LAST = 29;
constexpr uint8_t VANISHED_HOUSE = 26;  // the cleared land a vanished house leaves
constexpr uint8_t RIVER_FIRST = 30, RIVER_LAST = 77;
constexpr uint8_t BRIDGE_FIRST = 78, BRIDGE_LAST = 81;
constexpr uint8_t ROAD_FIRST = 82, ROAD_LAST = 119;
constexpr uint8_t GARDEN_FIRST = 120, GARDEN_LAST = 123;
constexpr uint8_t PLAZA = 124, PLAZA_STATUE = 125, PLAZA_LARGE_STATUE = 126;
constexpr uint8_t HOUSE_FIRST = 130, HOUSE_LAST = 161;  // level = code - 130
constexpr uint8_t SHRINE_FIRST = 162;
constexpr uint8_t TEMPLE_FIRST = 166;
constexpr uint8_t BASILICA_FIRST = 170;
constexpr uint8_t AVENTINE_FORUM_FIRST = 174;
constexpr uint8_t JANICULAN_FORUM_FIRST = 178;
constexpr uint8_t PALATINE_FORUM_FIRST = 182;
constexpr uint8_t AQUEDUCT_AND_WALL = 188, WALL_AND_AQUEDUCT = 189;
constexpr uint8_t RESERVOIR = 190;
constexpr uint8_t TOWER = 191;
constexpr uint8_t GATEWAY = 192;
constexpr uint8_t WALL_FIRST = 193, WALL_LAST = 202;
constexpr uint8_t AQUEDUCT_FIRST = 203, AQUEDUCT_LAST = 212;
constexpr uint8_t AQUEDUCT_ROAD_FIRST = 213, AQUEDUCT_ROAD_LAST = 214;
constexpr uint8_t WELL_FIRST = 215, WELL_LAST = 218;
constexpr uint8_t FOUNTAIN_FIRST = 219, FOUNTAIN_LAST = 222;
constexpr uint8_t BATHS_FIRST = 223, BATHS_LAST = 226;
constexpr uint8_t PRAEFECTURE = 227;
constexpr uint8_t BARRACKS = 228;
constexpr uint8_t THEATER = 229, ODEUM = 230, ARENA = 231, COLISEUM = 232;
constexpr uint8_t CIRCUS_FIRST = 233, CIRCUS_LAST = 236;
constexpr uint8_t CIRCUS_MAXIMUS_FIRST = 237, CIRCUS_MAXIMUS_LAST = 240;
constexpr uint8_t GRAMMATICUS = 243, RHETOR = 244, LIBRARY = 245;
constexpr uint8_t BUSINESS = 250;
constexpr uint8_t HOSPITAL = 251;
constexpr uint8_t MARKET_FIRST = 252, MARKET_LAST = 255;
}  // namespace CityCode

constexpr bool is_house_code(uint8_t code) { return code >= CityCode::HOUSE_FIRST && code <= CityCode::HOUSE_LAST; }

// ProvinceCode, byte 0 of a province cell.
namespace ProvinceCode {
constexpr uint8_t WOODLAND_FIRST = 0, WOODLAND_LAST = 15;
constexpr uint8_t GRASSLAND_FIRST = 16, GRASSLAND_LAST = 23;
constexpr uint8_t ROCKY_FIRST = 24, ROCKY_LAST = 27;
constexpr uint8_t MEADOW_FIRST = 28, MEADOW_LAST = 31;
constexpr uint8_t SEA_FIRST = 32, SEA_LAST = 124;
constexpr uint8_t HILLS_FIRST = 125, HILLS_LAST = 132;
constexpr uint8_t SMALL_MOUNTAINS_FIRST = 133, SMALL_MOUNTAINS_LAST = 140;
constexpr uint8_t MOUNTAINS_FIRST = 141, MOUNTAINS_LAST = 144;
constexpr uint8_t GREAT_MOUNTAIN = 145;
constexpr uint8_t CITY = 146;
constexpr uint8_t TRIBE_FIRST = 147, TRIBE_LAST = 150;  // weak, local, strong, powerful
constexpr uint8_t TOWN_SITE = 151;
constexpr uint8_t LAND_EXIT_FIRST = 152, LAND_EXIT_LAST = 155;  // north, east, south, west
constexpr uint8_t SEA_EXIT_FIRST = 156, SEA_EXIT_LAST = 159;
constexpr uint8_t ROAD_FIRST = 160, ROAD_LAST = 180;
constexpr uint8_t TOWER = 181;
constexpr uint8_t WALL_FIRST = 182, WALL_LAST = 209;
constexpr uint8_t FORT = 210;
constexpr uint8_t WORK_CAMP = 211;
constexpr uint8_t WAREHOUSE = 212;
constexpr uint8_t SHIPYARD_FIRST = 213, SHIPYARD_LAST = 219;
constexpr uint8_t FARM_FIRST = 220, FARM_LAST = 223;
constexpr uint8_t MINE_FIRST = 224, MINE_LAST = 227;
constexpr uint8_t QUARRY_FIRST = 228, QUARRY_LAST = 231;
constexpr uint8_t TOWN_FIRST = 232, TOWN_LAST = 235;                // a trading post for the player
constexpr uint8_t BORDER_TOWN_FIRST = 236, BORDER_TOWN_LAST = 239;  // a port for the player
}  // namespace ProvinceCode

// Footprint side by city code: 1..4 for what the code table gives, 0 for codes that are nothing.
// The passes consult it for codes 130 and above.
extern const std::array<uint8_t, 256> building_size_by_code;

// One row per house level: first sprite, footprint side, then two zero bytes.
extern const uint8_t house_level_sprites[32][4];

// Sprite offset of each footprint part by side (1..4) and part index: the rank of the part when the
// cells are ordered back to front (by row + column, ties by column). Placers and stamps.
extern const uint8_t part_sprite_offsets[5][16];
