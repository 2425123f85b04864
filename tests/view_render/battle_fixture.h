// SPDX-License-Identifier: MIT
// The synthetic battle sheets of both battle zooms and a deployed battle for the renderer tests.
#pragma once

#include <cstdint>

#include "tests/support/golden.h"

// Runs mkdata once per program and keeps the battlefield's ground sheets and every nation's
// unit sheets of both zoom sets in memory.
class BattleViewTest : public FrameTest {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  // Points the ground slot and the eight battle slots at the sheets of battle zoom 1 or 2
  // (the enemy's by battle_enemy_nation, auxiliaries of the heavy-infantry class of nation 6),
  // sets the zoom's geometry and its starting scroll.
  static void use_battle_zoom(int32_t zoom);
  // Both armies of the battle fixture deployed from a fixed seed: a legion with auxiliaries
  // against horse archers, light infantry and war elephants, two missiles in flight, one
  // formation selected.
  static void deploy_fixture_battle();
  // The view redrawn whole at a zoom and orientation (the figures' frames turned with it).
  static void draw_fixture(int32_t zoom, int32_t orientation);
};
