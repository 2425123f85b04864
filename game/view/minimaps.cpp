// SPDX-License-Identifier: MIT
// The minimaps: map cells copied as small square blocks of the minimap sheet, and the dot map.
#include "game/view/minimaps.h"

#include <algorithm>
#include <array>

#include "game/battle/battle_records.h"
#include "game/gfx/blitter.h"
#include "game/gfx/graphics.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprite_sheet.h"
#include "game/gfx/sprites.h"
#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_cursor.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/view/overlays.h"
#include "game/view/view_core.h"

namespace {

// city_minimap_sprites as runs of codes: first, last, the sprite of the first code, and
// whether the sprite counts up with the code (1) or stays (0).
struct SpriteRun {
  // Both bounds are inclusive. With counts_up set, code c gets sprite + (c - first); otherwise
  // every code of the run shares one sprite.
  uint8_t first, last, sprite, counts_up;
};
// The runs cover codes 0 to 255 in order, with no gap or overlap. Keep it so: a code left out
// would silently get sprite 0, and where runs overlap the later one wins.
constexpr SpriteRun CITY_SPRITE_RUNS[] = {
    {0, 23, 0, 1},      {24, 26, 36, 0},    {27, 29, 37, 1},    {30, 33, 28, 1},    {34, 37, 28, 1},
    {38, 41, 24, 1},    {42, 45, 24, 1},    {46, 49, 32, 0},    {50, 53, 34, 0},    {54, 57, 32, 0},
    {58, 61, 34, 0},    {62, 65, 35, 0},    {66, 73, 33, 0},    {74, 77, 35, 0},    {78, 79, 41, 0},
    {80, 82, 40, 0},    {83, 92, 41, 1},    {93, 119, 36, 0},   {120, 123, 64, 1},  {124, 127, 51, 0},
    {128, 129, 36, 0},  {130, 132, 68, 0},  {133, 136, 69, 0},  {137, 139, 70, 0},  {140, 143, 71, 0},
    {144, 146, 72, 0},  {147, 149, 73, 0},  {150, 152, 74, 0},  {153, 155, 75, 0},  {156, 159, 91, 0},
    {160, 161, 99, 0},  {162, 165, 81, 0},  {166, 169, 90, 0},  {170, 173, 105, 0}, {174, 177, 92, 0},
    {178, 181, 101, 0}, {182, 185, 113, 0}, {186, 187, 36, 0},  {188, 188, 84, 0},  {189, 189, 85, 0},
    {190, 190, 76, 0},  {191, 192, 83, 0},  {193, 198, 84, 1},  {199, 200, 84, 0},  {201, 202, 85, 0},
    {203, 204, 52, 0},  {205, 206, 53, 0},  {207, 212, 52, 1},  {213, 213, 52, 0},  {214, 214, 53, 0},
    {215, 218, 80, 0},  {219, 222, 78, 0},  {223, 226, 95, 0},  {227, 227, 82, 0},  {228, 228, 100, 0},
    {229, 229, 97, 0},  {230, 230, 98, 0},  {231, 231, 107, 0}, {232, 232, 108, 0}, {233, 233, 110, 0},
    {234, 234, 109, 0}, {235, 235, 112, 0}, {236, 236, 111, 0}, {237, 237, 115, 0}, {238, 238, 114, 0},
    {239, 239, 117, 0}, {240, 240, 116, 0}, {241, 242, 36, 0},  {243, 243, 96, 0},  {244, 244, 103, 0},
    {245, 245, 104, 0}, {246, 249, 36, 0},  {250, 250, 106, 0}, {251, 251, 102, 0}, {252, 255, 93, 0},
};

constexpr std::array<uint8_t, 256> make_city_sprites() {
  std::array<uint8_t, 256> t{};
  // The counter is wider than the codes on purpose: the last run ends at 255, and a uint8_t
  // counter would wrap to 0 and never leave the loop.
  for (const SpriteRun& r : CITY_SPRITE_RUNS)
    for (int32_t c = r.first; c <= r.last; ++c) t[size_t(c)] = uint8_t(r.sprite + (r.counts_up ? c - r.first : 0));
  return t;
}
constexpr std::array<uint8_t, 256> CITY_SPRITES = make_city_sprites();
// Checks the last code of three counting runs, where a wrong start would show: 41 + (92 - 83) =
// 50, 84 + (198 - 193) = 89 and 52 + (212 - 207) = 57.
static_assert(CITY_SPRITES[92] == 50 && CITY_SPRITES[198] == 89 && CITY_SPRITES[212] == 57);

// The circus halves drawn when byte 6 bit 5 is clear: the pairs of the table the other way round.
constexpr uint8_t CIRCUS_PLAIN_SPRITES[8] = {109, 110, 111, 112, 114, 115, 116, 117};
constexpr uint8_t CIRCUS_SIDE_BIT = 0x20;

// Shares its number with ENEMY_SOLDIER_SPRITE, but the two are separate choices and can change
// independently.
constexpr uint8_t HIGHLIGHT_SPRITE = 147;
constexpr uint8_t PLAYER_SOLDIER_SPRITE = 138;
constexpr uint8_t ENEMY_SOLDIER_SPRITE = 147;
constexpr uint8_t PROVINCE_OTHER_SPRITE = 150;

// The side of the block in pixels follows from the sprite number alone, so the sheet's order
// matters. At 2 pixels a cell, sprite 90 gives 4 pixels (2 x 2 cells), 99 gives 6 (3 x 3) and 113
// gives 8 (4 x 4).
int32_t city_block_size(int32_t s) { return s < 90 ? 2 : s < 99 ? 4 : s < 113 ? 6 : 8; }
// The province has its own limits: 200 to 208 cover 2 x 2 cells, 209 to 212 cover 3 x 3, and 213
// upwards 4 x 4.
int32_t province_block_size(int32_t s) { return s < 200 ? 2 : s < 209 ? 4 : s < 213 ? 6 : 8; }

// Copies the top-left size x size block of minimap sprite s to the frame at (x, y). A sprite
// whose block lies beyond the sheet's loaded bytes leaves the frame as it was.
void draw_block(int32_t s, int32_t size, int32_t x, int32_t y) {
  const uint8_t* record = sprite_record(landfill_sheet, s);
  if (record == nullptr) return;
  const int32_t offset = record_data_offset(record);
  if (!sheet_span_ok(landfill_sheet, offset, size, size, size)) return;
  // A block that would cross a screen edge is dropped whole, not clipped. The copy starts from one
  // linear offset, so a block over the right edge would run on into the next pixel row.
  if (x < 0 || y < 0 || x > screen_width - size || y > screen_height - size) return;
  const uint8_t* pattern = landfill_sheet.data + offset;
  const int32_t at = y * screen_width + x;
  switch (size) {
    case 2: blit_block2(pattern, at); break;
    case 4: blit_block4(pattern, at); break;
    case 6: blit_block6(pattern, at); break;
    default: blit_block8(pattern, at); break;
  }
}

void draw_minimap_frame(int32_t x, int32_t y) {
  draw_sprite(misc_sheet, MINIMAP_FRAME_SPRITE, x + MINIMAP_FRAME_INSET, y + MINIMAP_FRAME_INSET);
}

bool in(uint8_t code, uint8_t first, uint8_t last) { return code >= first && code <= last; }

// The sprite of a city cell and the size of its block; size 0 when the cell adds nothing.
void city_cell_sprite(CityCell& c, uint8_t colour, int32_t& s, int32_t& size) {
  // Highlighted and report-coloured cells keep this size: each cell is painted by itself, even
  // inside a large building.
  size = 2;
  // Tested first, so a highlight wins over a report colour and over the building. Clearing the bit
  // here makes it last for one drawing, which is why the cell is passed as mutable.
  if ((c.draw & DRAW_HIGHLIGHT) != 0) {
    c.draw &= uint8_t(~DRAW_HIGHLIGHT);
    s = HIGHLIGHT_SPRITE;
    return;
  }
  const bool building = (c.flags & CityFlag::BUILDING) != 0;
  if (colour != 0) {
    // Report colours come in threes from 126: the ground, a building part, a house.
    s = colour;
    // With colour 135, bare ground stays 135, a building cell becomes 136 and a house 137. The
    // alarm colours 119 to 121 lie below 126 and are used unchanged.
    if (colour >= 126) s += is_house_code(c.code) ? 2 : building ? 1 : 0;
    return;
  }
  // The anchor's block reaches right and down over the building's other cells. Those come later in
  // the scan, so drawing them too would paint over it.
  if (building && (c.part & 15) != 0) {
    size = 0;  // drawn with its anchor
    return;
  }
  s = CITY_SPRITES[c.code];
  // The swap stays within a size class: 109 to 112 are all 6 pixels and 114 to 117 all 8, so the
  // size worked out below is the same for either half.
  if (in(c.code, CityCode::CIRCUS_FIRST, CityCode::CIRCUS_MAXIMUS_LAST) && (c.countdown & CIRCUS_SIDE_BIT) == 0)
    s = CIRCUS_PLAIN_SPRITES[c.code - CityCode::CIRCUS_FIRST];
  size = city_block_size(s);
}

// Whether a province cell is where its building's block is drawn from.
bool province_anchor(const ProvinceCell& c) {
  const uint8_t code = c.code;
  // These sprites come in fours, one for each cell of a 2 x 2 block, so only a multiple of four
  // marks the first cell.
  if (in(code, ProvinceCode::SMALL_MOUNTAINS_FIRST, ProvinceCode::SMALL_MOUNTAINS_LAST) || code == ProvinceCode::CITY)
    return (c.sprite & 3) == 0;
  // Each mountain code owns nine sprites counted from 40, so the second code's block is drawn only
  // from the cell with sprite 49.
  if (in(code, ProvinceCode::MOUNTAINS_FIRST, ProvinceCode::MOUNTAINS_LAST))
    return c.sprite == 40 + 9 * (code - ProvinceCode::MOUNTAINS_FIRST);
  if (code == ProvinceCode::GREAT_MOUNTAIN) return c.sprite == 76;
  // Everything else passes here, including the extra cells of sites and industries, which
  // draw_province_minimap drops later.
  return true;
}

uint8_t province_sprite(uint8_t code) {
  // The first three tests give only an upper bound and rely on their order: each takes what the
  // ones before let through. Code 5 gives 180 + 1 = 181.
  if (code <= ProvinceCode::WOODLAND_LAST) return uint8_t(180 + code / 4);
  if (code <= ProvinceCode::MEADOW_LAST) return uint8_t(16 + code % 8);
  if (code <= 123) return uint8_t(184 + code % 8);  // water
  if (in(code, ProvinceCode::HILLS_FIRST, ProvinceCode::HILLS_LAST)) return uint8_t(192 + code % 8);
  if (in(code, ProvinceCode::SMALL_MOUNTAINS_FIRST, ProvinceCode::SMALL_MOUNTAINS_LAST)) return uint8_t(200 + code % 4);
  if (in(code, ProvinceCode::MOUNTAINS_FIRST, ProvinceCode::MOUNTAINS_LAST)) return uint8_t(209 + code % 4);
  if (code == ProvinceCode::GREAT_MOUNTAIN) return 213;
  if (code == ProvinceCode::CITY) return 204;
  if (in(code, ProvinceCode::TRIBE_FIRST, ProvinceCode::TRIBE_LAST)) return 72;
  if (in(code, ProvinceCode::TOWN_SITE, ProvinceCode::LAND_EXIT_LAST)) return 74;
  if (in(code, ProvinceCode::SEA_EXIT_FIRST, ProvinceCode::SEA_EXIT_LAST)) return 184;
  // Code 160 reads city code 82 and gives sprite 40; code 170 reads 92 and gives 50.
  if (in(code, 160, 170)) return CITY_SPRITES[code - 78];  // roads look like the city's
  if (in(code, 183, 192)) return CITY_SPRITES[code + 10];  // walls too
  if (code == ProvinceCode::SHIPYARD_FIRST) return 206;
  if (in(code, ProvinceCode::FARM_FIRST, ProvinceCode::QUARRY_LAST)) return 207;
  if (in(code, ProvinceCode::TOWN_FIRST, ProvinceCode::TOWN_LAST)) return 208;
  if (in(code, ProvinceCode::BORDER_TOWN_FIRST, ProvinceCode::BORDER_TOWN_LAST)) return 205;
  return PROVINCE_OTHER_SPRITE;
}

// Marks the refresh cells under the pixel rectangle (x, y) .. (right - 1, bottom - 1).
void mark_refresh_pixels(int32_t x, int32_t y, int32_t right, int32_t bottom) {
  const int32_t left = std::max(x, 0), top = std::max(y, 0);
  if (right <= left || bottom <= top) return;
  // The right and bottom edges are exclusive, hence the - 1 before dividing into 16-pixel cells.
  // For x 177 to 281 this is 280 / 16 - 177 / 16 + 1 = 17 - 11 + 1 = 7 columns.
  mark_refresh_rect(left, top, (right - 1) / 16 - left / 16 + 1, (bottom - 1) / 16 - top / 16 + 1, 1);
}

}  // namespace

