// SPDX-License-Identifier: MIT
// The forum and the pages of the treasurer, the governor's own purse, the scribe and Rome.
#include "game/screens/forum.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/game_main.h"
#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/lines.h"
#include "game/gfx/palette.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprite_sheet.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text_draw.h"
#include "game/history_file.h"
#include "game/random.h"
#include "game/screens/help_viewer.h"
#include "game/screens/page_line.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sim/census.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/ratings.h"
#include "game/sim/table_rows.h"
#include "game/ui/controls.h"
#include "game/ui/forum_commands.h"
#include "game/ui/modal_frames.h"

// Draws the forum picture, the treasurer's, personal, scribe's and Rome pages, the city-only
// notice and the donation dialog. A page starts with begin_forum_page, which reloads the picture
// rows the page before covered and lays a textured panel, then draws its own parts and ends with
// end_forum_page, which presents it. Parts that change while a page is open have their own draw
// functions, which refill their background before printing, so they can run again without the
// whole page. The work buffer is shared: sprites at its start, then the hot map, then the copy of
// the history file that the graphs read.
const int32_t forum_page_rows[FORUM_PAGES] = {0, 192, 176, 240, 176, 176, 224, 224, 224, 0, 480, 480};
// Every entry divides GRAPH_WIDTH (200) without a remainder, so a graph's bars fill its field
// exactly: 10 years give bars 20 pixels wide, 200 years bars of 1. None may be zero, since
// draw_history_graph divides by it.
const int32_t scribe_periods[5] = {10, 20, 50, 100, 200};
int32_t scribe_period = 0;

