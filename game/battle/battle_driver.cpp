// SPDX-License-Identifier: MIT
// The battle driver: the two sides recorded when armies meet, the prompt, the battle fought or
// resolved at once, the film and the result page, and the outcome on the armies and the province.
#include "game/battle/battle_driver.h"

#include <algorithm>
#include <initializer_list>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_records.h"
#include "game/battle/invasions.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/refresh_grid.h"
#include "game/maths.h"
#include "game/random.h"
#include "game/screens/battle_panels.h"
#include "game/screens/status_bar.h"
#include "game/settings_files.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/empire.h"
#include "game/sim/growth.h"
#include "game/sim/object_tables.h"
#include "game/sim/ratings.h"
#include "game/sim/record_bytes.h"
#include "game/sound/music_control.h"
#include "game/sound/music_moods.h"
#include "game/ui/hot_regions.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/ui/pictures.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/province_renderer.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "host/audio/sound_driver.h"

// run_battle_encounter is the spine here: set_battle_sides or prepare_village_defenders must have
// filled the two army slots before it runs, and later steps reach both armies through those slots.
// A fought battle reports through battle_state and the soldier records, an unfought one through
// auto_resolve_battle, and both paths meet in decide_battle_outcome, which sets battle_lost.
// apply_battle_result then compares the surviving counts with the start counts, so in a new battle
// load_side_totals has to run before losses are written. A slot outside the army table is treated
// as an army that is not there.
int32_t battle_kind = 0;
int32_t battle_site = 0;
int16_t battle_player_army = 0;
int16_t battle_enemy_army = 0;
uint8_t battle_lost = 0;
int32_t battle_notice_frames = 0;

namespace {

// ArmyRecord troop counts in record order: the player's first count (cavalry), slingers,
// light, heavy, auxiliaries; the enemy's cavalry, missile troops, light, heavy, war elephants.
constexpr int32_t FIRST = 0, MISSILE = 1, LIGHT = 2, HEAVY = 3, FIFTH = 4, COUNTS = 5;

constexpr int32_t NOTICE_FRAMES = 100;      // "The Battle Begins!" over the first frames
constexpr int32_t VIEW_ON_ARMY = 1952;      // 4 rows and 4 columns on from the army's cell
constexpr int32_t DEFENDERS_PER_SIZE = 200;  // a village's total by its size
constexpr int32_t DEFENDER_MEN_PER_SIZE = 150;
constexpr int32_t DEFENDER_EXPERIENCE = 3;
constexpr int32_t MAX_EXPERIENCE = 4;
constexpr int32_t PEACE_MAX = 1000;
constexpr int32_t PEACE_WON = 24, PEACE_WON_VILLAGE = 12, PEACE_LOST = 12;
constexpr int32_t MAX_LOSS_PERCENT = 90;
constexpr int32_t MOOD_WON = 17, MOOD_LOST = 18;
constexpr int32_t FORT_SUPPLY_AFTER_DEFEAT = 2;
constexpr int32_t PLEBS_FLOOR = 4;  // plebs emptied by lost slingers come back as this many

// Slot 0 means no army, so it gives nullptr just as an index past the table does; callers test the
// pointer before touching the record.
ArmyRecord* army_at(int32_t slot) { return slot > 0 && slot < ARMY_SLOTS ? &armies[slot] : nullptr; }

int32_t count(const ArmyRecord& a, int32_t i) { return load_i32(a.troops[i]); }
// Takes 64 bits so that sums and products need no range test at the call; a value beyond the int32
// range is pinned to the limit instead of wrapping.
void set_count(ArmyRecord& a, int32_t i, int64_t v) {
  store_i32(a.troops[i], static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)));
}

int64_t sum_counts(const ArmyRecord& a) {
  int64_t total = 0;
  for (int32_t i = 0; i < COUNTS; ++i) total += count(a, i);
  return total;
}
// keep_percent and zero_counts leave the stored total as it was; apply_battle_result brings it up
// to date afterwards for the player's army and, after a defeat, for the enemy's.
void recount_total(ArmyRecord& a) {
  store_i32(a.total_troops, static_cast<int32_t>(std::clamp<int64_t>(sum_counts(a), INT32_MIN, INT32_MAX)));
}

// The ArmyRecord count that a figure's army class adds its men to.
constexpr int32_t COUNT_OF_CLASS[5] = {HEAVY, LIGHT, MISSILE, FIRST, FIFTH};

