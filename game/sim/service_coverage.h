// SPDX-License-Identifier: MIT
// The monthly coverage passes: water and trade marks, access and nuisance, culture, water supply,
// the external-security sweep, and the whole-map recompute.
#pragma once

#include <cstdint>

extern int32_t security_sweep_direction;  // 0..3: the external-security sweep's direction (saved)
// The calendar month (year * 12 + month) in which each row's fountains and baths last drew water (saved).
extern int32_t water_draw_stamp[80];

// Each pass walks rows plan_row .. plan_row + rows - 1. Called by the plan (and recompute_city_maps).
void mark_water_and_trade(int32_t rows);      // steps 86..93
void mark_access_and_nuisance(int32_t rows);  // steps 94..101
void cover_culture(int32_t rows);             // steps 102..109
void spread_water_supply(int32_t rows);       // steps 110..117
void sweep_external_security(int32_t rows);   // steps 162..193

// The forum, the tile query and the overlays: every coverage byte rebuilt at once.
void recompute_city_maps();

void reset_service_coverage();  // called by reset_sim_state