const std::array<uint8_t, 256> city_minimap_sprites = CITY_SPRITES;
int32_t battle_minimap_phase = 0;

// step_battle_minimap counts up before it draws, so the first band after a reset is band 1 (rows 5
// to 9); band 0 comes last.
void reset_minimaps() { battle_minimap_phase = 0; }

void draw_minimap(int32_t x, int32_t y) {
  if (view_kind == 0) {
    draw_city_minimap(x, y);
  } else if (view_kind == 1) {
    draw_province_minimap(x, y);
  }
}

void draw_city_minimap(int32_t x, int32_t y) {
  for (int32_t row = 0; row < CITY_SIZE; ++row) {
    for (int32_t col = 0; col < CITY_SIZE; ++col) {
      const int32_t index = row * CITY_SIZE + col;
      int32_t s = 0, size = 0;
      city_cell_sprite(city_map[index], overlay_map[index], s, size);
      if (size != 0) draw_block(s, size, x + 2 * col, y + 2 * row);
    }
  }
  // Comes after the cells so that the frame lies over their blocks.
  draw_minimap_frame(x, y);
}

void get_province_minimap_sprite() {
  // An offset outside the map gets the fallback sprite, so no cell is read through a bad cursor.
  if (!province_offset_valid(cell_cursor)) {
    blit_sprite_index = PROVINCE_OTHER_SPRITE;
    return;
  }
  ProvinceCell& c = province_cell_at(cell_cursor);
  if ((c.draw & DRAW_HIGHLIGHT) != 0) {
    c.draw &= uint8_t(~DRAW_HIGHLIGHT);
    blit_sprite_index = HIGHLIGHT_SPRITE;
    return;
  }
  blit_sprite_index = province_sprite(c.code);
}

