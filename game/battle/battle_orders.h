// SPDX-License-Identifier: MIT
// Battle selection and orders: the player's formations chosen and told where and how to stand.
#pragma once

#include <cstdint>

// The selected formations take order shape 0..3 (3 = charge). The battle panel's shape buttons.
void order_selected_formations(int32_t shape);
void select_player_soldiers();   // every player figure selected; the select-all button
void clear_soldier_selection();  // every figure deselected; the order buttons
