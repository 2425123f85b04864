// SPDX-License-Identifier: MIT
// The static tables keyed by city code and house level.
#include "game/sim/map_codes.h"

namespace {

constexpr std::array<uint8_t, 256> make_building_sizes() {
  std::array<uint8_t, 256> t{};
  auto set = [&t](int first, int last, uint8_t side) {
    for (int c = first; c <= last; ++c) t[c] = side;
  };
  set(0, 23, 1);     // rubble and ground
  set(26, 126, 1);   // cleared land, river, bridges, roads, gardens, plazas
  set(130, 155, 1);  // houses of levels 0..25
  set(156, 159, 2);
  set(160, 161, 3);
  set(162, 165, 1);  // shrines
  set(166, 169, 2);  // temples
  set(170, 173, 3);  // basilicas
  set(174, 177, 2);
  set(178, 181, 3);
  set(182, 185, 4);
  set(188, 222, 1);  // aqueducts, walls, reservoir, tower, gateway, wells, fountains
  set(223, 226, 2);  // baths
  set(227, 227, 1);
  set(228, 228, 3);
  set(229, 230, 2);
  set(231, 236, 3);  // arena, coliseum, circus halves
  set(237, 240, 4);
  set(243, 243, 2);
  set(244, 245, 3);
  set(250, 251, 3);
  set(252, 255, 2);
  return t;
}

}  // namespace

const std::array<uint8_t, 256> building_size_by_code = make_building_sizes();

const uint8_t house_level_sprites[32][4] = {
    {0, 1, 0, 0},  {1, 1, 0, 0},  {2, 1, 0, 0},  {3, 1, 0, 0},  {4, 1, 0, 0},  {5, 1, 0, 0},
    {6, 1, 0, 0},  {7, 1, 0, 0},  {8, 1, 0, 0},  {9, 1, 0, 0},  {10, 1, 0, 0}, {11, 1, 0, 0},
    {12, 1, 0, 0}, {13, 1, 0, 0}, {14, 1, 0, 0}, {15, 1, 0, 0}, {16, 1, 0, 0}, {17, 1, 0, 0},
    {18, 1, 0, 0}, {19, 1, 0, 0}, {20, 1, 0, 0}, {21, 1, 0, 0}, {22, 1, 0, 0}, {23, 1, 0, 0},
    {24, 1, 0, 0}, {25, 1, 0, 0}, {26, 2, 0, 0}, {30, 2, 0, 0}, {34, 2, 0, 0}, {38, 2, 0, 0},
    {42, 3, 0, 0}, {51, 3, 0, 0},
};

const uint8_t part_sprite_offsets[5][16] = {
    {},
    {0},
    {0, 2, 1, 3},
    {0, 2, 5, 1, 4, 7, 3, 6, 8},
    {0, 2, 5, 9, 1, 4, 8, 12, 3, 7, 11, 14, 6, 10, 13, 15},
};
