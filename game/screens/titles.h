// SPDX-License-Identifier: MIT
// The start logos, the title background, the game-over and promotion sequences.
#pragma once

#include <cstdint>

void show_start_logos();       // game_main, after the settings are read
void show_title_background();  // game_main, behind the about box
void show_game_over();         // the main loop, when the career is lost
void show_promotion(int32_t rank);  // the promotion review: the sequence for the new rank 0..10
void run_promotion_frame();         // one frame of the promotion dialog, until its answer sets modal_done
