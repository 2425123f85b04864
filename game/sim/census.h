// SPDX-License-Identifier: MIT
// The census: the row survey, the published statistics and the service levels other passes read.
#pragma once

#include <cstdint>

// ---- Published statistics (saved) ----
extern int32_t population;           // the census population
extern int32_t highest_population;   // the largest census population of this province
extern int32_t water_service_level;  // 0..16: how reliably fountains and baths get water
extern int32_t hospital_cover;       // percent of the people a hospital serves
extern int32_t library_cover;        // percent of the people a library serves
extern int32_t connected_exits;      // 0..4 sides of the province the road network reaches

void survey_city_rows(int32_t rows);  // plan steps 194..201: rows plan_row .. plan_row + rows - 1
void publish_census();                // plan step 202
void survey_province_map();           // plan step 205

void reset_statistics();  // province start
void reset_census();  // called by reset_sim_state
