// SPDX-License-Identifier: MIT
// Loading the synthetic battle sheets and deploying the renderer tests' battle.
#include "tests/view_render/battle_fixture.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_records.h"
#include "game/battle/figure_frames.h"
#include "game/data_loader.h"
#include "game/sim/battle_tables.h"
#include "game/sim/empire.h"
#include "game/sim/record_bytes.h"
#include "game/view/battle_renderer.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "tools/battlerun/sample_battles.h"

namespace fs = std::filesystem;

namespace {

// Static storage, because the sprite sheets handed to the renderer point into these buffers. The
// first index is 0 for zoom 1 and 1 for zoom 2; entry 0 is the ground and entries 1 to 3 are the
// Roman sheets.
std::vector<uint8_t> sheets[2][BATTLE_SHEET_ENTRIES];
std::vector<uint8_t> aux_sheets[2][BATTLE_SHEET_ENTRIES];
bool loaded = false;

constexpr int32_t AUXILIARY_NATION = 6;

// A file that cannot be opened gives an empty vector, which the size checks of the loader then
// catch.
std::vector<uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Takes the vector's own data pointer, so the vector must outlive the view and must not be resized
// while it is in use.
SpriteSheet view_of(std::vector<uint8_t>& bytes) {
  return SpriteSheet{bytes.data(), static_cast<int32_t>(bytes.size()), static_cast<int32_t>(bytes.size())};
}

// The fixture: nation 22's horse archers and light infantry with war elephants added.
constexpr sample_battles::Fixture BATTLE = {
    "renderer", {0, 40, 60, 120, 40, 2, 0, ArmyKind::LEGION}, {40, 0, 30, 0, 10, 1, 22, ArmyKind::ENEMY_ARMY}};

}  // namespace

void BattleViewTest::SetUpTestSuite() {
  // The sheets are kept between suites, so mkdata need not run again. The flag is set last, and a
  // failed assertion returns before it.
  if (loaded) return;
  std::string pattern = (fs::temp_directory_path() / "battle-render-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so the directory path may be read from pattern
  // only after this call.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const std::string command = std::string(PELLAX_BUILD_DIR "/tools/mkdata ") + dir.string() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (int32_t set = 0; set < 2; ++set) {
    for (int32_t e = 0; e < BATTLE_SHEET_ENTRIES; ++e) {
      if (battle_sheet_table[set][e].size == 0) continue;
      sheets[set][e] = read_file(dir / battle_sheet_table[set][e].name);
      ASSERT_GT(sheets[set][e].size(), 8u) << battle_sheet_table[set][e].name;
      // Entry 0 is the ground, which has no auxiliary sheet to load.
      if (e == 0) continue;
      aux_sheets[set][e] = read_file(dir / battle_alt_sheet_table[set][e].name);
      ASSERT_GT(aux_sheets[set][e].size(), 8u) << battle_alt_sheet_table[set][e].name;
    }
  }
  fs::remove_all(dir);
  loaded = true;
}

void BattleViewTest::SetUp() {
  FrameTest::SetUp();
  ASSERT_TRUE(loaded);
}

// The enemy sheets follow battle_enemy_nation, so the battle has to be deployed before this runs.
// Each nation's sheets are consecutive entries starting at its index.
void BattleViewTest::use_battle_zoom(int32_t zoom) {
  const int32_t set = zoom == 2 ? 1 : 0;
  ground_sheet = view_of(sheets[set][0]);
  battle_roman_sheet_a = view_of(sheets[set][1]);
  battle_roman_sheet_b = view_of(sheets[set][2]);
  battle_roman_sheet_c = view_of(sheets[set][3]);
  const int32_t n = nation_sheet_index[battle_enemy_nation];
  battle_enemy_sheet_a = view_of(sheets[set][n]);
  battle_enemy_sheet_b = view_of(sheets[set][n + 1]);
  battle_enemy_sheet_c = view_of(sheets[set][n + 2]);
  const int32_t m = nation_sheet_index[AUXILIARY_NATION];
  battle_extra_sheet_a = view_of(aux_sheets[set][m]);
  battle_extra_sheet_b = SpriteSheet{};
  set_battle_view_geometry(zoom);
  scroll_x = zoom == 2 ? 13 : 28;
  scroll_y = zoom == 2 ? 24 : 56;
}

void BattleViewTest::deploy_fixture_battle() {
  auxiliaries_offered = 40;
  auxiliary_nation = AUXILIARY_NATION;
  auxiliary_class = 1;
  auxiliary_troop_kind = 6;
  auxiliary_frame_delay = 3;
  auxiliaries_may_shoot = 0;
  // The fixed seed keeps the deployment the same on each run, which the stored pictures rely on.
  sample_battles::deploy(BATTLE, 7);
  // Two missiles over the middle of the field, one of them thrown high.
  create_missile(&battle_roman_sheet_c, 1, 30, 16, 30, 40);
  uint8_t* m = missile_bytes(new_missile);
  m[MissileField::FRAME] = 170;
  m[MissileField::SPRITE_SET] = SpriteSet::ROMAN_C;
  // Positions count 7 steps to a cell: 30 * 7 + 3 = 213 is column 30, step 3. The missile was
  // created in row 16, so its Y, cell row, cell offset and the cell's first_missile are all moved
  // to row 20 together.
  store_i16_at(m, MissileField::X, 30 * 7 + 3);
  store_i16_at(m, MissileField::Y, 20 * 7 + 5);
  m[MissileField::CELL_Y] = 20;
  store_i32_at(m, MissileField::CELL_OFFSET, battle_offset(30, 20));
  battle_cell(30, 20).first_missile = static_cast<uint8_t>(new_missile);
  create_missile(&battle_enemy_sheet_a, 0, 24, 36, 24, 10);
  // Fetched again because new_missile now names the second missile. Its X is left alone, as it
  // stays in column 24.
  m = missile_bytes(new_missile);
  m[MissileField::FRAME] = 40;
  m[MissileField::SPRITE_SET] = SpriteSet::ENEMY_A;
  m[MissileField::HEIGHT] = 40;
  store_i16_at(m, MissileField::Y, 30 * 7 + 1);
  m[MissileField::CELL_Y] = 30;
  store_i32_at(m, MissileField::CELL_OFFSET, battle_offset(24, 30));
  battle_cell(24, 30).first_missile = static_cast<uint8_t>(new_missile);
  // The first formation selected, as the player's click leaves it.
  const uint8_t* f = formation_bytes(1);
  // A first slot of 0 means an empty formation, and the last slot is included.
  for (int32_t s = f[FormationField::FIRST]; s != 0 && s <= f[FormationField::LAST]; ++s) {
    soldier_bytes(s)[SoldierField::SELECTED] = 1;
  }
  mark_soldier_views();
}

void BattleViewTest::draw_fixture(int32_t zoom, int32_t orientation) {
  // The sheets and geometry come first, then the view table for the orientation, then the facings
  // that turn with it. The full redraw flag is needed because otherwise just the marked cells get
  // their ground again.
  use_battle_zoom(zoom);
  build_view_table(orientation);
  refresh_soldier_facings();
  view_full_redraw = 1;
  draw_battle_view();
}
