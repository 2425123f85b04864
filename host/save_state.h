// SPDX-License-Identifier: MIT
// The saved-game state registry: the table of game globals a saved game holds, in order.
#pragma once

// Called first by engine_run: false (with one line on stderr) when the registry does not
// describe the game's state exactly, so the game must not start.
bool check_save_registry();
