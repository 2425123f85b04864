// SPDX-License-Identifier: MIT
// Deployment and formation geometry: cutting the armies, the band layout, the slot shapes.
#include "game/battle/deployment.h"

#include <algorithm>

#include "game/battle/battle_driver.h"
#include "game/battle/battle_records.h"
#include "game/battle/formation_figures.h"
#include "game/data_loader.h"
#include "game/random.h"
#include "game/sim/battle_tables.h"
#include "game/sim/empire.h"
#include "game/sim/object_tables.h"
#include "game/sim/record_bytes.h"

// Turns the men counted in each army record into formation and figure records, then works out
// where those figures stand or walk. The player and enemy entry points first choose a side and lay
// out its bands, then cut one troop class after another. Each block passes through
// create_formation_with_soldiers, which sets deploy_width before asking allocate_deploy_rows for
// an anchor. The deploy_* globals carry side, direction, gap and band edges between these steps,
// so the order of calls matters. Once figures exist, the later functions share one slot formula to
// test, place or re-target them from the formation's anchor.
int32_t deploy_side = 0;
int32_t deploy_direction = 0;
int32_t deploy_gap = 0;
int32_t deploy_width = 0;
DeployBand deploy_bands[3] = {};
uint8_t opening_role_taken[4] = {};
int32_t enemy_ai_period_total = 0;

namespace {

namespace F = FormationField;
namespace S = SoldierField;

// The n-th formation of a side: placement mode (0 prefer the left, 1 the right) and band.
constexpr uint8_t DEPLOY_MODES[21] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
// The third band (value 2) first appears at index 8, so an army of eight formations or fewer
// leaves it empty.
constexpr uint8_t DEPLOY_BANDS[21] = {0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 2, 2, 0, 0, 1, 1, 2, 2, 0, 0, 0};

// Band rows by side and layout; the player's outnumbered third band is row 14.
constexpr int32_t PLAYER_ROWS[2][3] = {{14, 10, 6}, {18, 10, 14}};
// Ranks trail in the side's direction, so enemy ranks run to higher rows and player ranks to lower
// ones, away from the opponent. In the normal layout band 0 is therefore the front.
constexpr int32_t ENEMY_ROWS[2][3] = {{38, 42, 46}, {34, 38, 42}};

// Gives 5, 10, 20, 40 or 80 men for size classes 0 to 4. The largest still fits the one-byte MEN
// field of a figure.
int32_t men_per_figure() { return 5 << std::clamp(battle_size_class, 0, 4); }
// Uses the same shift as men_per_figure, so block sizes in figures do not depend on the battle
// size: 60 men at class 0 and 240 at class 2 are both 12 figures.
int32_t scaled(int32_t class0_men) { return class0_men << std::clamp(battle_size_class, 0, 4); }

int32_t army_count(const ArmyRecord& army, int32_t index) { return load_i32(army.troops[index]); }
constexpr int32_t COUNT_FIRST = 0, COUNT_MISSILE = 1, COUNT_LIGHT = 2, COUNT_HEAVY = 3, COUNT_FIFTH = 4;

// Slot 0 or a slot out of range yields an all-zero army, whose counts are too small for cut_class
// to create anything.
const ArmyRecord& battle_army(int32_t slot) {
  static const ArmyRecord none{};
  return slot > 0 && slot < ARMY_SLOTS ? armies[slot] : none;
}

// Slot 0 is skipped because a formation number of 0 means none.
bool formation_slot_free() {
  for (int32_t f = 1; f < FORMATION_SLOTS; ++f) {
    if (formation_bytes(f)[F::IN_USE] == 0) return true;
  }
  return false;
}

// Cuts a class of count men into formations of smallest..largest; the war elephants' rule
// makes a remainder under the largest one figure. Stops once no formation slot is free, so an
// absurd count cannot spin the loop for long.
template <typename Create>
void cut_class(int32_t count, int32_t smallest, int32_t largest, bool elephants, Create create) {
  // With limits 5 and 60, 130 men become 60, 60 and 10, while 124 become 60 and 60 and the last 4
  // are dropped. With the elephants' limits 2 and 10, 27 men become 10, 10 and 5.
  int32_t remaining = count;
  while (remaining >= smallest && formation_slot_free()) {
    if (elephants) {
      create(remaining < largest ? largest / 2 : largest);
    } else {
      create(std::min(remaining, largest));
    }
    // A partial block consumes the whole remainder, so the loop ends after it even when the
    // elephant rule created fewer or more men than remained.
    remaining = remaining >= largest ? remaining - largest : 0;
  }
}

// Falls back to nation 0 so that the tactics table is not indexed out of range.
int32_t nation_index() { return battle_enemy_nation >= 0 && battle_enemy_nation < ENEMY_NATIONS ? battle_enemy_nation : 0; }

// The enemy sheet of a NationTroopTypes sheet column (2 the second, 3 the third, else the first).
const SpriteSheet* enemy_sheet(int32_t column, int32_t& sprite_set) {
  // Columns 1, 2 and 3 map to sprite sets 4, 5 and 6. The chosen set goes back through the
  // reference, because each figure stores it beside its sheet.
  const int32_t sheet = column == 2 || column == 3 ? column : 1;
  sprite_set = sheet + 3;
  return sprite_set_sheet(sprite_set, 0);
}

// Must run before the bands are initialised, since they pick their rows by deploy_side.
void start_side(int32_t side) {
  deploy_side = side;
  deploy_direction = side == 1 ? -1 : 1;
  deploy_gap = side == 1 ? 1 : 3;
}

int32_t clamp_to_field(int32_t v) { return std::clamp(v, 0, BATTLE_SIZE - 1); }

bool valid_formation(int32_t formation) {
  return formation > 0 && formation < FORMATION_SLOTS && formation_bytes(formation)[F::IN_USE] != 0;
}

}  // namespace