namespace {

// ---- Files ----
constexpr const char* FORUM_PICTURE = "forum.pl8";
constexpr const char* FORUM_PALETTE = "forum.256";
constexpr const char* FORUM_SPRITES = "forumbit.pl8";
constexpr const char* FORUM_HOT_MAP = "forum_x.gd8";
// The sheet's limit ends well below FORUM_HOT_MAP_OFFSET (120000), and the hot map's 4000 bytes
// end below HISTORY_OFFSET (130000), so all three can be in the work buffer together.
constexpr int32_t FORUM_SPRITES_BYTES = 60000;
constexpr int32_t FORUM_HOT_MAP_BYTES = 4000;

// ---- Text groups ----
constexpr int32_t TREASURY = 0x1e;
constexpr int32_t PERSONAL = 0x1f;
constexpr int32_t SCRIBE = 0x21;
constexpr int32_t ROME = 0x26;
constexpr int32_t CITY_ONLY = 0x27;
constexpr int32_t RANKS = 0x8;
constexpr int32_t GOODS = 0x10;
constexpr int32_t NOTICES = 0x9;  // 1 "Right Click to Exit"
constexpr int32_t CAREER = 0x4d;  // 17 "You need", 18 "promotions to", 19 and 20 the goal

// ---- Layout: page panels (rows, texture start) ----
struct PagePanel {
  int32_t rows;
  uint8_t texture;
};
// A panel's rows are 16 pixels high, and rows times 16 must agree with the page's entry in
// forum_page_rows, or the next page leaves a strip of this one behind: here 12 * 16 = 192.
constexpr PagePanel TREASURER_PANEL = {12, 10};
constexpr PagePanel PERSONAL_PANEL = {11, 20};
constexpr PagePanel SCRIBE_PANEL = {15, 40};
constexpr PagePanel ROME_PANEL = {11, 20};
constexpr PagePanel CITY_ONLY_PANEL = {11, 20};

// ---- Layout: the treasurer ----
constexpr int32_t TAX_BUTTONS_X = 376, TAX_BUTTONS_Y = 18;
// One column of books: the heading, the sign of each line, the labels; five lines 17 apart.
struct BooksColumn {
  // fill_x and texture place the tile field that draw_books refills; title is the number of the
  // heading's text in the TREASURY group.
  int32_t fill_x, texture, heading_x, sign_x, label_x, title;
};
constexpr BooksColumn ACCOUNTS = {16, 4, 24, 38, 140, 6};
constexpr BooksColumn ESTIMATE = {324, 17, 328, 340, 442, 7};
constexpr int32_t BOOKS_Y = 74, BOOKS_HEADING_Y = 76, BOOKS_FIRST_LINE_Y = 94, BOOKS_LINE_PITCH = 17;

// ---- Layout: the personal page and the donation dialog ----
constexpr int32_t PERSONAL_BUTTONS_X = 224, PERSONAL_BUTTONS_Y = 88;
constexpr int32_t PROMOTIONS_TO_WIN[5] = {5, 7, 10, 15, 20};  // by skill level

// ---- Layout: the scribe ----
constexpr int32_t SCRIBE_BUTTONS_X = 64, SCRIBE_BUTTONS_Y = 108;
struct GraphPlace {
  int32_t x, y, label, label_x, label_y;
};
constexpr GraphPlace GRAPHS[4] = {
    {176, 24, 1, 192, 131},   // city population
    {404, 24, 2, 428, 131},   // city funds
    {176, 150, 3, 184, 206},  // population taxes
    {404, 150, 4, 416, 206},  // industry taxes
};
// A graph's scale: the maximum shown, the divisor and the multiplier of a bar's height.
struct GraphScale {
  int32_t maximum, divisor, multiplier;
};
// Rows must ascend by maximum, because scale_for takes the first that fits. In each row maximum /
// divisor * multiplier is the full height: 100 here, as in 2500 / 25 * 1, and 50 in SMALL_SCALES.
constexpr GraphScale LARGE_SCALES[] = {  // population and funds, 100 pixels high
    {50, 1, 2},        {100, 1, 1},       {200, 2, 1},       {500, 5, 1},
    {1000, 10, 1},     {2500, 25, 1},     {5000, 50, 1},     {10000, 100, 1},
    {25000, 250, 1},   {50000, 500, 1},   {100000, 1000, 1}, {1000000, 10000, 1},
};
constexpr GraphScale SMALL_SCALES[] = {  // the two taxes, 50 pixels high
    {10, 1, 5},      {25, 1, 2},       {50, 1, 1},       {100, 2, 1},   {200, 4, 1},
    {500, 10, 1},    {1000, 20, 1},    {2000, 40, 1},    {4000, 80, 1}, {8000, 160, 1},
    {10000, 200, 1}, {20000, 400, 1},  {50000, 1000, 1},
};
constexpr int32_t GRAPH_WIDTH = 200;
constexpr uint8_t GRAPH_GROUND = 32, EVEN_BAR = 13, ODD_BAR = 10;

// ---- Layout: Rome ----
constexpr int32_t GIFT_BUTTON_X = 336, GIFT_BUTTON_Y = 120;

// Picks the smallest scale that still holds largest: 2600 among LARGE_SCALES gives the 5000 row,
// and 0 gives the first row. A value beyond the table gets the last row, and draw_history_graph
// then leaves out the years above its maximum.
template <size_t N>
const GraphScale& scale_for(const GraphScale (&rows)[N], int32_t largest) {
  for (const GraphScale& row : rows) {
    if (row.maximum >= largest) return row;
  }
  return rows[N - 1];
}

// The year n years before this one.
int32_t years_ago(int32_t n) { return int32_t(std::max<int64_t>(int64_t(year) - n, INT32_MIN)); }

int32_t period_years() { return scribe_periods[table_row(scribe_period, 0, 4)]; }

// Column series of history record slot, read from the copy in the work buffer.
int32_t history_value(int32_t slot, int32_t series) {
  // The same test as in load_history: where the file could not be loaded, each value reads as 0
  // and the graph has no bars.
  if (work_buffer == nullptr || work_buffer_size < HISTORY_OFFSET + HISTORY_FILE_BYTES) return 0;
  int32_t v;
  // Copied bytewise, so the record's place in the buffer needs no alignment. Series counts 32-bit
  // columns from the start of the record.
  std::memcpy(&v, work_buffer + HISTORY_OFFSET + slot * int32_t(sizeof(HistoryRecord)) + series * 4, 4);
  return v;
}

// The history file into the work buffer. A short read leaves the records it did not bring
// empty, never what the buffer held before.
void load_history() {
  if (work_buffer == nullptr || work_buffer_size < HISTORY_OFFSET + HISTORY_FILE_BYTES) return;
  std::memset(work_buffer + HISTORY_OFFSET, 0, HISTORY_FILE_BYTES);
  read_history(work_buffer + HISTORY_OFFSET);
}

// Prints the balance without its sign and lets the text after it tell the case: 8 below zero, 9
// for zero and above. The amounts must come as two incomes, then three outlays, because line k
// takes label 12 + k and the first two lines take sign text 10, the others 11.
void draw_books(const BooksColumn& c, int32_t year_shown, int32_t balance, const int32_t (&amounts)[5]) {
  refill_tiles(c.fill_x, BOOKS_Y, 18, 6, static_cast<uint8_t>(c.texture));
  PageLine(c.heading_x, BOOKS_HEADING_Y)
      .year(year_shown)
      .text(TREASURY, c.title)
      .number(magnitude(balance), " Dn")
      .text(TREASURY, balance < 0 ? 8 : 9);
  for (int32_t k = 0; k < 5; ++k) {
    const int32_t y = BOOKS_FIRST_LINE_Y + k * BOOKS_LINE_PITCH;
    PageLine(c.sign_x, y).text(TREASURY, k < 2 ? 10 : 11).number(amounts[k], " Dn");
    draw_text_key(TREASURY, 12 + k, c.label_x, y, main_font, DARK_TEXT);
  }
}

// "(av. bill 3.05Dn )": the whole denarii and the point, then at once the hundredths padded to
// two digits with the rest of the bracket.
void draw_bill(int32_t y, int32_t whole, int32_t cents) {
  PageLine(472, y).text(TREASURY, 5).number(whole, ".").join().number(cents, "Dn )", cents < 10 ? '0' : ' ');
}

// The governor's name without the blanks that pad it in the settings.
void copy_governor_name(char (&name)[sizeof(SettingsBlock::governor_name) + 1]) {
  std::memcpy(name, settings.governor_name, sizeof(SettingsBlock::governor_name));
  // strlen below needs this terminator even when the name fills the settings field to its last
  // byte, hence the extra byte in name.
  name[sizeof(SettingsBlock::governor_name)] = '\0';
  // Works back from the end and stops at the first character that is not a blank, so blanks inside
  // a name stay. A name of blanks alone becomes empty.
  for (size_t n = std::strlen(name); n > 0 && name[n - 1] == ' '; --n) name[n - 1] = '\0';
}

// Gives the number of a text in the ROME group. Favour 1..19 gives 4, 100 gives 9 and 199 gives
// 13; the ends of the range, 0 or less and 200 or more, have texts of their own, 3 and 14.
int32_t favour_verdict() {
  if (imperial_favor <= 0) return 3;
  if (imperial_favor >= 200) return 14;
  return imperial_favor / 20 + 4;
}

}  // namespace

