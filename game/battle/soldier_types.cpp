// SPDX-License-Identifier: MIT
// Soldier type handlers and the states that stand, walk, charge, flee and die.
#include "game/battle/soldier_types.h"

#include "game/battle/battle_records.h"
#include "game/battle/deployment.h"
#include "game/battle/figure_frames.h"
#include "game/battle/melee.h"
#include "game/battle/shooting.h"
#include "game/battle/soldier_movement.h"
#include "game/random.h"
#include "game/sim/battle_tables.h"
#include "game/sim/walkers.h"
#include "game/sound/ambient_sounds.h"

namespace {

namespace S = SoldierField;

constexpr int32_t DEATH_FRAMES_FOOT = 160;
constexpr int32_t DEATH_FRAMES_MOUNTED = 72;
constexpr int32_t LAST_DEATH_TICK = 30;
constexpr int32_t STAMPEDE_SOUND_PERIOD = 64;

// Stores the type's values and runs the figure's state.
void run_type(uint8_t attack, uint8_t defence) {
  uint8_t* s = soldier_bytes(current_soldier);
  s[S::ATTACK] = attack;
  s[S::DEFENCE] = defence;
  const uint8_t state = s[S::STATE];
  // The handler may delete the figure, so a caller that goes on with it must test IN_USE first. A
  // state beyond the table runs nothing.
  if (state < SoldierState::COUNT) SoldierStateTable[state]();
}

// The common walk of MARCH, TAKE_POST, REDEPLOY and REFORM: true on the tick it arrives.
bool walk_arrives(uint8_t* s) {
  s[S::WALKING] = 1;
  soldier_frame_walk();
  // A result of 1 also comes when a new step has just begun, so the ARRIVED flag decides.
  if (soldier_move_step() != 1 || s[S::IN_USE] == 0) return false;
  if ((s[S::MOVE_FLAGS] & MoveFlag::ARRIVED) == 0) return false;
  // Taken off here, or the next walk would count as finished at its first cell.
  s[S::MOVE_FLAGS] = static_cast<uint8_t>(s[S::MOVE_FLAGS] & ~MoveFlag::ARRIVED);
  return true;
}

// The enemy nation's first-strike bonus for a figure of the given army class.
int32_t first_strike_for(int32_t army_class) {
  if (battle_enemy_nation < 0 || battle_enemy_nation >= ENEMY_NATIONS) return 0;
  // Light infantry gets half, rounded down, so 5 becomes 2; missile troops get none.
  int32_t bonus = NationTactics[battle_enemy_nation][0];
  if (army_class == ArmyClass::LIGHT_INFANTRY) bonus /= 2;
  if (army_class == ArmyClass::MISSILE_TROOPS) bonus = 0;
  return bonus;
}

// A dead figure's mark on the ground: plain ground takes the first mark, marks darken to 43.
void mark_ground(int32_t x, int32_t y) {
  if (!battle_on_map(x, y)) return;
  uint8_t& tile = battle_cell(x, y).ground;
  if (tile <= 31) {
    // The low two bits pick one of four marks: tile 6 becomes 38, a second death there makes it
    // 42, and a third leaves it. Tiles 32 to 35 also go up by 4.
    tile = static_cast<uint8_t>(36 + (tile & 3));
  } else if (tile <= 39) {
    tile = static_cast<uint8_t>(tile + 4);
  }
}

// A dying war elephant runs for the rear of the enemy's side, trampling all in its way.
void stampede(uint8_t* s) {
  static constexpr int8_t TARGETS[8][2] = {{53, 53}, {26, 53}, {-1, 53}, {53, 53},
                                           {26, 53}, {-1, 53}, {26, 53}, {26, 53}};
  const int32_t counter = signed_byte(s, S::DEATH_COUNTER);
  if (counter <= 0) trigger_death_sound(s[S::TYPE]);
  // Past 64 the count restarts at twice random3. The sound plays again only if that gives 0; from
  // a higher start the count climbs to 64 once more in silence.
  s[S::DEATH_COUNTER] = static_cast<uint8_t>(counter + 1 > STAMPEDE_SOUND_PERIOD ? 2 * random3 : counter + 1);
  s[S::WALK_DELAY] = 1;
  s[S::MEN] = 1;
  // The slot's low three bits choose the goal, so an elephant keeps the same one on every tick.
  // The -1 is stored as 255 and reads back as -1 through signed_byte.
  const int8_t* target = TARGETS[current_soldier & 7];
  s[S::TARGET_X] = static_cast<uint8_t>(target[0]);
  s[S::TARGET_Y] = static_cast<uint8_t>(target[1]);
  s[S::WALKING] = 1;
  soldier_frame_walk();
  soldier_move_step();
  // The walk itself may already have deleted the elephant, so IN_USE is tested before the edge
  // flag.
  if (s[S::IN_USE] != 0 && step_blocked != 0) delete_soldier(current_soldier);
}

}  // namespace

