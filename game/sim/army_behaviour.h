// SPDX-License-Identifier: MIT
// Province army behaviour.
#pragma once

void run_armies();  // every simulation step, after run_walkers
