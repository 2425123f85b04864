// SPDX-License-Identifier: MIT
// Checks of the battlefield's consistency, run after every tick of a fought battle: each
// answers the first broken rule as a line of text, or an empty string.
#pragma once

#include <cstdio>
#include <string>

#include "game/battle/battle_records.h"
#include "game/sim/record_bytes.h"

namespace battle_invariants {

inline std::string say(const char* format, int a, int b = 0, int c = 0) {
  char line[160];
  std::snprintf(line, sizeof line, format, a, b, c);
  return line;
}

// The figures and the grid: positions agree, each figure's cell holds it, no cell names a free
// slot or another figure's; men 0 or more; every live missile on the field and every cell's
// first missile live.
inline std::string check_figures_and_grid() {
  namespace S = SoldierField;
  for (int slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    const uint8_t* s = soldier_bytes(slot);
    if (s[S::IN_USE] == 0) continue;
    const int x = signed_byte(s, S::X), y = signed_byte(s, S::Y);
    if (!battle_on_map(x, y)) return say("figure %d off the field at (%d, %d)", slot, x, y);
    if (load_i32_at(s, S::CELL_OFFSET) != battle_offset(x, y)) return say("figure %d offset disagrees with (%d, %d)", slot, x, y);
    if (battle_cell(x, y).soldier != slot) return say("figure %d not in its cell (%d, %d)", slot, x, y);
    if (signed_byte(s, S::MEN) < 0) return say("figure %d has %d men", slot, signed_byte(s, S::MEN));
  }
  for (int i = 0; i < BATTLE_CELLS; ++i) {
    const int named = battle_grid[i].soldier;
    if (named == 0) continue;
    const uint8_t* s = live_soldier(named);
    if (s == nullptr) return say("cell %d names the free slot %d", i, named);
    if (battle_offset(signed_byte(s, S::X), signed_byte(s, S::Y)) != i * BATTLE_CELL_BYTES) {
      return say("cell %d names figure %d standing elsewhere", i, named);
    }
  }
  namespace M = MissileField;
  for (int slot = 1; slot < MISSILE_SLOTS; ++slot) {
    const uint8_t* m = missile_bytes(slot);
    if (m[M::IN_USE] == 0) continue;
    if (!battle_on_map(signed_byte(m, M::CELL_X), signed_byte(m, M::CELL_Y))) return say("missile %d off the field", slot);
  }
  for (int i = 0; i < BATTLE_CELLS; ++i) {
    const int first = battle_grid[i].first_missile;
    if (first != 0 && (first >= MISSILE_SLOTS || missile_bytes(first)[M::IN_USE] == 0)) {
      return say("cell %d heads the dead missile %d", i, first);
    }
  }
  return "";
}

// After a recount: each formation's first..last, count and men agree with its figures, its
// morale lies in 0..100, and no figure names a free formation.
inline std::string check_formations() {
  namespace F = FormationField;
  namespace S = SoldierField;
  for (int i = 1; i < FORMATION_SLOTS; ++i) {
    const uint8_t* f = formation_bytes(i);
    if (f[F::IN_USE] == 0) continue;
    int first = 0, last = 0, count = 0, men = 0;
    for (int slot = 1; slot < SOLDIER_SLOTS; ++slot) {
      const uint8_t* s = soldier_bytes(slot);
      if (s[S::IN_USE] == 0 || s[S::FORMATION] != i) continue;
      if (first == 0) first = slot;
      last = slot;
      ++count;
      men += signed_byte(s, S::MEN);
    }
    if (f[F::FIRST] != first || f[F::LAST] != last) return say("formation %d first..last %d..", i, f[F::FIRST]);
    if (f[F::FIGURE_COUNT] != count) return say("formation %d counts %d, has %d", i, f[F::FIGURE_COUNT], count);
    if (load_i32_at(f, F::MEN) != men) return say("formation %d men %d, figures carry %d", i, load_i32_at(f, F::MEN), men);
    const int morale = signed_byte(f, F::MORALE);
    if (morale < 0 || morale > 100) return say("formation %d morale %d", i, morale);
  }
  for (int slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    const uint8_t* s = soldier_bytes(slot);
    if (s[S::IN_USE] != 0 && live_formation(s[S::FORMATION]) == nullptr) return say("figure %d in no formation", slot);
  }
  return "";
}

}  // namespace battle_invariants