void init_deploy_bands() {
  for (int32_t b = 0; b < 3; ++b) {
    // Both edges start at the same column. The first block fills from there to the right, and
    // later ones grow the band outwards from it.
    deploy_bands[b] = {1, 26, 26, deploy_side == 1 ? PLAYER_ROWS[0][b] : ENEMY_ROWS[0][b]};
  }
}

void init_deploy_bands_outnumbered() {
  for (int32_t b = 0; b < 3; ++b) {
    deploy_bands[b] = {1, 26, 26, deploy_side == 1 ? PLAYER_ROWS[1][b] : ENEMY_ROWS[1][b]};
  }
}

// Blocks 6 wide with a gap of 1 show the edges moving: index 0 takes column 26 and moves right to
// 33, index 1 takes 33 if it fits and moves right to 40, and index 4 takes 19, which becomes the
// new left edge.
DeployAnchor allocate_deploy_rows(int32_t index) {
  const int32_t n = index >= 0 ? index % 21 : 0;  // past the table, the entries repeat
  DeployBand& band = deploy_bands[DEPLOY_BANDS[n]];
  const int32_t width = deploy_width, gap = deploy_gap;
  int32_t column;
  // The first block ignores the preferred side and leaves the left edge at its own first column.
  if (band.unused != 0) {
    band.unused = 0;
    column = band.left;
    band.right += width + gap;
  } else if (DEPLOY_MODES[n] == 1) {
    // The preferred side is tested for room, the fallback side is not. An edge may thus pass the
    // field's border, which is why the column is clamped afterwards.
    if (band.right + width < BATTLE_SIZE) {
      column = band.right;
      band.right += width + gap;
    } else {
      band.left -= gap + width;
      column = band.left;
    }
  } else if (band.left - gap - width >= 0) {
    band.left -= gap + width;
    column = band.left;
  } else {
    column = band.right;
    band.right += width + gap;
  }
  // A band with no room left on either side keeps the block on the field; cells already
  // taken there stay empty, as a failed figure does.
  column = std::clamp(column, 0, std::max(0, BATTLE_SIZE - width));
  return {column, band.row};
}

