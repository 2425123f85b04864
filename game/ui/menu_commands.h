// SPDX-License-Identifier: MIT
// Menu commands, option dialogs and the start menu.
#pragma once

void run_start_menu();  // start_new_career: a new game, a load, the tutorial or the exit
void ask_quit();        // the main frame on a quit request: asks, and leaves the game on yes