void draw_province_minimap(int32_t x, int32_t y) {
  for (int32_t row = 0; row < PROVINCE_SIZE; ++row) {
    for (int32_t col = 0; col < PROVINCE_SIZE; ++col) {
      const ProvinceCell& c = province_cell(col, row);
      if (!province_anchor(c)) continue;
      // The cell goes in through cell_cursor and the sprite comes back in blit_sprite_index. Both
      // globals are overwritten, so a caller that needs its own cursor must save it.
      cell_cursor = province_offset(col, row);
      get_province_minimap_sprite();
      const int32_t s = blit_sprite_index;
      // The other cells of a site or industry carry their part in byte 7.
      if (s > 199 && (c.army & 3) != 0) continue;
      draw_block(s, province_block_size(s), x + 2 * col, y + 2 * row);
    }
  }
  draw_minimap_frame(x, y);
}

void draw_battle_minimap_rows(int32_t first, int32_t count, int32_t x, int32_t y) {
  const int32_t begin = std::max(first, 0);
  // The sum is taken in 64 bits so that a huge count cannot overflow before it is cut to the map's
  // end.
  const int32_t end = int32_t(std::min<int64_t>(int64_t{first} + count, BATTLE_SIZE));
  if (begin >= end) return;
  for (int32_t row = begin; row < end; ++row) {
    for (int32_t col = 0; col < BATTLE_SIZE; ++col) {
      const BattleCell& c = battle_cell(col, row);
      // The low three bits of the ground pick one of sprites 16 to 23.
      int32_t s = 16 + (c.ground & 7);
      // A slot past the table (a damaged save) counts as an empty cell.
      if (c.soldier >= 1 && c.soldier < SOLDIER_SLOTS) {
        const uint8_t* soldier = battle_soldiers[c.soldier].bytes;
        // A dying figure's cell keeps its pixels until the next pass.
        if (soldier[SoldierField::STATE] == SoldierState::DYING) continue;
        s = soldier[SoldierField::SIDE] == 1 ? PLAYER_SOLDIER_SPRITE : ENEMY_SOLDIER_SPRITE;
      }
      draw_block(s, 2, x + 2 * col, y + 2 * row);
    }
  }
  // Uses the clamped rows, so only the band really drawn is marked.
  mark_refresh_pixels(x, y + 2 * begin, x + 2 * BATTLE_SIZE, y + 2 * end);
}