// ---- The frame every page shares ----

void refill_tiles(int32_t x, int32_t y, int32_t cols, int32_t rows, uint8_t texture) {
  // The fill takes its pattern from this shared cursor, so it is set first; a redraw then starts
  // from the same texture whatever was drawn before.
  random_nibble_cursor = texture;
  fill_textured_tiles(x, y, cols, rows);
}

void begin_forum_page(int32_t rows, uint8_t texture) {
  restore_under_cursor();
  // forum_previous_page must still name the page being left. Leaving the scribe's page (3) reloads
  // 240 rows; an entry of 0 means there is nothing to put back.
  const int32_t covered = forum_page_rows[std::min<int32_t>(forum_previous_page, FORUM_PAGES - 1)];
  if (covered != 0) load_screen_picture(FORUM_PICTURE, covered);
  draw_forum_buttons();
  random_nibble_cursor = texture;
  draw_tile_frame(0, 0, 40, rows);
  // One tile less on each side than the frame, so its border stays visible.
  fill_textured_tiles(16, 16, 38, rows - 2);
}

void end_forum_page() {
  // The pixels saved under the pointer belong to the screen before this page; putting them back
  // would leave a patch of it on the new one.
  skip_cursor_restore = 1;
  svc_present_frame();
  set_palette(picture_palette);
}

void read_work_sheet(const char* name, int32_t limit) {
  if (work_buffer == nullptr) return;
  SpriteSheet sheet{work_buffer, std::min(limit, work_buffer_size), 0};
  read_sprite_sheet(sheet, name);
  // The limit applies to this read alone: buffer_sheet gets the full buffer as its capacity again,
  // so a later read through it, such as a help picture, may be larger than this sheet.
  buffer_sheet = SpriteSheet{work_buffer, work_buffer_size, sheet.size};
}

// ---- The forum ----

