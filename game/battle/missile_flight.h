// SPDX-License-Identifier: MIT
// Missiles in flight over the battlefield: the line each one follows and their per-tick flight.
#pragma once

// Steps, error term and snapped direction of the missile just created (new_missile); create_missile.
void init_missile_line();
void update_missiles();  // every battle tick, after the figures