// A win worth 24 at 990 points gives 1000, not 1014, and a defeat at 5 points gives 0.
void add_peace(int32_t delta) { peace_points = std::clamp(peace_points + delta, 0, PEACE_MAX); }

// The morale byte of an ArmyRecord serves as its experience in this driver; an army already at 4
// gains nothing.
void raise_experience(ArmyRecord& a) {
  if (a.morale < MAX_EXPERIENCE) ++a.morale;
}

// The experience bonus of an army of n men at experience e.
int64_t experience_bonus(int64_t n, int64_t e) {
  // With experience 3, 49 men score 60, 50 men 150, 200 men 240 and 201 men 300: exactly 50
  // belongs to the larger bracket, exactly 100 and 200 to the smaller.
  if (n < 50) return e * 20;
  if (n <= 100) return e * 50;
  if (n <= 200) return e * 80;
  return e * 100;
}

// The base loss of the winner with w men against l men.
int64_t base_loss(int64_t w, int64_t l) {
  // The tests run from the longest odds down, so the order matters: 1000 men against 100 also pass
  // every later test but must lose only 50. 300 against 100 lose 60.
  if (w >= 10 * l) return w / 20;
  if (w >= 5 * l) return w / 10;
  if (w >= 3 * l) return w / 5;
  if (w >= 2 * l) return w / 4;
  if (w >= l + l / 2) return w / 3;
  if (w >= l) return w / 2;
  // Reached because the winner is chosen by score and not by men, so it can be the smaller side:
  // 80 men who beat 100 lose 60.
  return 3 * w / 4;
}

// The base loss cut by how far the winner's score s passed the loser's t.
int64_t loss_by_margin(int64_t loss, int64_t s, int64_t t) {
  // The comparisons are strict, so a score of exactly twice the loser's leaves the loss whole.
  // With s 900 and t 250 the third test is the first to hold, and a loss of 60 becomes 20.
  if (s > 5 * t) return loss / 5;
  if (s > 4 * t) return loss / 4;
  if (s > 3 * t) return loss / 3;
  if (s > 2 * t) return loss / 2;
  return loss;
}

// Each listed count keeps (100 - loss) percent of itself.
void keep_percent(ArmyRecord& a, std::initializer_list<int32_t> which, int64_t loss) {
  // A loss of 130 percent is cut to 90, so 50 men leave 5; the division rounds down, so 5 men
  // leave none.
  const int64_t keep = 100 - std::clamp<int64_t>(loss, 0, MAX_LOSS_PERCENT);
  for (int32_t i : which) set_count(a, i, int64_t{count(a, i)} * keep / 100);
}

void zero_counts(ArmyRecord& a) {
  for (int32_t i = 0; i < COUNTS; ++i) set_count(a, i, 0);
}

// The prompt shown and answered: dialog_answer 1 fights.
void ask_take_charge() {
  ui_mode = 0;
  stop_music();
  if (settings.music_enabled != 0) voice_clip_play("prebatle.raw");
  if (const ArmyRecord* player = army_at(battle_player_army)) {
    jump_province_view_to(load_i32(player->cell_offset) + VIEW_ON_ARMY);
    if (view_kind == 1) draw_province_view();
  }
  show_battle_prompt();
  // Cleared just before the loop so that values left by an earlier dialog can neither end this one
  // nor answer it. If dialog_answer is still 0 when the loop ends, the battle is resolved
  // unfought.
  modal_done = 0;
  dialog_answer = 0;
  while (modal_done == 0) run_prebattle_frame();
  wait_buttons_released();
}

void show_result() {
  play_view_video(battle_lost != 0 ? "battlost.smk" : "battwon.smk");
  set_view_map_description(view_kind);
  set_map_view_geometry(zoom_level);
  ui_mode = 0;
  show_battle_result();
  modal_done = 0;
  while (modal_done == 0) {
    run_plain_frame();
    if (right_click != 0) modal_done = 1;
  }
  voice_clip_stop();
}

void back_to_the_map() {
  // After a fought battle restore_map_view has already put view_kind back from the battlefield's
  // 2; anything but 1 takes the city branch.
  if (view_kind == 1) {
    show_province_interface(1);
  } else {
    show_city_interface(1);
  }
  play_music_file("cityprov.xmi", 0);
  city_music_started = 1;
  view_full_redraw = 1;
  mark_refresh_map_area(1);
}

}  // namespace