void create_formation_with_soldiers(int32_t index, int32_t type, int32_t walk_delay, int32_t may_shoot,
                                    int32_t army_class, int32_t outnumbered, int32_t experience, int32_t men,
                                    int32_t rows, int32_t spacing, const SpriteSheet* sheet,
                                    const SpriteSheet* second_sheet, int32_t sprite_set) {
  // Steps the generator once per formation, and again per figure below, so that the random7 reads
  // do not all use one value.
  random_step();
  const int32_t per = men_per_figure();
  const int32_t n = men / per;
  // The tests run from deep to shallow so that one reduction can lead to the next: 8 figures asked
  // to stand 4 deep drop to 3 and then to 2 rows, and 4 figures end in a single row.
  if (n < 15 && rows == 4) rows = 3;
  if (n < 10 && rows == 3) rows = 2;
  if (n < 5 && rows == 2) rows = 1;
  if (rows < 1) rows = 1;
  // Counts full files only: 7 figures in 2 rows give width 3, and the seventh stands in the gap
  // column. It must be set before the anchor is allocated, which reads it.
  deploy_width = (n / rows) * spacing;
  const DeployAnchor anchor = allocate_deploy_rows(index);
  // On failure nothing is filled in, but the band edges have already moved, so the space stays
  // reserved.
  if (create_formation(type, anchor.x, anchor.y, deploy_side) == 0) return;
  const int32_t formation = new_formation;
  uint8_t* f = formation_bytes(formation);

  // The balance counts for the player and against the enemy. With experience 3 and balance 2, the
  // player gets 50 + 30 + 10 = 90 and the enemy 50 + 30 - 10 = 70.
  int32_t morale = 50 + 10 * experience;
  morale += (deploy_side == 1 ? 5 : -5) * battle_strength_balance;
  morale = std::clamp(morale, 25, 100);
  f[F::MORALE] = f[F::MORALE_CEILING] = static_cast<uint8_t>(morale);
  f[F::WIDTH] = static_cast<uint8_t>(deploy_width);
  f[F::ROWS] = static_cast<uint8_t>(rows);
  f[F::BYTE_50] = 1;
  f[F::SHAPE] = OrderShape::LINE;
  f[F::SIDE_DIRECTION] = static_cast<uint8_t>(deploy_direction);
  // The men the figures carry: a remainder below one figure's men is not on the field, so it
  // must not count as lost at the first morale check.
  store_i32_at(f, F::MEN, n * per);
  store_i32_at(f, F::MEN_START, n * per);
  f[F::MAY_SHOOT] = static_cast<uint8_t>(may_shoot);
  f[F::OUTNUMBERED] = static_cast<uint8_t>(outnumbered);
  f[F::ARMY_CLASS] = static_cast<uint8_t>(army_class);
  if (deploy_side == 1) {
    store_i16_at(f, F::AI_PERIOD, 0);
  } else {
    store_i16_at(f, F::AI_PERIOD, static_cast<int16_t>(enemy_ai_period_total));
    // Adds 6 to 13 for the next formation, so no two enemy formations of a battle get the same
    // period while the total fits 16 bits.
    enemy_ai_period_total += (random7 & 7) + 6;
  }
  store_i16_at(f, F::AI_TIMER, 0);

  // Roles 1 and 2 go to the first block on each side of column 26, then 4 and 3 to whichever
  // blocks follow. With all roles open, anchors 26, 20 and 33 receive roles 1, 4 and 2. Once no
  // role fits, the field is left alone.
  if (deploy_side == 0 && army_class == ArmyClass::LIGHT_INFANTRY) {
    int32_t role = 0;
    if (opening_role_taken[0] == 0 && anchor.x <= 26) {
      role = 1;
    } else if (opening_role_taken[1] == 0 && anchor.x > 26) {
      role = 2;
    } else if (opening_role_taken[3] == 0) {
      role = 4;
    } else if (opening_role_taken[2] == 0) {
      role = 3;
    }
    if (role != 0) {
      opening_role_taken[role - 1] = 1;
      f[F::OPENING_ROLE] = static_cast<uint8_t>(role);
    }
  }

  const int8_t* tactics = NationTactics[nation_index()];
  for (int32_t i = 0; i < n; ++i) {
    random_step();
    int32_t dx, dy;
    if (rows == 1) {
      dx = spacing * i;
      dy = 0;
    } else {
      // Fills file by file: figure 0 in front, figure 1 behind it, figure 2 at the front of the
      // next file. This matches the LINE case of formation_slot_offset, so a later line order
      // finds the figures already on their slots.
      dx = spacing * (i / rows);
      dy = (i % rows) * deploy_direction * spacing;
    }
    if (create_soldier(type, anchor.x, dx, anchor.y, dy, deploy_side, formation) == 0) break;
    uint8_t* s = soldier_bytes(new_soldier);
    s[S::STATE] = SoldierState::STAND;
    s[S::SIDE_DIRECTION] = static_cast<uint8_t>(deploy_direction);
    s[S::ARMY_CLASS] = static_cast<uint8_t>(army_class);
    s[S::SPACING] = static_cast<uint8_t>(spacing);
    s[S::ROWS] = static_cast<uint8_t>(rows);
    s[S::MAY_SHOOT] = static_cast<uint8_t>(may_shoot);
    s[S::WALK_DELAY] = static_cast<uint8_t>(walk_delay);
    s[S::IN_FORMATION] = 1;
    s[S::SHAPE] = OrderShape::LINE;
    s[S::MEN] = static_cast<uint8_t>(per);
    set_sheet_ref(s, S::SHEET, sheet);
    set_sheet_ref(s, S::RIDER_SHEET, second_sheet);
    s[S::SPRITE_SET] = static_cast<uint8_t>(sprite_set);
    s[S::BODY] = second_sheet != nullptr ? 1 : type == SoldierType::WAR_ELEPHANTS ? 2 : 0;
    // Starts each figure at a random count from 0 to 31, so a formation's reloads are not in step.
    s[S::RELOAD_COUNTER] = static_cast<uint8_t>(random7 & 31);
    // Only enemy figures get the nation's bonus: a value of 10 gives 10 to most classes, 5 to
    // light infantry and 0 to missile troops.
    if (deploy_side == 0) {
      int32_t bonus = tactics[0];
      if (army_class == ArmyClass::LIGHT_INFANTRY) bonus /= 2;
      if (army_class == ArmyClass::MISSILE_TROOPS) bonus = 0;
      s[S::FIRST_STRIKE] = static_cast<uint8_t>(bonus);
    }
    // 0 means no figure yet, so FIRST is written once while LAST moves on with each new figure.
    if (f[F::FIRST] == 0) f[F::FIRST] = static_cast<uint8_t>(new_soldier);
    f[F::LAST] = static_cast<uint8_t>(new_soldier);
    ++f[F::FIGURE_COUNT];
  }
}

