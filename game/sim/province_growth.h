// SPDX-License-Identifier: MIT
// Province site growth and the tally of province goods.
#pragma once

#include <cstdint>

void evolve_province_rows(int32_t rows);  // plan steps 206..208: province rows plan_row ..
void tally_province_goods();              // plan step 209 and reset_city_plan
