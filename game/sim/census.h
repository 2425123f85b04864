// SPDX-License-Identifier: MIT
// The census: the row survey, the published statistics, the public jobs' staffing and the city's
// accidents, and the count of the province map.
#pragma once

#include <cstdint>

// ---- Published statistics (saved) ----
extern int32_t population;           // the census population
extern int32_t highest_population;   // the largest census population of this province
extern int32_t building_cells;       // fire-prone building cells
extern int32_t road_cells;
extern int32_t wall_cells;           // wall cells without a road
extern int32_t diseased_houses;      // house cells whose illness is 3
extern int32_t tower_count;
extern int32_t fountain_count;
extern int32_t fountains_supplied;   // fountains with pipe access
extern int32_t bath_count;
extern int32_t baths_supplied;       // baths with pipe access
extern int32_t water_works_count;    // supplied fountains + supplied baths
extern int32_t shrine_count;
extern int32_t temple_count;
extern int32_t basilica_count;
extern int32_t shrines_with_access;  // "with access": forum access, without which a building does not serve
extern int32_t temples_with_access;
extern int32_t basilicas_with_access;
extern int32_t religious_count;            // shrines + temples + basilicas
extern int32_t unguarded_shrines;          // religious buildings whose anchor has no security access
extern int32_t unguarded_temples;
extern int32_t unguarded_basilicas;
extern int32_t unguarded_religious_count;  // the three together
extern int32_t theatre_count;
extern int32_t odeum_count;
extern int32_t arena_count;
extern int32_t coliseum_count;
extern int32_t circus_count;               // whole circuses, each counted at one half
extern int32_t circus_maximus_count;
extern int32_t theatres_with_access;
extern int32_t odea_with_access;
extern int32_t arenas_with_access;
extern int32_t coliseums_with_access;
extern int32_t circuses_with_access;
extern int32_t circus_maximus_with_access;
extern int32_t grammaticus_count;
extern int32_t rhetor_count;
extern int32_t grammatici_with_access;
extern int32_t rhetors_with_access;
extern int32_t plazas_with_access;
extern int32_t gardens_with_access;
extern int32_t hospital_count;
extern int32_t hospital_access;            // hospitals with a forum-served road along a side
extern int32_t library_count;
extern int32_t library_access;
extern int32_t market_count;
extern int32_t praefecture_count;
extern int32_t barracks_count;
extern int32_t aventine_forum_count;
extern int32_t janiculan_forum_count;
extern int32_t palatine_forum_count;
extern int32_t business_count;
extern int32_t taxpayers;            // tax units of the houses with forum access
extern int32_t industry_tax_base;    // 70 x output level of each business with forum access
extern int32_t employees;            // workers the public buildings employ
extern int32_t hospital_cover;       // percent of the people the hospitals serve (not capped at 100)
extern int32_t library_cover;        // percent of the people the libraries serve
extern int32_t water_service_level;  // 0..16: how reliably fountains and baths get water

// ---- Milestones and new structures (saved) ----
extern int32_t milestones_reached;   // 0..9 population milestones posted
extern int32_t structures_unlocked;  // 0..6 new structures announced
extern int32_t unlocked_structure;   // the city code of the last one announced

// ---- Staffing of the public jobs and the accidents of neglect (saved) ----
extern int32_t fire_staffing;   // percent of the plebs needed that are assigned, 0..100
extern int32_t road_staffing;
extern int32_t wall_staffing;
extern int32_t water_staffing;
extern int32_t fire_neglect;    // 0..99, grows by 100 - staffing a month
extern int32_t road_neglect;
extern int32_t wall_neglect;
constexpr int32_t NO_ACCIDENT = 999999;
extern int32_t fire_accident_index;     // the fire-prone cell that burns at the next survey
extern int32_t road_accident_index;     // the road cell that breaks
extern int32_t wall_accident_index;     // the wall cell that falls
extern int32_t disease_accident_index;  // the house the epidemic strikes (set by the crime roll)

// ---- The province map's count (saved) ----
extern int32_t work_camp_count;
extern int32_t warehouse_count;
extern int32_t shipyard_count;
extern int32_t farm_count;
extern int32_t mine_count;
extern int32_t quarry_count;
extern int32_t town_count;
extern int32_t border_town_count;
extern int32_t tribe_count;
extern int32_t land_exit_count;
extern int32_t town_site_count;       // Roman town sites
extern int32_t connected_town_count;  // Roman town sites the road network reaches
extern int32_t connected_sides;       // bit per side the roads reach: 1 north, 2 east, 4 south, 8 west
extern int32_t connected_exits;       // 0..4 sides of the province the road network reaches

// Plan steps 194..201: surveys rows plan_row .. plan_row + rows - 1 (the band from row 0 starts
// a new count) and plays the accidents scheduled for this month.
void survey_city_rows(int32_t rows);
// Publishes the survey: plan step 202 with monthly 1 (neglect, water level and taxes too),
// take_census with 0.
void publish_census(int32_t monthly);
// The forum's count of the whole city at once, breaking nothing; the month's own survey is then
// skipped up to its publishing step.
void take_census();
void survey_province_map();  // plan step 205

// The staffing percents of the public jobs from job_slots; each below 100 counts in
// staffing_shortfalls. Neglect is the monthly census's business.
void compute_fire_staffing();
void compute_road_staffing();
void compute_wall_staffing();
void compute_water_staffing();

void reset_statistics();  // province start
void reset_census();      // called by reset_sim_state
