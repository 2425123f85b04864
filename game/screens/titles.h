// SPDX-License-Identifier: MIT
// The start logos, the game-over and promotion sequences.
#pragma once

#include <cstdint>

#include "game/ui/controls.h"

void show_start_logos();       // game_main, after the settings are read
void show_game_over();         // the main loop, when the career is lost

void show_promotion(int32_t rank);  // the promotion review: the sequence for the new rank 0..10
void run_promotion_frame();         // one frame of the promotion dialog, until its answer sets modal_done

// Take this Promotion, Review in 10 Years, Review in 25 Years: drawn at (128, 112) by
// show_promotion and handled by the promotion frame.
constexpr int32_t PROMOTION_BUTTON_COUNT = 3;
extern DialogButton promotion_buttons[PROMOTION_BUTTON_COUNT];

void reset_titles();  // called by reset_shell_state: the promotion buttons released
