// SPDX-License-Identifier: MIT
// The query panel and map reports: the facts of a queried city or province cell, the panel that
// shows them on three pages, and the city view in report colours with its legend.
#pragma once

#include <cstdint>

// ---- QueryInfo: the facts of the queried cell (engine thread, not saved) ----
// Filled by query_city_cell or query_province_cell; read by the panel and the dialog's buttons.
extern uint8_t query_tile;             // the cell's code; a city building's is its anchor's
extern uint8_t query_flags;            // byte 1 of that cell
extern int32_t query_cell_offset;      // the picked cell
extern int32_t query_anchor_offset;    // the building's anchor (the picked cell for other codes)
extern int32_t query_land_value;       // the highest over the footprint, -64..64
extern uint8_t query_amenities;        // AmenityBit of any footprint cell
extern uint8_t query_proximity;        // ProximityBit of any footprint cell
extern int32_t query_forum_access;     // the highest levels over the footprint, 0..3
extern int32_t query_security_access;
extern int32_t query_market_access;
extern int32_t query_entertainment;    // the three entertainment levels added, 0..9
extern int32_t query_security_level;   // 0..2: external (byte 17 above 15) + internal
extern int32_t query_business_output;  // 0..7
extern int32_t query_business_good;    // 0..15
extern int32_t query_business_supply;      // the good's supply percent
extern int32_t query_business_saturation;  // the good's people per business
extern int32_t query_business_market;      // byte 9 bits 2..3
extern int32_t query_business_workforce;   // byte 9 bits 0..1 plus the housing weight's 0..4
extern uint8_t query_road_access;      // a road along the footprint (codes 162..193: any within 3)
extern uint8_t query_forum_road;       // libraries and hospitals: a forum-served road within 3
constexpr int32_t QUERY_PEOPLE_MAX = 6;
extern uint8_t query_people[QUERY_PEOPLE_MAX];  // walker slots 1..200 on and around the cell
extern int32_t query_people_count;
extern int32_t query_selected_person;   // index into query_people
// Province facts.
extern uint8_t query_province_goods;    // byte 7: good in the high nibble, fill in the low
extern uint8_t query_settlement_level;  // byte 4
extern int32_t query_population_class;  // population_size_class of the city
extern uint8_t query_road_link;         // byte 3 bit 0x20: joined to the city by road
extern uint8_t query_gate;              // byte 6 bit 0x40: reached through a wall
extern int32_t query_camp_count;        // work camps on the 4 x 4 square round the site
extern int32_t query_camp_units;        // those camps weighted by their staffing

// ---- The panel ----
constexpr uint8_t QUERY_BUILDING = 0;  // QueryPage: description and advice
constexpr uint8_t QUERY_PEOPLE = 1;    // the people in the vicinity
constexpr uint8_t QUERY_SERVICES = 2;  // services, growth, coverage
extern uint8_t query_page;
extern int32_t query_panel_row;        // the panel's 16-pixel row: 9, 5, 7 or 0

// Gathering the facts of the cell at query_cell_offset. The dialog.
void query_city_cell();
void query_province_cell();
// The whole panel for the facts and page, presented. The dialog, whenever something changes.
void show_query_panel();

// ---- Choices the pages draw (tests read them too) ----
constexpr int32_t CITY_TITLES = 136;
constexpr int32_t PROVINCE_NAMES = 29;
extern const int16_t city_title_topics[CITY_TITLES];         // help topic by city title index
extern const int16_t province_name_topics[PROVINCE_NAMES];   // help topic by province name index
int32_t query_title_index(uint8_t code);  // 0x3c index by city code; a business gives 2
int32_t query_panel_row_for_page();       // the row the facts and page give
int32_t choose_house_advice();            // 0x3d index for the house in the facts
int32_t choose_business_advice();         // 0x3d index of the business's advice
int32_t choose_business_limit_advice();   // 0x3d index of what limits it
int32_t choose_building_text();           // 0x3d index of page 0's text for other codes
int32_t choose_person_quote(int32_t slot);  // 0x40 index of the walker in that slot
// The services line k (0..10) or second-column line 11 + d (d 0..5): its 0x3d index and colour.
struct ServiceLine {
  int32_t text;
  uint8_t colour;  // 16 good, 11 bad, 41 not relevant here
};
ServiceLine query_service_line(int32_t k);
int32_t choose_province_name(uint8_t code);  // 0x44 index by province code
int32_t choose_province_status();            // 0x45 index for the facts
int32_t choose_industry_status_text(int32_t k);  // farms, mines and quarries by level k 0..3

// ---- Page drawing (show_query_panel's parts, on the panel just drawn) ----
void draw_query_building_text();
void draw_house_advice();
void draw_business_report();
void draw_query_people();
void select_query_person();  // the query frame: a left press on a person's box selects it
void draw_query_services();
void draw_province_query(int32_t y);

void reset_query_panel();  // game start and reset_shell_state: page 0, the first page button armed

// ---- Map reports ----
// The city view in the colours of overlay_report with its legend, presented. The overview.
void show_map_report();
// Every city frame: the report's name on the strip above the minimap while its count runs.
void draw_map_report_title();
// The three swatches of report colours with the texts first, first + step, first + 2 x step.
void draw_report_legend(int32_t first, int32_t sprite1, int32_t sprite2, int32_t sprite3, int32_t step = 1);
void draw_report_gradient();  // the nine grades of land value and entertainment
// A legend swatch of report colour `sprite`: the overlay tile the city view draws for it
// (colour - 118) at half size in the 15 x 15 block at (x, y), framed in colour 16 round it.
void draw_report_swatch(int32_t sprite, int32_t x, int32_t y);
