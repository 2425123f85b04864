// SPDX-License-Identifier: MIT
// Fires, epidemics, riots and house unrest.
#pragma once

#include <cstdint>

void update_fires_and_riots(int32_t rows);  // plan steps 158..161