void read_forum_work_files() {
  read_work_sheet(FORUM_SPRITES, FORUM_SPRITES_BYTES);
  if (work_buffer != nullptr && work_buffer_size >= FORUM_HOT_MAP_OFFSET + FORUM_HOT_MAP_BYTES) {
    // A short hot map leaves no advisor where it did not reach.
    std::memset(work_buffer + FORUM_HOT_MAP_OFFSET, 0, FORUM_HOT_MAP_BYTES);
    svc_read_game_file(FORUM_HOT_MAP, work_buffer + FORUM_HOT_MAP_OFFSET, FORUM_HOT_MAP_BYTES, 0);
  }
}

// Presents nothing itself, unlike show_forum and redraw_forum, so it sets skip_cursor_restore here
// instead of through end_forum_page.
void load_forum_graphics() {
  restore_game_palette();
  read_forum_work_files();
  read_picture_palette(FORUM_PALETTE);
  load_screen_picture(FORUM_PICTURE, screen_height);
  for (int32_t i = 0; i < FORUM_PAGES; ++i) draw_forum_button(i, 0);
  skip_cursor_restore = 1;
}

void show_forum() {
  restore_game_palette();
  restore_under_cursor();
  load_screen_picture(FORUM_PICTURE, screen_height);
  // Must come before end_forum_page, which sets whatever picture_palette holds. redraw_forum does
  // not read it and relies on the forum's palette still being there.
  read_picture_palette(FORUM_PALETTE);
  draw_forum_buttons();
  end_forum_page();
}

void redraw_forum() {
  restore_under_cursor();
  load_screen_picture(FORUM_PICTURE, screen_height);
  for (int32_t i = 0; i < FORUM_PAGES; ++i) draw_forum_button(i, 0);
  end_forum_page();
}

// ---- Treasurer ----

void show_treasury() {
  begin_forum_page(TREASURER_PANEL.rows, TREASURER_PANEL.texture);
  PageLine(24, 18).font(big_font).text(TREASURY, 0).font(main_font).amount(treasury, " Dn");
  PageLine(24, 50).number(population).text(TREASURY, 1).number(employment, "%").text(TREASURY, 2);
  draw_text_key(TREASURY, 3, 264, 26, main_font, DARK_TEXT);
  draw_text_key(TREASURY, 4, 264, 50, main_font, DARK_TEXT);
  draw_dotted_line(20, 70, 618, 70, DARK_TEXT);
  draw_dotted_line(319, 72, 319, 172, DARK_TEXT);
  draw_buttons(TAX_BUTTONS_X, TAX_BUTTONS_Y, treasurer_buttons, 4);
  draw_tax_rates();
  draw_treasury_accounts();
  draw_treasury_estimate();
  end_forum_page();
}

void draw_tax_rates() {
  // These two calls are made for their effect, not their results: they come before draw_bill
  // prints the per-head and per-business amounts.
  population_tax_per_head();
  industry_tax_per_business();
  refill_tiles(424, 18, 3, 3, 24);
  draw_number(tax_rate, ' ', "%", 432, 26, main_font, DARK_TEXT);
  draw_number(industry_tax_rate, ' ', "%", 432, 50, main_font, DARK_TEXT);
  fill_textured_tiles(462, 18, 10, 3);
  draw_bill(26, tax_per_head, tax_per_head_cents);
  draw_bill(50, tax_per_business, tax_per_business_cents);
  mark_refresh_rect(344, -14, 18, 6, 1);
}

// Last year's figures do not change with the tax buttons, so this part is drawn with the whole
// page and marks no refresh area, unlike draw_treasury_estimate.
void draw_treasury_accounts() {
  const int32_t books[5] = {population_tax_income, industry_tax_income, construction_spent, running_costs_spent,
                            tribute_paid};
  draw_books(ACCOUNTS, years_ago(1), yearly_balance, books);
}

void draw_treasury_estimate() {
  // The forecast must run before the amounts are gathered, or the column would show the figures
  // from before a rate was changed.
  forecast_yearly_budget();
  const int32_t books[5] = {forecast_population_tax, forecast_industry_tax, forecast_construction,
                            forecast_running_costs, forecast_tribute};
  draw_books(ESTIMATE, year, forecast_balance, books);
  mark_refresh_rect(320, 76, 20, 9, 1);
}

// ---- Personal ----