void soldier_type_heavy_infantry() { run_type(15, 3); }
void soldier_type_light_infantry() { run_type(10, 2); }
void soldier_type_missile_troops() { run_type(4, 1); }
void soldier_type_swordsmen() { run_type(14, 3); }
void soldier_type_spearsmen() { run_type(12, 2); }
void soldier_type_axemen() { run_type(16, 1); }
void soldier_type_pikemen() { run_type(10, 5); }
void soldier_type_heavy_cavalry() { run_type(16, 5); }
void soldier_type_light_horse() { run_type(14, 4); }
void soldier_type_bowmen() { run_type(5, 1); }
void soldier_type_war_elephants() {
  run_type(20, 6);
  // The elephant's state may have removed it this tick, and then its riders must not act.
  if (soldier_bytes(current_soldier)[S::IN_USE] != 0) elephant_archers_step();
}

void soldier_state_wait() {
  uint8_t* s = soldier_bytes(current_soldier);
  soldier_frame_stand();
  // Taken as signed, so a count of 0 that drops to -1 still ends the wait instead of running on
  // from 255.
  if (anim_tick4 == 0) s[S::WAIT_COUNT] = static_cast<uint8_t>(signed_byte(s, S::WAIT_COUNT) - 1);
  if (signed_byte(s, S::WAIT_COUNT) > 0) return;
  s[S::WAIT_COUNT] = 5;
  s[S::STEP_PHASE] = 0;
  s[S::PHASE_DELAY] = 0;
  s[S::WALKING] = 0;
  s[S::STATE] = s[S::RESUME_STATE];
  // Put back at the cell centre, a resumed walk chooses a fresh step at once rather than finishing
  // old phases; a stale arrival is dropped too.
  s[S::MOVE_FLAGS] = static_cast<uint8_t>((s[S::MOVE_FLAGS] & ~MoveFlag::ARRIVED) | MoveFlag::AT_CENTRE);
}

void soldier_state_dying() {
  uint8_t* s = soldier_bytes(current_soldier);
  if (s[S::TYPE] == SoldierType::WAR_ELEPHANTS) {
    stampede(s);
    return;
  }
  const int32_t counter = signed_byte(s, S::DEATH_COUNTER);
  if (counter <= 0) trigger_death_sound(s[S::TYPE]);
  // Each frame lasts two ticks and the last is held: counter 5 shows frame 2, and 14 up to 30 show
  // frame 7.
  const int32_t frame = counter / 2 < 7 ? (counter < 0 ? 0 : counter / 2) : 7;
  if (s[S::BODY] == 1) {
    s[S::USE_RIDER_SHEET] = 1;
    s[S::FRAME] = static_cast<uint8_t>(DEATH_FRAMES_MOUNTED + frame);
  } else {
    s[S::USE_RIDER_SHEET] = 0;
    s[S::FRAME] = static_cast<uint8_t>(DEATH_FRAMES_FOOT + frame);
  }
  // Starting from 0, the counter reaches 30 after 30 ticks and the next one removes the figure.
  if (counter + 1 <= LAST_DEATH_TICK) {
    s[S::DEATH_COUNTER] = static_cast<uint8_t>(counter + 1);
    return;
  }
  s[S::DEATH_COUNTER] = LAST_DEATH_TICK;
  // Must come before the deletion, as the position is read from the figure's record.
  mark_ground(signed_byte(s, S::X), signed_byte(s, S::Y));
  delete_soldier(current_soldier);
}