void deploy_player_army() {
  start_side(1);
  if (player_outnumbered != 0) {
    init_deploy_bands_outnumbered();
  } else {
    init_deploy_bands();
  }
  const ArmyRecord& army = battle_army(battle_player_army);
  const int32_t experience = army.morale;
  // Runs on across all four classes, so the classes cut first get the earlier entries of the band
  // tables.
  int32_t index = 0;
  struct PlayerClass {
    int32_t count, type, delay, shoot, army_class;
    const SpriteSheet* sheet;
    const SpriteSheet* second;
    int32_t set;
  };
  // The auxiliaries' rider sheet is loaded for mounted auxiliaries only.
  const SpriteSheet* aux_rider = auxiliary_class == 0 ? &battle_extra_sheet_b : nullptr;
  // The order decides who stands where. Two heavy blocks take indices 0 and 1 in band 0, and the
  // light infantry then starts at index 2 in band 1.
  const PlayerClass classes[4] = {
      {army_count(army, COUNT_HEAVY), SoldierType::HEAVY_INFANTRY, 3, 0, ArmyClass::HEAVY_INFANTRY,
       &battle_roman_sheet_a, nullptr, SpriteSet::ROMAN_A},
      {army_count(army, COUNT_LIGHT), SoldierType::LIGHT_INFANTRY, 2, 0, ArmyClass::LIGHT_INFANTRY,
       &battle_roman_sheet_b, nullptr, SpriteSet::ROMAN_B},
      {army_count(army, COUNT_MISSILE), SoldierType::ROMAN_SLINGERS, 2, 1, ArmyClass::MISSILE_TROOPS,
       &battle_roman_sheet_c, nullptr, SpriteSet::ROMAN_C},
      {army_count(army, COUNT_FIFTH), auxiliary_troop_kind, auxiliary_frame_delay, auxiliaries_may_shoot,
       ArmyClass::ELEPHANTS_OR_AUXILIARIES, &battle_extra_sheet_a, aux_rider, SpriteSet::AUXILIARIES},
  };
  for (const PlayerClass& c : classes) {
    // These limits mean 1 to 12 figures per block, hence at most 6 files in the two rows
    // requested.
    cut_class(c.count, scaled(5), scaled(60), false, [&](int32_t men) {
      create_formation_with_soldiers(index++, c.type, c.delay, c.shoot, c.army_class, player_outnumbered,
                                     experience, men, 2, 1, c.sheet, c.second, c.set);
    });
  }
}

