// SPDX-License-Identifier: MIT
// The start logos, the title background, the game-over and promotion sequences.
#pragma once

void show_start_logos();       // game_main, after the settings are read
void show_title_background();  // game_main, behind the about box
void show_game_over();         // the main loop, when the career is lost