void set_battle_sides() {
  // In mode 4 a battle already owns these slots, and changing them would send its result to other
  // armies.
  if (game_mode == 4) return;
  const ArmyRecord* mover = army_at(current_army);
  // Only the mover is tested: when current_army is not a legion, the probed slot becomes the
  // player's without a look at its kind.
  if (mover != nullptr && mover->kind == ArmyKind::LEGION) {
    battle_player_army = current_army;
    battle_enemy_army = probe_army_slot;
  } else {
    battle_player_army = probe_army_slot;
    battle_enemy_army = current_army;
  }
}

void prepare_village_defenders(int32_t size) {
  if (game_mode == 4) return;
  battle_player_army = current_army;
  battle_enemy_army = ARMY_DEFENDERS_SLOT;
  ArmyRecord& d = armies[ARMY_DEFENDERS_SLOT];
  // The slot is shared by all villages, so the counts of the last one must go before a single
  // class is filled below.
  clear_army_record(d);
  d.morale = DEFENDER_EXPERIENCE;
  const int32_t province = province_row(current_province);
  d.name = static_cast<uint8_t>(province);
  d.nation = people_nations[province];
  store_i32(d.total_troops, DEFENDERS_PER_SIZE * size);
  // The total sizes the battle; the one class of men deploys and resolves it.
  const uint8_t* types = NationTroopTypes[d.nation < ENEMY_NATIONS ? d.nation : 0];
  // A village of size 3 gets a total of 600 but 450 men.
  const int32_t men = DEFENDER_MEN_PER_SIZE * size;
  // The first non-zero type wins in the order light, missile, heavy, so a nation with both light
  // and missile types sends only light men. With none of the three the counts stay at 0.
  if (types[5] != 0) {
    set_count(d, LIGHT, men);
  } else if (types[6] != 0) {
    set_count(d, MISSILE, men);
  } else if (types[4] != 0) {
    set_count(d, HEAVY, men);
  }
}

void run_battle_encounter(int32_t resume) {
  battle_notice_frames = 0;
  if (resume == 0) {
    battle_notice_frames = NOTICE_FRAMES;
    ask_take_charge();
    // The start counts have to be taken before run_battle or auto_resolve_battle leads to losses,
    // because apply_battle_result subtracts the survivors from them. A resumed battle skips this
    // and uses the values already in these globals.
    load_side_totals();
    // Holds only if the battle is not fought; run_battle replaces it at once through
    // reset_battle_controls.
    battle_state = BattleState::AUTO_RESOLVE;
  } else {
    dialog_answer = 1;  // a resumed battle is one the player chose to fight
  }
  voice_clip_stop();
  fast_forward = 0;
  if (dialog_answer == 1) {
    run_battle(resume);
    // The survivors exist only as figures until this copies them into the armies, and it must come
    // before decide_battle_outcome, which cuts a retreating army's counts further. An abandoned
    // battle leaves both armies untouched.
    if (battle_state != BattleState::ABANDONED) recount_battle_sides();
  }
  if (decide_battle_outcome() == 0) return;
  show_result();
  apply_battle_result();
  back_to_the_map();
}

int32_t decide_battle_outcome() {
  ArmyRecord* player = army_at(battle_player_army);
  switch (battle_state) {
    case BattleState::RETREAT:
      battle_lost = 1;
      if (player != nullptr) {
        // These fractions apply to the men who survived the fighting: 100 heavy, 90 light and 80
        // slingers come away as 50, 30 and 20, while auxiliaries and cavalry are lost entirely.
        set_count(*player, HEAVY, count(*player, HEAVY) / 2);
        set_count(*player, LIGHT, count(*player, LIGHT) / 3);
        set_count(*player, MISSILE, count(*player, MISSILE) / 4);
        set_count(*player, FIFTH, 0);
        set_count(*player, FIRST, 0);
      }
      return 1;
    case BattleState::SURRENDER:
      battle_lost = 1;
      if (player != nullptr) zero_counts(*player);
      return 1;
    case BattleState::FINISHED:
      // Only the player's side is looked at, so when both sides break together the battle counts
      // as lost.
      battle_lost = battle_player_men > 0 && battle_player_morale > 0 ? 0 : 1;
      return 1;
    case BattleState::AUTO_RESOLVE:
      auto_resolve_battle();
      return 1;
    case BattleState::ABANDONED:
      return 0;
    default:  // 8 and 9 among them
      battle_lost = 0;
      return 1;
  }
}

