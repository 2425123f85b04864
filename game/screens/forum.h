// SPDX-License-Identifier: MIT
// The forum picture with its twelve buttons, the frame every advisor's page shares, and the
// treasurer's, personal, scribe's and Rome pages with the donation dialog.
#pragma once

#include <cstdint>

// ---- Pages (ForumPage) ----
constexpr int32_t FORUM_PAGES = 12;
// Rows of "forum.pl8" that cover each page's panel: a page drawn after it restores them.
extern const int32_t forum_page_rows[FORUM_PAGES];
extern int32_t scribe_period;  // 0..4: the scribe shows the last 10, 20, 50, 100 or 200 years
extern const int32_t scribe_periods[5];

// ---- The forum itself ----
void load_forum_graphics();  // the forum opening and after the legion help: sheet, hot map, picture
void read_forum_work_files();  // the forum's sprites and hot map into the work buffer (the empire map's way back)
void show_forum();           // page 5: the picture with the hovered button lit
void redraw_forum();         // pages 0 and 9: the picture with every button unlit

// ---- The frame of every page: called by the pages of this file and the advisor pages ----
// Puts back the cursor pixels, restores the rows the previous page covered, draws the forum
// buttons and a tile frame 40 cells wide and rows high with a textured interior (texture start).
void begin_forum_page(int32_t rows, uint8_t texture);
void end_forum_page();  // a fresh page: no cursor restore, present, the picture's palette
// cols x rows interior tiles at (x, y) from texture start texture.
void refill_tiles(int32_t x, int32_t y, int32_t cols, int32_t rows, uint8_t texture);
// A sheet of at most limit bytes into the work buffer as the buffer sheet; the forum's sprites,
// the ratings columns.
void read_work_sheet(const char* name, int32_t limit);

// ---- Treasurer (page 1) ----
void show_treasury();
void draw_tax_rates();          // the treasurer's frame, when a tax button changed a rate
void draw_treasury_accounts();  // last year's books
void draw_treasury_estimate();  // this year's forecast; the treasurer's frame too

// ---- Personal (page 2) and the donation dialog ----
void show_personal();
void draw_personal_savings();  // the personal frame, when the salary changed
void show_donation_dialog();   // opened over the personal page by its donation button
void draw_donation_amount();   // the donation frame, when the amount changed

// ---- Scribe (page 3) ----
void show_scribe();
void draw_scribe_graphs();  // the scribe's frame, when the period changed
void draw_scribe_period();
// One graph of the last scribe_periods[scribe_period] years of the history records at
// work_buffer + HISTORY_OFFSET, column series 0..3, at (x, y); returns its scale maximum.
int32_t draw_history_graph(int32_t x, int32_t y, int32_t series);
constexpr int32_t HISTORY_OFFSET = 130000;   // where show_scribe reads the history file
constexpr int32_t FORUM_HOT_MAP_OFFSET = 120000;  // where the forum's hot map is read

// ---- Rome (page 4) ----
void show_rome();

// The legion and empire-map pages in a city-only game.
void show_city_only_notice();

void reset_forum_pages();  // called by reset_sim_state
