// SPDX-License-Identifier: MIT
// The fixed-data loader, the view and battle sheet tables and their loaders, on mkdata's data
// read through the real host.
#include <cstring>
#include <string>
#include <vector>

#include "game/battle/battle_driver.h"
#include "game/data_loader.h"
#include "game/game_main.h"
#include "game/gfx/font.h"
#include "game/gfx/sprite_sheet.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "host/text/game_text.h"
#include "tests/support/shell_fixture.h"

namespace {

using DataLoaderTest = ShellTest;

// The sheet holds the file, or as much of it as its buffer takes (a shared file such as the
// top sheet is read into a smaller province buffer; an interface index is the file's start).
bool sheet_holds(const SpriteSheet& sheet, const std::string& bytes) {
  const size_t n = bytes.size() < static_cast<size_t>(sheet.capacity) ? bytes.size() : sheet.capacity;
  return sheet.data != nullptr && n > 0 && sheet.size == static_cast<int32_t>(n) &&
         std::memcmp(sheet.data, bytes.data(), n) == 0;
}

TEST_F(DataLoaderTest, FixedDataLoadsWholeOrNamesTheFirstMissingFile) {
  const GameRun whole = run_game([] {
    EXPECT_EQ(load_fixed_data(), 0);
    EXPECT_TRUE(sheet_holds(misc_sheet, data_file("misc.pl8")));
    EXPECT_EQ(main_font.size, 9460);
    EXPECT_TRUE(sheet_holds(battle_panel_index, data_file("int_batl.pl8")));
  });
  EXPECT_EQ(whole.result, 1);

  const struct {
    const char* hidden;
    int32_t code;
  } cases[] = {{"cityfixt.256", 1}, {"font3q7.pl8", 4}, {"misc.pl8", 9}, {"int_batl.pl8", 14}};
  for (const auto& c : cases) {
    restore_data();
    hide(c.hidden);
    int32_t code = -1;
    run_game([&code] { code = load_fixed_data(); });
    EXPECT_EQ(code, c.code) << c.hidden;
  }
  // The text file is the host's own, built from its catalogues: with none it is missing.
  restore_data();
  static const BuiltinCatalogue no_catalogues[1] = {};
  gametext_use_catalogues(no_catalogues, 0);
  int32_t code = -1;
  testing::internal::CaptureStderr();  // the host says it cannot build the text
  run_game([&code] { code = load_fixed_data(); });
  testing::internal::GetCapturedStderr();
  gametext_use_catalogues(nullptr, 0);
  EXPECT_EQ(code, 10);
  // Two missing files: the first in the order counts.
  hide("provfixt.256");
  hide("mouse.pl8");
  run_game([&code] { code = load_fixed_data(); });
  EXPECT_EQ(code, 5);
}

TEST_F(DataLoaderTest, ViewGraphicsFillEverySlotOfTheSet) {
  const GameRun run = run_game([] {
    for (int32_t kind : {0, 1, 2}) {
      for (int32_t zoom = 0; zoom < 3; ++zoom) {
        load_view_graphics(kind, zoom);
        const int32_t set = zoom + (kind == 1 ? 3 : 0);  // the battlefield reads the city set
        for (int32_t slot = 0; slot < VIEW_SLOTS; ++slot) {
          const GraphicsFileEntry& e = view_sheet_table[set][slot];
          if (e.size == 0) {
            EXPECT_EQ(view_slots[slot]->data, nullptr) << set << "/" << slot;
          } else {
            EXPECT_TRUE(sheet_holds(*view_slots[slot], data_file(e.name))) << e.name;
            EXPECT_EQ(view_slots[slot]->capacity, static_cast<int32_t>(e.size)) << e.name;
          }
        }
      }
    }
    free_view_sheets();
    for (SpriteSheet* s : view_slots) EXPECT_EQ(s->data, nullptr);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(DataLoaderTest, SlotsHoldingOtherBytesAreLetGoNotFreed) {
  const GameRun run = run_game([] {
    load_view_graphics(0, 0);
    std::vector<uint8_t> theirs(64, 7);
    house_sheet = SpriteSheet{theirs.data(), 64, 64};  // the way a renderer test installs a sheet
    battle_enemy_sheet_a = SpriteSheet{theirs.data(), 64, 64};
    forget_view_sheets();
    load_view_graphics(1, 0);  // the loader's buffers are still its own to free and replace
    EXPECT_EQ(house_sheet.capacity, 108800);
    house_sheet = SpriteSheet{theirs.data(), 64, 64};
    free_view_sheets();
    free_battle_sheets();
    EXPECT_EQ(house_sheet.data, nullptr);
    EXPECT_EQ(battle_enemy_sheet_a.data, nullptr);
    EXPECT_EQ(theirs[63], 7);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(DataLoaderTest, MissingViewSheetEndsTheGameWithCode100) {
  hide("houses2.pl8");
  bool went_on = false;
  const GameRun run = run_game([&went_on] {
    load_view_graphics(0, 1);
    went_on = true;
  });
  EXPECT_EQ(run.result, 2);
  EXPECT_EQ(run.exit_code, 100);
  EXPECT_FALSE(went_on);
  EXPECT_EQ(run.out, "\nError loading graphics data - code 10 - file not found.\n");
}

TEST_F(DataLoaderTest, OverlaySheetSwapsWithTheWalkers) {
  bool went_on = false;
  const GameRun run = run_game([this, &went_on] {
    load_view_graphics(0, 1);
    zoom_level = 1;
    swap_overlay_sheet(1);
    EXPECT_TRUE(sheet_holds(figure_sheet, data_file("overlay2.pl8")));
    swap_overlay_sheet(0);
    EXPECT_TRUE(sheet_holds(figure_sheet, data_file("ltlmen2b.pl8")));
    hide("overlay2.pl8");
    swap_overlay_sheet(1);
    went_on = true;
  });
  EXPECT_EQ(run.result, 2);
  EXPECT_EQ(run.exit_code, 100);
  EXPECT_FALSE(went_on);
  EXPECT_EQ(run.out, "\nError loading overlay data - file not found.\n");
}

TEST_F(DataLoaderTest, SeasonalBuildingsFollowTheYearsParityInALargeCity) {
  const GameRun run = run_game([] {
    const struct {
      uint8_t kind;
      int32_t people, year, mode;
      const char* expected;
    } cases[] = {
        {0, 2000, -299, 0, "build1f.pl8"},  // odd year
        {0, 2000, -300, 0, "build1d.pl8"},  // even year
        {0, 1999, -299, 0, "build1d.pl8"},  // too small: the view's own sheet stays
        {1, 2000, -299, 0, nullptr},        // province view: not touched
        {0, 2000, -299, 3, "build1d.pl8"},  // promoted: not touched
    };
    for (const auto& c : cases) {
      load_view_graphics(c.kind, 0);
      view_kind = c.kind;
      zoom_level = 0;
      population = c.people;
      year = c.year;
      game_mode = c.mode;
      swap_seasonal_buildings();
      if (c.expected) {
        EXPECT_TRUE(sheet_holds(building_sheet_d, data_file(c.expected))) << c.people << " " << c.year;
      } else {
        EXPECT_EQ(building_sheet_d.data, nullptr);
      }
    }
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(DataLoaderTest, BattleTablesNameEveryNationsSheets) {
  const GameRun run = run_game([] {
    EXPECT_STREQ(battle_sheet_table[0][0].name, "batlfix2.pl8");
    EXPECT_STREQ(battle_sheet_table[1][0].name, "batlfix3.pl8");
    EXPECT_STREQ(battle_sheet_table[0][1].name, "RO2SWDA.PL8");
    EXPECT_STREQ(battle_sheet_table[1][33].name, "PA3SWDB.PL8");
    EXPECT_STREQ(battle_sheet_table[0][19].name, "HN2CAVA1.PL8");
    EXPECT_STREQ(battle_alt_sheet_table[0][19].name, "HN2CAVA3.PL8");
    EXPECT_STREQ(battle_alt_sheet_table[0][20].name, "HN2CAVA4.PL8");
    EXPECT_STREQ(battle_alt_sheet_table[0][21].name, "HN2SWDBX.PL8");
    EXPECT_STREQ(battle_alt_sheet_table[1][3].name, "RO3SLGCX.PL8");
    EXPECT_EQ(battle_sheet_table[0][22].size, 235000u);
    EXPECT_EQ(battle_alt_sheet_table[1][23].size, 0u);
    // Every sheet the tables name with a size is in mkdata's folder, and loads.
    for (int32_t set = 1; set <= 2; ++set) {
      for (int32_t alt = 0; alt < 2; ++alt) {
        for (int32_t e = 0; e < BATTLE_SHEET_ENTRIES; ++e) {
          SpriteSheet s = load_battle_sheet(set, e, alt);
          EXPECT_EQ(s.data == nullptr, e == 23) << set << " " << alt << " " << e;
          delete[] s.data;
        }
      }
    }
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(DataLoaderTest, BattleGraphicsLoadTheSidesAndAuxiliaries) {
  bool went_on = false;
  const GameRun run = run_game([this, &went_on] {
    battle_enemy_army = 3;
    armies[3].nation = 7;  // sheets 4..6
    auxiliaries_offered = 100;
    auxiliary_nation = 1;  // sheets 22..24
    auxiliary_class = 0;
    load_battle_graphics(1);
    EXPECT_TRUE(sheet_holds(ground_sheet, data_file("batlfix2.pl8")));
    EXPECT_TRUE(sheet_holds(battle_roman_sheet_c, data_file("RO2SLGC.PL8")));
    EXPECT_TRUE(sheet_holds(battle_enemy_sheet_a, data_file("AF2SPRA.PL8")));
    EXPECT_TRUE(sheet_holds(battle_extra_sheet_a, data_file("CA2CAVA3.PL8")));
    EXPECT_EQ(battle_extra_sheet_b.data, nullptr);  // entry 23 has no sheet
    EXPECT_EQ(house_sheet.data, nullptr);

    auxiliary_class = 3;
    load_battle_graphics(2);
    EXPECT_TRUE(sheet_holds(battle_extra_sheet_a, data_file("CA3SPRBX.PL8")));
    EXPECT_EQ(battle_extra_sheet_b.data, nullptr);

    hide("af3knfb.pl8");
    load_battle_graphics(2);
    went_on = true;
  });
  EXPECT_EQ(run.result, 2);
  EXPECT_EQ(run.exit_code, 100);
  EXPECT_FALSE(went_on);
  EXPECT_EQ(run.out, "\nError loading battle data - AF3KNFB.PL8 not found.\n");
}

}  // namespace
