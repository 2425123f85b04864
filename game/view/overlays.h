// SPDX-License-Identifier: MIT
// The city view's colour overlays (map reports).
#pragma once

#include <cstdint>

void compute_overlay(int32_t rerun);  // city_tick step 211 (0); the overlay tool (1 recomputes the maps first)
