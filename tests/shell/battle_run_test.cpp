// SPDX-License-Identifier: MIT
// A battle on the real host: the battle loop set up from the province view and run to its end,
// and the sheet references of a loaded battle attached to the sheets read from the data folder.
#include <cstring>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_records.h"
#include "game/call_log.h"
#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/random.h"
#include "game/settings_files.h"
#include "game/ui/side_panel_commands.h"
#include "game/ui/battle_frame.h"
#include "game/view/battle_renderer.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "tests/support/shell_fixture.h"
#include "tools/battlerun/sample_battles.h"

namespace {

using BattleRunTest = ShellTest;

// A legion against an army with no troops: the enemy has neither men nor formations, the
// count rises by 2 a frame and the loop ends after 26 frames, back in the province view.
TEST_F(BattleRunTest, BattleAgainstAnArmyOfNoTroopsEndsInTheProvinceView) {
  struct Seen {
    int32_t frames = 0, state = -1, kind = -1, zoom = -1, orientation = -1, sx = -1, sy = -1, width = 0;
    int32_t figures = 0, paused = -1, table = -1;
  } seen;
  const GameRun run = run_game([&seen] {
    start_graphics();
    view_kind = 1;
    map_width = map_height = 60;
    map_cell_size = 8;
    map_margin_a = map_margin_b = 10;
    set_map_view_geometry(1);
    build_view_table(2);
    scroll_x = 12;
    scroll_y = 40;
    sample_battles::put_armies({"none", {0, 20, 40, 60, 0, 1, 0, ArmyKind::LEGION},
                                {0, 0, 0, 0, 0, 0, 2, ArmyKind::RAIDERS}});
    const int32_t before = frame_count;
    run_battle(0);
    seen.frames = frame_count - before;
    seen.state = battle_state;
    seen.kind = view_kind;
    seen.zoom = zoom_level;
    seen.orientation = view_orientation;
    seen.sx = scroll_x;
    seen.sy = scroll_y;
    seen.width = map_width;
    seen.figures = soldier_count;
    seen.paused = settings.game_paused;
    seen.table = view_table[80 * VIEW_TABLE_COLUMNS + 10];
  });
  EXPECT_EQ(run.result, 1) << run.out;
  EXPECT_EQ(seen.frames, 26);
  EXPECT_EQ(run.presents, 27);  // the battle screen, then one present a frame
  EXPECT_EQ(seen.state, BattleState::FINISHED);
  EXPECT_EQ(seen.kind, 1);
  EXPECT_EQ(seen.zoom, 1);
  EXPECT_EQ(seen.orientation, 2);
  EXPECT_EQ(seen.sx, 12);
  EXPECT_EQ(seen.sy, 40);
  EXPECT_EQ(seen.width, 60);
  EXPECT_EQ(seen.figures, 24);  // the legion stood on the field
  EXPECT_EQ(seen.paused, 0);
  EXPECT_EQ(seen.table, 0);  // province cell (0, 0) where orientation 2 puts it; off the battlefield's table
}

// References set to the saved flag 1 name no sheet; attach_battle_sprites points them at the
// slots of their sprite sets, which the battle graphics filled from the data folder.
TEST_F(BattleRunTest, LoadedReferencesAreAttachedToTheLoadedSheets) {
  int32_t bad_before = -1, bad_after = -1, figures = 0, attached = 0;
  const GameRun run = run_game([&] {
    start_graphics();
    sample_battles::put_armies(sample_battles::FIXTURES[1]);
    reset_battle_controls();
    prepare_battle_view(1);
    set_up_battlefield();
    for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
      uint8_t* s = soldier_bytes(slot);
      if (s[SoldierField::IN_USE] == 0) continue;
      ++figures;
      const uint64_t flag = 1;
      std::memcpy(s + SoldierField::SHEET, &flag, sizeof flag);
      if (sheet_ref_bits(s, SoldierField::RIDER_SHEET) != 0) std::memcpy(s + SoldierField::RIDER_SHEET, &flag, sizeof flag);
    }
    view_full_redraw = 1;
    draw_battle_view();
    bad_before = bad_sprite_count;
    attach_battle_sprites();
    for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
      const SpriteSheet* sheet = sheet_ref_slot(soldier_bytes(slot), SoldierField::SHEET);
      attached += sheet != nullptr && sheet->data != nullptr;
    }
    view_full_redraw = 1;
    draw_battle_view();
    bad_after = bad_sprite_count;
  });
  EXPECT_EQ(run.result, 1) << run.out;
  EXPECT_GT(bad_before, 0);
  EXPECT_EQ(bad_after, 0);
  EXPECT_EQ(attached, figures);
}

// In quick mode the battle advances every frame and is drawn every 21st; at zoom 2 it stands
// still while the frames go on.
TEST_F(BattleRunTest, QuickModeAndTheFarZoom) {
  int32_t ticks_quick = -1, drawn = 0, ticks_far = -1, frames_far = 0;
  const GameRun run = run_game([&] {
    start_graphics();
    sample_battles::put_armies(sample_battles::FIXTURES[0]);
    reset_battle_controls();
    prepare_battle_view(1);
    set_up_battlefield();
    sample_battles::start_fighting();
    battle_quick_mode = 1;
    const int32_t start = anim_tick256;
    for (int32_t i = 0; i < 42; ++i) {
      bad_sprite_count = 99;  // each draw starts its count again
      run_battle_frame();
      drawn += bad_sprite_count != 99;
    }
    ticks_quick = (anim_tick256 - start) & 255;
    set_battle_view_geometry(2);
    const int32_t far = anim_tick256;
    const int32_t before = frame_count;
    for (int32_t i = 0; i < 5; ++i) run_battle_frame();
    ticks_far = (anim_tick256 - far) & 255;
    frames_far = frame_count - before;
  });
  EXPECT_EQ(run.result, 1) << run.out;
  EXPECT_EQ(ticks_quick, 42);
  EXPECT_EQ(drawn, 2);
  EXPECT_EQ(ticks_far, 0);
  EXPECT_EQ(frames_far, 5);
}

}  // namespace