void show_personal() {
  begin_forum_page(PERSONAL_PANEL.rows, PERSONAL_PANEL.texture);
  char name[sizeof(SettingsBlock::governor_name) + 1];
  copy_governor_name(name);
  PageLine(24, 28).font(big_font).text(PERSONAL, 0).string(name).text(RANKS, table_row(governor_rank, 0, 10));
  // The line about promotions still needed is left out at rank 10, the last one, and in a
  // city-only game.
  if (!city_only_game() && governor_rank < 10) {
    const int32_t skill = skill_row();
    PageLine(24, 66)
        .text(CAREER, 17)
        .number(std::max(0, PROMOTIONS_TO_WIN[skill] - promotions))
        .text(CAREER, 18)
        .text(CAREER, skill <= 1 ? 20 : 19);
  }
  draw_personal_savings();
  draw_buttons(PERSONAL_BUTTONS_X, PERSONAL_BUTTONS_Y, personal_buttons, 3);
  end_forum_page();
}

void draw_personal_savings() {
  // Clears x 16..207 only, where the salary stands. The savings at x 300 are printed over
  // themselves, which suits a changed salary; a changed savings amount needs the panel redrawn
  // first.
  refill_tiles(16, 92, 12, 4, 20);
  PageLine(300, 94).text(PERSONAL, 1).amount(personal_savings, " Dn");
  PageLine(20, 94).text(PERSONAL, 2).number(governor_salary, " Dn");
  draw_text_key(PERSONAL, 3, 20, 122, main_font, DARK_TEXT);
  mark_refresh_rect(16, 64, 17, 6, 1);
}

// Skips begin_forum_page so the personal page stays visible around it. The frame ends at y 32 + 9
// * 16 = 176, the rows that page covers, so the restore after the personal page removes both.
void show_donation_dialog() {
  restore_under_cursor();
  random_nibble_cursor = 16;
  draw_tile_frame(160, 32, 17, 9);
  fill_textured_tiles(176, 48, 15, 7);
  draw_donation_amount();
  draw_text_key(PERSONAL, 5, 192, 92, main_font, DARK_TEXT);
  draw_text_key(NOTICES, 1, 192, 136, main_font, DARK_TEXT);
  draw_close_icon(384, 128);
  // deliberate: like every page, no cursor restore over it, or the personal page's pixels
  // under the pointer would come back inside the dialog
  end_forum_page();
}

void draw_donation_amount() {
  // Ends at y 87, just above the dialog's text at y 92, which is not redrawn when the amount
  // changes.
  refill_tiles(176, 56, 11, 2, 16);
  PageLine(192, 64).text(PERSONAL, 4).number(donation_amount, " Dn");
  mark_refresh_rect(176, 48, 10, 3, 1);
}

// ---- Scribe ----

void show_scribe() {
  mark_refresh_all();
  // The file is read once, when the page opens. Later redraws of the graphs use the copy, so
  // nothing may overwrite the buffer from HISTORY_OFFSET while the page is up.
  load_history();
  begin_forum_page(SCRIBE_PANEL.rows, SCRIBE_PANEL.texture);
  draw_text_key(SCRIBE, 0, 24, 28, big_font, DARK_TEXT);
  draw_scribe_graphs();
  draw_scribe_period();
  // Drawn after draw_scribe_period, whose refill covers x 16..79 and would wipe the left part of
  // buttons that start at x 64.
  draw_buttons(SCRIBE_BUTTONS_X, SCRIBE_BUTTONS_Y, scribe_buttons, 2);
  end_forum_page();
}

void draw_scribe_graphs() {
  refill_tiles(176, 16, 28, 13, 40);
  for (int32_t series = 0; series < 4; ++series) {
    const GraphPlace& g = GRAPHS[series];
    const int32_t maximum = draw_history_graph(g.x, g.y, series);
    PageLine(g.label_x, g.label_y).text(SCRIBE, g.label).number(maximum);
  }
  mark_refresh_rect(176, 16, 29, 14, 1);
}

void draw_scribe_period() {
  refill_tiles(16, 64, 4, 8, 41);
  draw_text_key(SCRIBE, 5, 32, 68, main_font, DARK_TEXT);
  draw_text_key(SCRIBE, 6, 40, 88, main_font, DARK_TEXT);
  fill_textured_tiles(16, 142, 10, 5);
  const int32_t years = period_years();
  PageLine(56, 144).number(years).text(SCRIBE, 7);
  PageLine(18, 176).year(years_ago(years)).gap(2).text(SCRIBE, 8).gap(22).year(year);
  mark_refresh_rect(16, 132, 11, 7, 1);
}

