// SPDX-License-Identifier: MIT
// City walker behaviour.
#pragma once

void run_walkers();  // every simulation step, after city_tick
