// SPDX-License-Identifier: MIT
// The game's main routine.
#pragma once

void game_main();  // called by engine_run on the engine thread; leaves through engine_exit
