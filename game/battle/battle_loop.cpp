// SPDX-License-Identifier: MIT
// Battle set-up, the battle loop, the per-tick figure pass, the per-frame recount and redraw marks.
#include "game/battle/battle_loop.h"

#include <cstring>

#include "game/battle/battle_driver.h"
#include "game/battle/battle_records.h"
#include "game/battle/deployment.h"
#include "game/battle/formation_morale.h"
#include "game/battle/missile_flight.h"
#include "game/data_loader.h"
#include "game/random.h"
#include "game/screens/status_bar.h"
#include "game/settings_files.h"
#include "game/sim/battle_tables.h"
#include "game/sim/map_layers.h"
#include "game/sim/object_tables.h"
#include "game/sim/record_bytes.h"
#include "game/sound/ambient_sounds.h"
#include "game/sound/music_control.h"
#include "game/sound/music_moods.h"
#include "game/sound/sound_control.h"
#include "game/ui/battle_frame.h"
#include "game/ui/map_input.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"

// Turns two army records into figures on a field, runs battle frames until battle_state says to
// stop, and then puts the map view back. update_formation_stats rebuilds the men, morale and
// selection totals from the soldier records, and battle_ending_checks judges the battle by those
// totals, so they must be fresh when it runs. The view globals are shared with the city and
// province maps, which is why prepare_battle_view has to save them before restore_map_view can
// return to them. Soldier, formation and missile slots start at 1, leaving 0 to mean none.
int32_t saved_zoom_level = 0;
int32_t saved_view_kind = 0;
int32_t saved_city_orientation = 0;
int32_t saved_province_orientation = 0;
uint8_t battle_quick_mode = 0;