void load_side_totals() {
  // Stands in for an army that is not there, so its total and start counts load as 0.
  static const ArmyRecord none{};
  const ArmyRecord* p = army_at(battle_player_army);
  const ArmyRecord* e = army_at(battle_enemy_army);
  const ArmyRecord& player = p != nullptr ? *p : none;
  const ArmyRecord& enemy = e != nullptr ? *e : none;
  // The men come from the stored totals, not from the counts: for village defenders this is 200
  // per size while their start counts add up to 150 per size.
  battle_player_men = load_i32(player.total_troops);
  battle_enemy_men = load_i32(enemy.total_troops);
  battle_player_auxiliaries_start = count(player, FIFTH);
  battle_player_cavalry_start = count(player, FIRST);
  battle_player_heavy_infantry_start = count(player, HEAVY);
  battle_player_light_infantry_start = count(player, LIGHT);
  battle_player_slingers_start = count(player, MISSILE);
  battle_enemy_war_elephants_start = count(enemy, FIFTH);
  battle_enemy_cavalry_start = count(enemy, FIRST);
  battle_enemy_heavy_infantry_start = count(enemy, HEAVY);
  battle_enemy_light_infantry_start = count(enemy, LIGHT);
  battle_enemy_missile_troops_start = count(enemy, MISSILE);
}

void recount_battle_sides() {
  ArmyRecord* player = army_at(battle_player_army);
  ArmyRecord* enemy = army_at(battle_enemy_army);
  int64_t men[2][COUNTS] = {};  // by side: 0 enemy, 1 player
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    const uint8_t* s = soldier_bytes(slot);
    if (s[SoldierField::IN_USE] == 0) continue;
    const int32_t army_class = s[SoldierField::ARMY_CLASS];
    // A class past the last one has no count in the record and would index beyond COUNT_OF_CLASS.
    if (army_class > ArmyClass::ELEPHANTS_OR_AUXILIARIES) continue;
    men[s[SoldierField::SIDE] == 1 ? 1 : 0][COUNT_OF_CLASS[army_class]] += signed_byte(s, SoldierField::MEN);
  }
  for (int32_t side = 0; side < 2; ++side) {
    ArmyRecord* a = side == 1 ? player : enemy;
    if (a == nullptr) continue;
    // The counts are replaced, not reduced, so a class with no figure left on the field drops to
    // 0.
    for (int32_t i = 0; i < COUNTS; ++i) set_count(*a, i, men[side][i]);
    recount_total(*a);
  }
}

void auto_resolve_battle() {
  // Writable because both sides are changed through these references. Its counts start at 0, and
  // scaling or zeroing them keeps them at 0, so it is still empty at the next battle.
  static ArmyRecord none{};
  ArmyRecord* p = army_at(battle_player_army);
  ArmyRecord* e = army_at(battle_enemy_army);
  ArmyRecord& player = p != nullptr ? *p : none;
  ArmyRecord& enemy = e != nullptr ? *e : none;
  const int64_t b = NationTactics[enemy.nation < ENEMY_NATIONS ? enemy.nation : 0][0];

  // The player's score, the enemy's score and the loss each get their own step; adding or dropping
  // one changes the numbers drawn afterwards.
  random_step();
  const int64_t heavy = count(player, HEAVY), light = count(player, LIGHT);
  const int64_t slingers = count(player, MISSILE), auxiliaries = count(player, FIFTH);
  const int64_t P = slingers + light + heavy + auxiliaries;  // the first count does not fight here
  // With 100 heavy, 50 light, 20 slingers, no auxiliaries, experience 2 and random7 at 0, this is
  // 500 + 150 + 40 + 160 = 850.
  const int64_t S = random7 + 5 * heavy + 3 * (light + auxiliaries) + 2 * slingers + experience_bonus(P, player.morale);

  random_step();
  const int64_t E = sum_counts(enemy);
  const int64_t k = E < 50 ? 10 : E <= 100 ? 20 : E <= 200 ? 30 : E <= 400 ? 40 : E <= 600 ? 50 : 60;
  const int64_t U = count(enemy, MISSILE) + 4 * (int64_t{count(enemy, FIRST)} + count(enemy, HEAVY)) +
                    10 * int64_t{count(enemy, FIFTH)} + 3 * int64_t{count(enemy, LIGHT)} + random7 +
                    experience_bonus(E, enemy.morale) + b * k;
  // U already holds b * k, so the net effect of tactics is (b - 1) * k: an enemy of 150 men has k
  // 30, and b 2 leaves it 30 points up.
  const int64_t T = U - k;

  random_step();
  // A tie goes to the player.
  if (S >= T) {
    music_mood = MOOD_WON;
    battle_lost = 0;
    // For P 170, E 100, S 850 and T 400 the base loss is 56 and the margin halves it to 28. With a
    // roll of 0 that is 16 percent of P, and b 2 makes it 18, so 100 heavy become 82.
    const int64_t L = loss_by_margin(base_loss(P, E), S, T);
    // An enemy of no troops costs nothing, whatever its random and experience terms scored.
    const int64_t loss = E <= 0 ? 0 : (P != 0 ? ((random7 & 7) + L) * 100 / P : 0) + b;
    // The player's first count took no part in P and is spared here too, though a defeat zeroes it
    // with the others.
    keep_percent(player, {HEAVY, LIGHT, MISSILE, FIFTH}, loss);
    zero_counts(enemy);
  } else {
    music_mood = MOOD_LOST;
    battle_lost = 1;
    // The arguments swap places, since the enemy's men and score are now the winner's; b is not
    // added to its loss.
    const int64_t L = loss_by_margin(base_loss(E, P), T, S);
    // The enemy may outscore a player of no troops with none of its own: nothing to divide by.
    const int64_t loss = P <= 0 || E <= 0 ? 0 : ((random7 & 7) + L) * 100 / E;
    keep_percent(enemy, {FIRST, MISSILE, LIGHT, HEAVY, FIFTH}, loss);
    zero_counts(player);
  }
}