void deploy_enemy_army() {
  const ArmyRecord& army = battle_army(battle_enemy_army);
  // Set before any formation is made, because nation_index reads it for the figures' tactics.
  battle_enemy_nation = army.nation < ENEMY_NATIONS ? army.nation : 0;
  const uint8_t* types = NationTroopTypes[battle_enemy_nation];
  const int8_t* tactics = NationTactics[battle_enemy_nation];
  // Marking a role as taken withholds it: a zero in entry 8 bars roles 1 and 2, a zero in entry 9
  // bars roles 3 and 4. This has to precede the light infantry's deployment, which hands the roles
  // out.
  if (tactics[8] == 0) opening_role_taken[0] = opening_role_taken[1] = 1;
  if (tactics[9] == 0) opening_role_taken[2] = opening_role_taken[3] = 1;
  start_side(0);
  if (enemy_outnumbered != 0) {
    init_deploy_bands_outnumbered();
  } else {
    init_deploy_bands();
  }
  const int32_t experience = army.morale;
  int32_t index = 0;
  auto deploy = [&](int32_t count, int32_t smallest, int32_t largest, bool elephants, int32_t type, int32_t delay,
                    int32_t shoot, int32_t army_class, int32_t rows, int32_t spacing, const SpriteSheet* sheet,
                    const SpriteSheet* second, int32_t set) {
    cut_class(count, scaled(smallest), scaled(largest), elephants, [&](int32_t men) {
      create_formation_with_soldiers(index++, type, delay, shoot, army_class, enemy_outnumbered, experience, men,
                                     rows, spacing, sheet, second, set);
    });
  };
  int32_t set = 0;
  const SpriteSheet* sheet = enemy_sheet(types[4], set);
  deploy(army_count(army, COUNT_HEAVY), 8, 80, false, types[1], 3, 0, ArmyClass::HEAVY_INFANTRY, 2, 1, sheet,
         nullptr, set);
  sheet = enemy_sheet(types[5], set);
  deploy(army_count(army, COUNT_LIGHT), 10, 100, false, types[2], 2, 0, ArmyClass::LIGHT_INFANTRY, 2, 1, sheet,
         nullptr, set);
  sheet = enemy_sheet(types[6], set);
  deploy(army_count(army, COUNT_MISSILE), 10, 100, false, types[3], 2, types[3] >= 9 ? 1 : 0,
         ArmyClass::MISSILE_TROOPS, 2, 1, sheet, nullptr, set);
  // Passing a second sheet is what gives these figures body kind 1. They stand in a single row,
  // and only horse archers may shoot.
  deploy(army_count(army, COUNT_FIRST), 3, 30, false, types[0], 0, types[0] == SoldierType::HORSE_ARCHERS ? 1 : 0,
         ArmyClass::CAVALRY, 1, 1, &battle_enemy_sheet_a, &battle_enemy_sheet_b, SpriteSet::ENEMY_A);
  // Full blocks hold two figures and a remainder one. Spacing 2 leaves a free column after each,
  // so a full block is 4 wide.
  deploy(army_count(army, COUNT_FIFTH), 2, 10, true, SoldierType::WAR_ELEPHANTS, 2, 0,
         ArmyClass::ELEPHANTS_OR_AUXILIARIES, 1, 2, &battle_enemy_sheet_a, nullptr, SpriteSet::ENEMY_A);
}

// Spacing, rows and direction come from the figure, not the formation. A figure number out of
// range gets the anchor itself.
SlotOffset formation_slot_offset(int32_t shape, int32_t n, int32_t figure) {
  if (figure <= 0 || figure >= SOLDIER_SLOTS) return {0, 0};
  const uint8_t* s = soldier_bytes(figure);
  const int32_t spacing = s[S::SPACING], rows = s[S::ROWS], dir = signed_byte(s, S::SIDE_DIRECTION);
  // Keeps the divisor between 1 and 4, so a stored row count of 0 cannot divide by zero.
  auto q = [](int32_t r) { return r <= 1 ? 1 : r >= 4 ? 4 : r; };
  switch (shape) {
    // With 2 rows, spacing 1 and direction -1, n = 5 gives (2, -1): third file, second rank.
    case OrderShape::LINE:
      if (rows <= 1) return {spacing * n, 0};
      return {spacing * (n / q(rows)), spacing * (n % q(rows)) * dir};
    // The line turned by a quarter: the same n = 5 gives (-1, 2), so the ranks run along y.
    case OrderShape::COLUMN:
      if (rows <= 1) return {0, spacing * n};
      return {spacing * (n % q(rows)) * dir, spacing * (n / q(rows))};
    // One rank deeper than the line, up to 4: the same n = 5 now gives (1, -2).
    case OrderShape::SQUARE:
      return {spacing * (n / q(rows + 1)), spacing * (n % q(rows + 1)) * dir};
    default:
      return {0, 0};
  }
}

