// SPDX-License-Identifier: MIT
// Missiles in flight over the battlefield: the line each one follows, its flight two sevenths of
// a cell a tick, the hits on enemy figures and the per-cell chains the renderer draws.
#pragma once

// Steps, error term, major axis and snapped direction of the missile just created (new_missile).
// create_missile.
void init_missile_line();
void step_missile();     // one tick of current_missile; it may be removed
void update_missiles();  // every battle tick, after the figures