namespace {

namespace S = SoldierField;
namespace F = FormationField;

constexpr int32_t DEPLOY_LIMIT_ROW_24 = 24 * BATTLE_ROW_BYTES;  // 4992
constexpr int32_t MOOD_WON = 17, MOOD_LOST = 18;
constexpr int32_t CLIP_WON = 3, CLIP_LOST = 4;

// Unit steps toward the top of the screen in each view orientation.
constexpr int32_t SCREEN_UP[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

// A slot with no army counts as 0 men, so the size class and the odds can still be worked out.
int32_t army_total(int32_t slot) { return slot > 0 && slot < ARMY_SLOTS ? load_i32(armies[slot].total_troops) : 0; }

void mark_box_up(int32_t x, int32_t y, int32_t radius) {
  // The mask and the halving bring any orientation to a row from 0 to 3: 6 picks the last row.
  const int32_t* up = SCREEN_UP[(view_orientation & 7) / 2];
  // In orientation 0 a radius of 2 at (50, 50) centres the box on (48, 48), and the extra 1 makes
  // it cover 46 to 51 both ways.
  mark_visible_box(x, y, up[0] * radius, up[1] * radius, radius, 1);
}

}  // namespace

int32_t battle_size_class_for(int64_t men) {
  // A limit belongs to the class it opens: 899 men are class 0 and 900 are class 1. Each limit is
  // twice the one before.
  if (men >= 7200) return 4;
  if (men >= 3600) return 3;
  if (men >= 1800) return 2;
  if (men >= 900) return 1;
  return 0;
}

void reset_battle_controls() {
  ui_mode = 0;
  city_tool = province_tool = 0;
  placement_flags = 0;
  // Replaces the state left by the driver or the last battle; the loop in run_battle would not
  // start on FINISHED or any higher value.
  battle_state = BattleState::DEPLOYING;
  battle_deploy_limit = DEPLOY_LIMIT_ROW_24;
  battle_quick_mode = 0;
  settings.game_paused = 1;
}

void prepare_battle_view(int32_t load_sheets) {
  // The zoom, kind, scroll and orientation are kept before the battle's own values replace them. A
  // second call during the same battle would keep the battlefield's view as the one to return to.
  saved_zoom_level = zoom_level;
  saved_view_kind = view_kind;
  // The scroll goes to the pair that belongs to the current map, and restore_map_view picks the
  // same pair again by saved_view_kind.
  if (view_kind == 1) {
    province_scroll_x = scroll_x;
    province_scroll_y = scroll_y;
    saved_province_orientation = view_orientation;
  } else {
    city_scroll_x = scroll_x;
    city_scroll_y = scroll_y;
    saved_city_orientation = view_orientation;
  }
  view_orientation = 0;
  scroll_x = 28;
  scroll_y = 56;
  view_kind = 2;
  if (load_sheets != 0) load_battle_graphics(1);
  set_battle_view_geometry(1);
  build_view_table(0);
  clear_battle_layer(1);
  clear_battle_layer(3);
}

void set_up_battlefield() {
  for (int32_t y = 0; y < BATTLE_SIZE; ++y) {
    for (int32_t x = 0; x < BATTLE_SIZE; ++x) {
      random_step();
      // Each cell gets its own random step and a ground value from 0 to 31.
      battle_cell(x, y).ground = static_cast<uint8_t>(random7 & 31);
    }
  }
  set_view_map_description(2);
  build_view_table(view_orientation);
  const int64_t p = army_total(battle_player_army), e = army_total(battle_enemy_army);
  // No figures exist yet to count, so the class comes from the armies' stored totals: 1000 and 900
  // men make 1900, which is class 2.
  battle_size_class = battle_size_class_for(p + e);
  battle_periods = 0;
  battle_end_frames = 0;
  for (uint8_t& r : opening_role_taken) r = 0;
  enemy_ai_period_total = 12;
  // Kept from the last battle it would hide one of this battle's formations from every search.
  rider_target_formation = 0;
  rate_strength_balance();
  // A side is outnumbered only when the other has more than four thirds of its men: against 300
  // enemies the player needs over 400. Between those limits both flags stay 0.
  enemy_outnumbered = p > e + e / 3 ? 1 : 0;
  player_outnumbered = e > p + p / 3 ? 1 : 0;
  // The records of the last battle must be emptied before deployment fills them, and the stats can
  // only be taken once the new figures stand.
  clear_all_formations();
  clear_all_soldiers();
  clear_all_missiles();
  deploy_player_army();
  deploy_enemy_army();
  update_formation_stats();
  // The starting strengths are the men deployed in formations, not the armies' stored totals, so
  // they are copied after the first recount.
  battle_player_men_start = battle_player_men;
  battle_enemy_men_start = battle_enemy_men;
  // One pass gives every figure its attack, defence and first frame before the first draw.
  battle_tick_soldiers();
}

void battle_frame_bookkeeping() {
  // Marking comes before the recount because it may deselect figures, and the selection totals
  // should no longer include them.
  mark_soldier_views();
  update_formation_stats();
  random_step();
}

void run_battle_tick() {
  // Has to run before update_missiles: it marks the surroundings of the old positions and clears
  // the missile entry of the old cells.
  mark_missile_views();
  update_formation_morale();
  enemy_formation_ai();
  battle_tick_soldiers();
  update_missiles();
  advance_anim_counters();
}

int32_t battle_ending_checks() {
  const int32_t before = battle_end_frames;
  auto beaten = [](int32_t mood) {
    ++battle_end_frames;
    battle_state = BattleState::SIDE_BEATEN;
    music_mood = mood;
  };
  // Each test that holds adds 1, so a side with no formations left, whose men and morale are both
  // 0, counts 2 a frame and ends the battle after 26 frames, while broken morale alone takes 51.
  // The last test that holds sets the mood, so the enemy's collapse outweighs the player's there.
  if (battle_player_men <= 0) beaten(MOOD_LOST);
  if (battle_enemy_men <= 0) beaten(MOOD_WON);
  if (battle_player_morale <= 0) beaten(MOOD_LOST);
  if (battle_enemy_morale <= 0) beaten(MOOD_WON);
  // Comes after the tests, since each beaten side sets the state back to SIDE_BEATEN.
  if (battle_end_frames > 50) battle_state = BattleState::FINISHED;
  // Only the frame the count reaches 1 speaks: a side whose morale climbs back above 0 holds
  // the count at 1, and the clip would otherwise restart every frame.
  if (battle_end_frames == 1 && before == 0) {
    const int32_t clip = music_mood == MOOD_WON ? CLIP_WON : CLIP_LOST;
    play_voice_clip_by_index(clip);
    return clip;
  }
  return 0;
}

void restore_map_view() {
  // Restored first, because it decides which scroll pair and orientation are read below.
  view_kind = static_cast<uint8_t>(saved_view_kind);
  int32_t orientation;
  if (view_kind == 1) {
    scroll_x = province_scroll_x;
    scroll_y = province_scroll_y;
    orientation = saved_province_orientation;
  } else {
    scroll_x = city_scroll_x;
    scroll_y = city_scroll_y;
    orientation = saved_city_orientation;
  }
  // The table is built for the kept view's map, not the battlefield's, at its own zoom.
  set_view_map_description(view_kind);
  set_map_view_geometry(saved_zoom_level);
  build_view_table(orientation);
}

void run_battle(int32_t resume) {
  reset_battle_controls();
  // A resumed battle keeps its view, ground and figures as they are, but the controls above are
  // reset all the same, so it starts again paused and in the deploying state.
  if (resume == 0) {
    prepare_battle_view(1);
    set_up_battlefield();
    show_battle_interface(1);
    init_battle_sounds();
  }
  play_music_file("batest2.xmi", 1);
  // This relies on the order of the BattleState values: those below FINISHED keep the loop going.
  while (battle_state < BattleState::FINISHED) {
    run_battle_frame();
    // Tested before the ending checks, which could otherwise replace ABANDONED with SIDE_BEATEN or
    // FINISHED and lead the driver to apply a result.
    if (battle_state == BattleState::ABANDONED) break;
    battle_ending_checks();
  }
  ui_mode = 0;
  // Lifts the pause set by reset_battle_controls, for an abandoned battle as well.
  settings.game_paused = 0;
  if (battle_state == BattleState::ABANDONED) return;  // the caller quits or loads; nothing is restored
  restore_map_view();
  stop_music();
}

void battle_tick_soldiers() {
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    uint8_t* s = soldier_bytes(slot);
    if (s[S::IN_USE] == 0) continue;
    // The handlers in SoldierTypeTable take no argument, so the slot has to be set here before the
    // call.
    current_soldier = slot;
    // Falls by one each tick; the test keeps the byte from wrapping from 0 to 255.
    if (s[S::CHASERS] > 0) --s[S::CHASERS];
    const uint8_t type = s[S::TYPE];
    // Type 0 and types past the table have no handler to call, so such a figure is removed from
    // the field.
    if (type >= 1 && type < SoldierType::COUNT) {
      SoldierTypeTable[type]();
    } else {
      delete_soldier(slot);
    }
  }
}