// Works in two passes. All figures are lifted off the map before any is set down, so one may take
// a cell that another of the same formation has just left.
void place_formation(int32_t formation, int32_t shape) {
  if (!valid_formation(formation)) return;
  uint8_t* f = formation_bytes(formation);
  f[F::SHAPE] = static_cast<uint8_t>(shape);
  if (shape == OrderShape::CHARGE) return;
  for_each_formation_figure(formation, [](int32_t slot) {
    const int32_t offset = load_i32_at(soldier_bytes(slot), S::CELL_OFFSET);
    // Clears the cell only if it still names this figure, so another figure's entry is not erased.
    if (battle_offset_valid(offset) && battle_cell_at(offset).soldier == slot) battle_cell_at(offset).soldier = 0;
  });
  const int32_t ax = f[F::ANCHOR_X], ay = f[F::ANCHOR_Y];
  int32_t n = 0;
  for_each_formation_figure(formation, [&](int32_t slot) {
    uint8_t* s = soldier_bytes(slot);
    // The number advances even for a figure that cannot take its slot, so those after it keep
    // their own slots.
    const SlotOffset o = formation_slot_offset(shape, n++, slot);
    int32_t x = ax + o.dx, y = ay + o.dy;
    // A slot off the field or taken (never so after formation_fits_at) keeps the figure where it was.
    if (!battle_on_map(x, y) || (battle_cell(x, y).soldier != 0 && battle_cell(x, y).soldier != slot)) {
      x = signed_byte(s, S::X);
      y = signed_byte(s, S::Y);
    }
    s[S::X] = static_cast<uint8_t>(x);
    s[S::Y] = static_cast<uint8_t>(y);
    if (battle_on_map(x, y)) {
      store_i32_at(s, S::CELL_OFFSET, battle_offset(x, y));
      // Writes to an empty cell only, so a figure kept at its old position does not overwrite one
      // already set down there.
      if (battle_cell(x, y).soldier == 0) battle_cell(x, y).soldier = static_cast<uint8_t>(slot);
    }
    s[S::SLOT_DX] = static_cast<uint8_t>(o.dx);
    s[S::SLOT_DY] = static_cast<uint8_t>(o.dy);
    s[S::SHAPE] = static_cast<uint8_t>(shape);
    s[S::IN_FORMATION] = 1;
    s[S::STATE] = SoldierState::STAND;
    s[S::STEP_PHASE] = 0;
    s[S::PHASE_DELAY] = 0;
    s[S::WALKING] = 0;
    s[S::MOVE_FLAGS] = static_cast<uint8_t>((s[S::MOVE_FLAGS] & ~MoveFlag::ARRIVED) | MoveFlag::AT_CENTRE);
  });
}

// Numbers the figures as place_formation does, so both look at the same slots. A charge has no
// slots and passes before the formation is even checked.
int32_t formation_fits_at(int32_t formation, int32_t shape) {
  if (shape == OrderShape::CHARGE) return 1;
  if (!valid_formation(formation)) return 0;
  const uint8_t* f = formation_bytes(formation);
  const int32_t ax = f[F::ANCHOR_X], ay = f[F::ANCHOR_Y];
  int32_t n = 0;
  bool fits = true;
  for_each_formation_figure(formation, [&](int32_t slot) {
    const SlotOffset o = formation_slot_offset(shape, n++, slot);
    const int32_t x = ax + o.dx, y = ay + o.dy;
    if (!battle_on_map(x, y) || battle_offset(x, y) >= battle_deploy_limit) {
      fits = false;
      // Leaves only the callback, and the remaining figures are still visited. The result can turn
      // false but not back to true.
      return;
    }
    const int32_t other = battle_cell(x, y).soldier;
    // The formation's own figures do not block a slot, because placing lifts them first.
    if (other != 0 && (other >= SOLDIER_SLOTS || soldier_bytes(other)[S::FORMATION] != formation)) fits = false;
  });
  return fits ? 1 : 0;
}