int32_t draw_history_graph(int32_t x, int32_t y, int32_t series) {
  series = table_row(series, 0, 3);
  const int32_t years = period_years();
  // The last `years` slots of the ring, oldest first.
  const int32_t next = table_row(history_next_slot, 0, HISTORY_RECORDS - 1);
  // Adding HISTORY_RECORDS keeps the dividend from going negative when the period reaches back
  // past slot 0, provided no period is longer than the ring. With next 3 and 10 years, first is
  // HISTORY_RECORDS - 7.
  const int32_t first = (next - years + HISTORY_RECORDS) % HISTORY_RECORDS;
  auto value = [&](int32_t i) { return history_value((first + i) % HISTORY_RECORDS, series); };
  int32_t largest = 0;
  for (int32_t i = 0; i < years; ++i) largest = std::max(largest, value(i));
  const bool large = series < 2;
  const GraphScale& scale = large ? scale_for(LARGE_SCALES, largest) : scale_for(SMALL_SCALES, largest);
  const int32_t height = large ? 100 : 50;
  draw_bevel_frame(x, y, GRAPH_WIDTH + 2, height + 2);
  fill_rect(x + 1, y + 1, GRAPH_WIDTH, height, GRAPH_GROUND);
  const int32_t bar = GRAPH_WIDTH / years;
  for (int32_t i = 0; i < years; ++i) {
    const int32_t v = value(i);
    // A value above the maximum occurs only when the largest is beyond the last scale row; that
    // year is left blank instead of drawing a bar out of the frame.
    if (v <= 0 || v > scale.maximum) continue;
    // Divides first, so heights round down: 2600 people on the 5000 scale give 2600 / 50 = 52
    // pixels, and 40 people give 0.
    const int32_t h = scale.multiplier * (v / scale.divisor);
    // Bars stand on the bottom edge inside the bevel, so the top is found by taking h from the
    // height. The colour follows the place in the graph, not the year: the oldest bar is always
    // EVEN_BAR.
    fill_rect(x + 1 + i * bar, y + 1 + height - h, bar, h, (i & 1) ? ODD_BAR : EVEN_BAR);
  }
  return scale.maximum;
}

// ---- Rome ----

void show_rome() {
  mark_refresh_all();
  begin_forum_page(ROME_PANEL.rows, ROME_PANEL.texture);
  draw_text_key(ROME, 0, 24, 28, big_font, DARK_TEXT);
  PageLine(32, 64).text(ROME, 1).gap(16).text(ROME, favour_verdict());
  PageLine(32, 80).text(ROME, 2).number(annual_tribute, " Dn.");
  // An amount of 0 means Rome has no request open, and text 20 takes the line instead.
  if (requested_amount != 0) {
    // The goods' names start at text 1 of their group, so goods 0 takes text 1.
    PageLine(32, 96).text(ROME, 21).number(requested_amount).text(ROME, 15).text(GOODS, table_row(requested_goods, 0, 15) + 1);
  } else {
    draw_text_key(ROME, 20, 32, 96, main_font, DARK_TEXT);
  }
  draw_bevel_frame(28, 118, 584, 40);
  // While a gift still awaits its reply, text 26 replaces the offer, the gift button and the
  // average gift.
  if (gift_reply_month != 0) {
    draw_text_key(ROME, 26, 32, 124, main_font, DARK_TEXT);
  } else {
    draw_text_key(ROME, 22, 32, 124, main_font, DARK_TEXT);
    draw_buttons(GIFT_BUTTON_X, GIFT_BUTTON_Y, rome_gift_button, 1);
    PageLine(384, 124).text(ROME, 27).number(average_gift, " Dn)");
  }
  PageLine(32, 142).text(PERSONAL, 1).amount(personal_savings, " Dn");
  end_forum_page();
}

void show_city_only_notice() {
  begin_forum_page(CITY_ONLY_PANEL.rows, CITY_ONLY_PANEL.texture);
  draw_text_key(CITY_ONLY, 0, 100, 56, big_font, DARK_TEXT);
  draw_text_key(CITY_ONLY, 1, 140, 106, main_font, DARK_TEXT);
  end_forum_page();
}

void reset_forum_pages() { scribe_period = 0; }