void update_formation_stats() {
  battle_player_men = battle_enemy_men = 0;
  battle_player_morale = battle_enemy_morale = 0;
  battle_player_formations = battle_enemy_formations = 0;
  selected_formation_count = selected_men = selected_men_start = selected_morale = selected_troop_type = 0;
  // The box starts inside out, so the first player figure can set both edges; with no player
  // figures it stays that way.
  player_min_x = player_min_y = BATTLE_SIZE - 1;
  player_max_x = player_max_y = 0;
  for (int32_t i = 1; i < FORMATION_SLOTS; ++i) {
    uint8_t* f = formation_bytes(i);
    if (f[F::IN_USE] == 0) continue;
    store_i32_at(f, F::IN_MELEE, 0);
    f[F::HAS_SELECTED] = 0;
    f[F::FIRST] = f[F::LAST] = 0;
    f[F::FIGURE_COUNT] = 0;
    store_i32_at(f, F::MEN, 0);
  }
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    uint8_t* s = soldier_bytes(slot);
    if (s[S::IN_USE] == 0) continue;
    const int32_t fi = s[S::FORMATION];
    if (fi > 0 && fi < FORMATION_SLOTS && formation_bytes(fi)[F::IN_USE] != 0) {
      uint8_t* f = formation_bytes(fi);
      // The running count doubles as the figure's place in its formation: the lowest slot gets 0,
      // the next 1, so places close up when a figure is lost.
      s[S::INDEX] = f[F::FIGURE_COUNT];
      if (s[S::STATE] == SoldierState::MELEE) store_i32_at(f, F::IN_MELEE, load_i32_at(f, F::IN_MELEE) + 1);
      if (s[S::SELECTED] != 0) f[F::HAS_SELECTED] = 1;
      // Slots start at 1, so 0 means no figure found yet. The formation is anchored where its
      // lowest slot stands.
      if (f[F::FIRST] == 0) {
        f[F::FIRST] = static_cast<uint8_t>(slot);
        f[F::ANCHOR_X] = s[S::X];
        f[F::ANCHOR_Y] = s[S::Y];
      }
      ++f[F::FIGURE_COUNT];
      store_i32_at(f, F::MEN, load_i32_at(f, F::MEN) + signed_byte(s, S::MEN));
      f[F::LAST] = static_cast<uint8_t>(slot);
    }
    // Stands outside the formation test, so a player figure without a live formation still widens
    // the box although its men enter no total.
    if (s[S::SIDE] == 1) {
      const int32_t x = signed_byte(s, S::X), y = signed_byte(s, S::Y);
      if (x < player_min_x) player_min_x = x;
      if (x > player_max_x) player_max_x = x;
      if (y < player_min_y) player_min_y = y;
      if (y > player_max_y) player_max_y = y;
    }
  }
  int32_t player_morale_sum = 0, enemy_morale_sum = 0, selected_morale_sum = 0;
  for (int32_t i = 1; i < FORMATION_SLOTS; ++i) {
    uint8_t* f = formation_bytes(i);
    if (f[F::IN_USE] == 0) continue;
    // An empty formation is freed here by zeroing its record and skipped, so its morale no longer
    // weighs on the side's average.
    if (f[F::FIGURE_COUNT] == 0) {
      set_formation_loss_mood(i);  // the mood reads the formation's side and type: before it is freed
      std::memset(f, 0, sizeof(Formation));
      continue;
    }
    const int32_t men = load_i32_at(f, F::MEN), morale = signed_byte(f, F::MORALE);
    const int32_t type = f[F::TYPE];
    if (f[F::HAS_SELECTED] != 0) {
      if (f[F::SIDE] == 1) {
        if (selected_formation_count == 0) {
          selected_troop_type = type > 4 ? 5 : type;
        } else if (type != selected_troop_type) {
          selected_troop_type = 4;
        }
        ++selected_formation_count;
        selected_men += men;
        selected_men_start += load_i32_at(f, F::MEN_START);
        selected_morale_sum += morale;
        selection_is_player = 1;
      } else {
        // An enemy formation replaces the selection totals instead of adding to them, so whatever
        // was summed before it is dropped.
        selected_formation_count = 1;
        selected_men = men;
        selected_men_start = load_i32_at(f, F::MEN_START);
        selected_morale_sum = morale;
        selected_troop_type = type;
        selection_is_player = 0;
      }
    }
    if (f[F::SIDE] == 1) {
      battle_player_men += men;
      player_morale_sum += morale;
      ++battle_player_formations;
    } else {
      battle_enemy_men += men;
      enemy_morale_sum += morale;
      ++battle_enemy_formations;
    }
  }
  rate_strength_balance();
  // The average is per formation, not per man: morale 60 with 10 men and morale 20 with 90 men
  // give 40. The test avoids a division by zero for a side with no formations.
  battle_player_morale = battle_player_formations != 0 ? player_morale_sum / battle_player_formations : player_morale_sum;
  battle_enemy_morale = battle_enemy_formations != 0 ? enemy_morale_sum / battle_enemy_formations : enemy_morale_sum;
  selected_morale = selected_formation_count != 0 ? selected_morale_sum / selected_formation_count : selected_morale_sum;
}