void step_battle_minimap() {
  ++battle_minimap_phase;
  // Starts the cycle again after phase 10 and also brings any out-of-range value back to 0.
  if (battle_minimap_phase < 0 || battle_minimap_phase > 10) battle_minimap_phase = 0;
  // Phases 0 to 9 draw five rows each, phase 9 being rows 45 to 49. Phase 10 draws the remaining
  // rows 50 and 51, so eleven calls refresh the whole map.
  if (battle_minimap_phase < 10) {
    draw_battle_minimap_rows(5 * battle_minimap_phase, 5, BATTLE_MINIMAP_X, BATTLE_MINIMAP_Y);
  } else {
    draw_battle_minimap_rows(50, 2, BATTLE_MINIMAP_X, BATTLE_MINIMAP_Y);
  }
}

void draw_province_dot_map(int32_t army, int32_t x, int32_t y) {
  if (army < 1 || army >= ARMY_SLOTS) return;
  for (int32_t row = 0; row < PROVINCE_SIZE; ++row) {
    for (int32_t col = 0; col < PROVINCE_SIZE; ++col) {
      const uint8_t code = province_cell(col, row).code;
      // The colour of every code not matched below, such as meadow, towns and roads.
      uint8_t colour = 2;
      if (in(code, ProvinceCode::SEA_FIRST, 123)) {
        colour = 1;
      } else if (in(code, ProvinceCode::HILLS_FIRST, ProvinceCode::HILLS_LAST)) {
        colour = 48;
      } else if (in(code, ProvinceCode::SMALL_MOUNTAINS_FIRST, ProvinceCode::SMALL_MOUNTAINS_LAST)) {
        colour = 42;
      } else if (in(code, ProvinceCode::MOUNTAINS_FIRST, ProvinceCode::MOUNTAINS_LAST)) {
        colour = 36;
      } else if (code == ProvinceCode::GREAT_MOUNTAIN) {
        colour = 32;
      }
      // Each cell is plotted from its own code, so large mountains need no anchor test here.
      blit_plot(x + col, y + row, colour);
    }
  }
  // An army standing off the map (a damaged save) gets no cross-hair; the plots clip to the screen.
  const int32_t cx = armies[army].x, cy = armies[army].y;
  if (!province_on_map(cx, cy)) return;
  const int32_t left = x + cx, top = y + cy;
  // Plots the outline of a 5 x 5 square without its corners, 12 pixels in colour 63. For an army
  // at the map's edge it reaches up to two pixels outside the map.
  for (int32_t i = -1; i <= 1; ++i) {
    blit_plot(left + i, top - 2, 63);
    blit_plot(left + i, top + 2, 63);
    blit_plot(left - 2, top + i, 63);
    blit_plot(left + 2, top + i, 63);
  }
  // Fills the 3 x 3 middle of the outline, centred on the army's cell, over the terrain plotted
  // before.
  for (int32_t r = -1; r <= 1; ++r)
    for (int32_t i = -1; i <= 1; ++i) blit_plot(left + i, top + r, 3);
}