// Changes targets and states only; the map cells and current positions stay as they are. A charge
// gets no targets at all.
void order_formation_move(int32_t formation, int32_t shape, int32_t take_post) {
  if (!valid_formation(formation)) return;
  uint8_t* f = formation_bytes(formation);
  f[F::SHAPE] = static_cast<uint8_t>(shape);
  const int32_t ax = f[F::ANCHOR_X], ay = f[F::ANCHOR_Y];
  int32_t n = 0;
  for_each_formation_figure(formation, [&](int32_t slot) {
    uint8_t* s = soldier_bytes(slot);
    if (shape == OrderShape::CHARGE) {
      s[S::STATE] = SoldierState::CHARGE;
    } else {
      const SlotOffset o = formation_slot_offset(shape, n, slot);
      s[S::TARGET_X] = static_cast<uint8_t>(ax + o.dx);
      s[S::TARGET_Y] = static_cast<uint8_t>(ay + o.dy);
      s[S::SLOT_DX] = static_cast<uint8_t>(o.dx);
      s[S::SLOT_DY] = static_cast<uint8_t>(o.dy);
      s[S::SHAPE] = static_cast<uint8_t>(shape);
      // With take_post 0 the figures keep their state and merely get new targets, except that
      // routing ones are called back to their post.
      if (take_post != 0 || s[S::STATE] == SoldierState::ROUT) s[S::STATE] = SoldierState::TAKE_POST;
    }
    s[S::IN_FORMATION] = 0;
    ++n;
  });
}

// Modes 1 and 2 aim beside the player's left and right flank, the other modes start from column
// 44.
void form_up_formation(int32_t mode) {
  if (!valid_formation(current_formation)) return;
  uint8_t* f = formation_bytes(current_formation);
  int32_t x = 44;
  if (mode == 1) x = clamp_to_field(player_min_x - 6);
  if (mode == 2) x = clamp_to_field(player_max_x + 8);
  const bool column = (mode == 1 || mode == 2) && NationTactics[nation_index()][7] == 1;
  if (column) {
    f[F::ORDER] = FormationOrder::FORM_COLUMN;
  } else {
    f[F::ORDER] = FormationOrder::ADVANCE;
    // Shifts the two-deep line left by its own length so that it ends near the flank column. With
    // player_max_x 30 and 20 figures, x goes from 38 to 28 and the files fill columns 28 to 37.
    if (mode == 2) x -= f[F::FIGURE_COUNT] / 2;
  }
  f[F::ADVANCED] = 1;
  const int32_t y0 = f[F::ANCHOR_Y];
  int32_t i = 0;
  for_each_formation_figure(current_formation, [&](int32_t slot) {
    uint8_t* s = soldier_bytes(slot);
    const uint8_t state = s[S::STATE];
    // Skipped figures do not advance i, so the others close up without holes.
    if (state == SoldierState::DYING || state == SoldierState::CHARGE || state == SoldierState::ROUT) return;
    s[S::STATE] = SoldierState::TAKE_POST;
    int32_t tx, ty;
    if (column) {
      // Two abreast, starting 20 rows before the anchor: figure 5 goes to (x + 1, y0 - 18).
      tx = x + i % 2;
      ty = y0 - 20 + i / 2;
      s[S::SHAPE] = OrderShape::COLUMN;
    } else if (mode == 1 || mode == 2) {
      tx = x + i / 2;
      ty = y0 + i % 2 - 16;
    } else {
      tx = x + i / 2;
      ty = y0 + i % 2 - 2 * mode;
      // Moves the base for each figure, so the targets spread out to the left: the first five fall
      // on columns 44, 42, 41, 39 and 38, alternating between two rows.
      x -= 2;
    }
    // A form-up never sends a figure off the field (routs and stampedes do, on purpose).
    s[S::TARGET_X] = static_cast<uint8_t>(clamp_to_field(tx));
    s[S::TARGET_Y] = static_cast<uint8_t>(clamp_to_field(ty));
    ++i;
  });
}

// Needed between battles: the deploy functions set side and bands anew but do not clear the taken
// roles or the running AI period.
void reset_deployment() {
  deploy_side = deploy_direction = deploy_gap = deploy_width = 0;
  for (DeployBand& b : deploy_bands) b = {};
  for (uint8_t& r : opening_role_taken) r = 0;
  enemy_ai_period_total = 0;
}