void mark_visible_box(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t radius, int32_t extra) {
  // The box is cut at the edges of the field; one lying wholly outside ends up with its start past
  // its end and marks nothing.
  const int32_t x0 = x + dx - radius < 0 ? 0 : x + dx - radius;
  const int32_t x1 = x + dx + radius + extra > BATTLE_SIZE - 1 ? BATTLE_SIZE - 1 : x + dx + radius + extra;
  const int32_t y0 = y + dy - radius < 0 ? 0 : y + dy - radius;
  const int32_t y1 = y + dy + radius + extra > BATTLE_SIZE - 1 ? BATTLE_SIZE - 1 : y + dy + radius + extra;
  for (int32_t row = y0; row <= y1; ++row) {
    for (int32_t col = x0; col <= x1; ++col) battle_cell(col, row).view_flags |= CellView::CHANGED;
  }
}

void mark_soldier_views() {
  soldier_count = 0;
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    uint8_t* s = soldier_bytes(slot);
    if (s[S::IN_USE] == 0) continue;
    ++soldier_count;
    const int32_t x = signed_byte(s, S::X), y = signed_byte(s, S::Y);
    // War elephants get a wider margin: 7 by 7 cells around them instead of 5 by 5.
    const int32_t r = s[S::TYPE] == SoldierType::WAR_ELEPHANTS ? 3 : 2;
    mark_visible_box(x, y, 0, 0, r, 0);
    mark_box_up(x, y, r);
    if (s[S::SELECTED] == 0) continue;
    const int32_t fi = s[S::FORMATION];
    const bool may_shoot = fi > 0 && fi < FORMATION_SLOTS && formation_bytes(fi)[F::MAY_SHOOT] != 0;
    if (ui_mode == 2 && !may_shoot) {
      s[S::SELECTED] = 0;  // only shooters take a target area
    } else if (battle_on_map(x, y)) {
      battle_cell(x, y).view_flags |= CellView::SELECTED;
    }
  }
}