void soldier_state_march() {
  uint8_t* s = soldier_bytes(current_soldier);
  if (walk_arrives(s)) s[S::STATE] = SoldierState::STAND;
}

void soldier_state_take_post() {
  uint8_t* s = soldier_bytes(current_soldier);
  if (!walk_arrives(s)) return;
  s[S::STATE] = SoldierState::STAND;
  s[S::IN_FORMATION] = 1;
  // The walk left the figure facing its last step; the slot's own facing is restored.
  s[S::FACING] = s[S::SLOT_FACING];
}

void soldier_state_redeploy() {
  uint8_t* s = soldier_bytes(current_soldier);
  // Out of formation, the figure goes round blockers instead of waiting behind its own ranks in
  // blocked_by_friend.
  s[S::IN_FORMATION] = 0;
  if (!walk_arrives(s)) return;
  uint8_t* f = live_formation(s[S::FORMATION]);
  // The first figure to arrive ends the order for the whole formation while others may still walk.
  // An order given since then is left alone.
  if (f != nullptr && f[FormationField::ORDER] == FormationOrder::REDEPLOY) f[FormationField::ORDER] = FormationOrder::STAND;
  s[S::STATE] = SoldierState::STAND;
  s[S::IN_FORMATION] = 1;
  // deliberate: the bonus comes back from the enemy nation's row, for a figure of either side
  s[S::FIRST_STRIKE] = static_cast<uint8_t>(first_strike_for(s[S::ARMY_CLASS]));
  s[S::FACING] = s[S::SLOT_FACING];
}

void soldier_state_reform() {
  uint8_t* s = soldier_bytes(current_soldier);
  if (walk_arrives(s)) order_formation_move(s[S::FORMATION], s[S::SHAPE], 1);
}

void soldier_state_stand() {
  uint8_t* s = soldier_bytes(current_soldier);
  soldier_frame_stand();
  if (s[S::MAY_SHOOT] != 0) stand_and_shoot();
}

void soldier_state_hold() {
  uint8_t* s = soldier_bytes(current_soldier);
  soldier_frame_stand();
  if (s[S::IN_FORMATION] == 0) {
    // The charge itself begins on the next tick, when the table runs the new state.
    s[S::STATE] = SoldierState::CHARGE;
    return;
  }
  const int32_t d = find_adjacent_enemy();
  if (d < 8) engage_adjacent(current_soldier, found_occupant, d);
}

void soldier_state_charge() {
  uint8_t* s = soldier_bytes(current_soldier);
  s[S::WALKING] = 1;
  // Cleared on every tick, so a detour never carries over to the next cell and the charge turns
  // back toward its target at once.
  s[S::DETOUR] = 0;
  s[S::IN_FORMATION] = 0;
  // Directions are chosen only at a cell centre, so the aim is renewed there and not in mid-step.
  if ((s[S::MOVE_FLAGS] & MoveFlag::AT_CENTRE) != 0) {
    const uint8_t* t = live_soldier(s[S::TARGET]);
    if (t != nullptr) {
      s[S::TARGET_X] = t[S::X];
      s[S::TARGET_Y] = t[S::Y];
    } else if (pick_charge_target() == 0) {
      s[S::STATE] = SoldierState::STAND;
      return;
    }
  }
  // Read again because pick_charge_target may have changed TARGET.
  const uint8_t* t = live_soldier(s[S::TARGET]);
  // Dropping the target makes the next cell centre look for another; until then the figure walks
  // on toward the last known cell.
  if (t != nullptr && (t[S::STATE] == SoldierState::DYING || t[S::STATE] == SoldierState::ROUT)) s[S::TARGET] = 0;
  soldier_frame_walk();
  soldier_move_step();
}

void soldier_state_rout() {
  uint8_t* s = soldier_bytes(current_soldier);
  s[S::WALKING] = 1;
  soldier_frame_walk();
  soldier_move_step();
  // The flight ends when a tried cell lies off the field. IN_USE comes first, as the move may have
  // deleted the figure already.
  if (s[S::IN_USE] != 0 && step_blocked != 0) delete_soldier(current_soldier);  // its men are lost
}
