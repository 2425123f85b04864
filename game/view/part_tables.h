// SPDX-License-Identifier: MIT
// Which sprite each building part and ground code shows in each of the four view orientations.
#pragma once

#include <cstdint>

// One row per sprite byte (or per ground code + 16), one column per orientation / 2.
constexpr int32_t HOUSE_PART_ROWS = 176;
constexpr int32_t PART_ROWS_A = 124;
constexpr int32_t PART_ROWS_B = 164;
constexpr int32_t PART_ROWS_C = 72;
constexpr int32_t PART_ROWS_D = 100;
constexpr int32_t PROVINCE_PART_ROWS_A = 92;
constexpr int32_t PROVINCE_PART_ROWS_B = 164;
constexpr int32_t PROVINCE_PART_ROWS_C = 160;
// Rows 0..143 the city's (ground code + 16), 144..335 the province's (ground code + 144; a
// bank-16 feature reads sprite byte + 128), 336..591 the province's bank-0 pieces (sprite + 336).
constexpr int32_t TILE_ROTATION_ROWS = 592;
constexpr int32_t PROVINCE_GROUND_ROWS = 144;
constexpr int32_t PROVINCE_FEATURE_ROWS = 128;
constexpr int32_t PROVINCE_HOUSE_ROWS = 336;

extern const uint8_t (&house_part_table)[HOUSE_PART_ROWS][4];     // house_sheet
extern const uint8_t (&building_part_table_a)[PART_ROWS_A][4];    // building_sheet_a
extern const uint8_t (&building_part_table_b)[PART_ROWS_B][4];    // building_sheet_b (gateway arches too)
extern const uint8_t (&building_part_table_c)[PART_ROWS_C][4];    // building_sheet_c
extern const uint8_t (&building_part_table_d)[PART_ROWS_D][4];    // building_sheet_d
extern const uint8_t (&province_part_table_a)[PROVINCE_PART_ROWS_A][4];  // the province's building_sheet_a
extern const uint8_t (&province_part_table_b)[PROVINCE_PART_ROWS_B][4];  // the province's building_sheet_b
extern const uint8_t (&province_part_table_c)[PROVINCE_PART_ROWS_C][4];  // bank 12 (the province has no sheet)
// Ground turns of both maps and the province's bank-0 pieces; + 16 is a ground sprite.
extern const uint8_t (&tile_rotation_table)[TILE_ROTATION_ROWS][4];