void mark_missile_views() {
  for (int32_t slot = 1; slot < MISSILE_SLOTS; ++slot) {
    const uint8_t* m = missile_bytes(slot);
    if (m[MissileField::IN_USE] == 0) continue;
    const int32_t offset = load_i32_at(m, MissileField::CELL_OFFSET);
    // Emptied so that a missile moving on is not still found in the cell it left; the offset is
    // checked first because it indexes the grid.
    if (battle_offset_valid(offset)) battle_cell_at(offset).first_missile = 0;
    mark_box_up(signed_byte(m, MissileField::CELL_X), signed_byte(m, MissileField::CELL_Y), 2);
  }
}

void attach_battle_sprites() {
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    uint8_t* s = soldier_bytes(slot);
    if (s[S::IN_USE] == 0) continue;
    const int32_t set = s[S::SPRITE_SET];
    set_sheet_ref(s, S::SHEET, sprite_set_sheet(set, 0));
    // The old reference is only tested for being set and never followed, so it may refer to sheets
    // that are no longer loaded. A figure without a rider keeps a null reference.
    const bool rider = sheet_ref_bits(s, S::RIDER_SHEET) != 0;
    set_sheet_ref(s, S::RIDER_SHEET, rider ? sprite_set_sheet(set, 1) : nullptr);
  }
  for (int32_t slot = 1; slot < MISSILE_SLOTS; ++slot) {
    uint8_t* m = missile_bytes(slot);
    if (m[MissileField::IN_USE] == 0) continue;
    set_sheet_ref(m, MissileField::SHEET, sprite_set_sheet(m[MissileField::SPRITE_SET], 0));
  }
}

void reset_battle_loop() {
  saved_zoom_level = saved_view_kind = saved_city_orientation = saved_province_orientation = 0;
  battle_quick_mode = 0;
  reset_battle_frame();
}