void apply_battle_result() {
  ArmyRecord* player = army_at(battle_player_army);
  ArmyRecord* enemy = army_at(battle_enemy_army);
  if (battle_lost == 0) {
    if (player != nullptr) raise_experience(*player);
    // The defenders' slot is refilled for each village, so that army is not marked for removal,
    // and the win brings less peace than one over a real army.
    if (battle_enemy_army == ARMY_DEFENDERS_SLOT) {
      add_peace(PEACE_WON_VILLAGE);
    } else {
      add_peace(PEACE_WON);
      if (enemy != nullptr) enemy->state = ArmyState::REMOVE;
    }
    if (player != nullptr) {
      recount_total(*player);
      player->state = player->queued_state;
    }
  } else {
    if (enemy != nullptr) raise_experience(*enemy);
    if (player != nullptr) {
      player->morale = 0;
      player->readiness = 0;
      recount_total(*player);
      player->supply = FORT_SUPPLY_AFTER_DEFEAT;
      // return_army_to_fort takes no argument, so current_army is pointed at the beaten legion
      // first. The states are written after the call so that WAIT stands whatever the call left in
      // them.
      current_army = battle_player_army;
      return_army_to_fort();
      player->state = player->queued_state = ArmyState::WAIT;
    }
    add_peace(-PEACE_LOST);
    if (enemy != nullptr) recount_total(*enemy);
  }

  const int32_t auxiliaries_now = player != nullptr ? count(*player, FIFTH) : 0;
  // Losses only: a count above its start (a saved battle's) gives no one back.
  const int32_t auxiliaries_lost = std::max(0, battle_player_auxiliaries_start - auxiliaries_now);
  auxiliaries_hired = std::max(0, auxiliaries_hired - auxiliaries_lost);
  auxiliaries_offered = std::max(0, auxiliaries_offered - auxiliaries_lost);
  const int32_t slingers_now = player != nullptr ? count(*player, MISSILE) : 0;
  const int32_t slingers_lost = std::max(0, battle_player_slingers_start - slingers_now);
  int32_t& army_duty = job_slots.slot[Job::ARMY];
  // Plebs and army jobs fall by the same number, but by no more than the jobs hold: 30 slingers
  // lost with 20 on duty take 20 from each. Plebs must be reduced before army_duty is zeroed, as
  // it is the amount taken off.
  if (slingers_lost > army_duty) {
    plebs -= army_duty;
    army_duty = 0;
  } else {
    army_duty -= slingers_lost;
    plebs -= slingers_lost;
  }
  if (plebs <= 0) plebs = PLEBS_FLOOR;
}

void reset_battle_driver() {
  battle_kind = battle_site = battle_player_army = battle_enemy_army = 0;
  battle_lost = 0;
  battle_notice_frames = 0;
}
