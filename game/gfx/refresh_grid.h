// SPDX-License-Identifier: MIT
// The 40x30 grid of 16-pixel screen cells that still need presenting.
#pragma once

#include <cstdint>

constexpr int REFRESH_COLUMNS = 40;
constexpr int REFRESH_ROWS = 30;
extern uint8_t refresh_grid[REFRESH_COLUMNS * REFRESH_ROWS];  // cell (c, r) at r*40 + c: presents still due
