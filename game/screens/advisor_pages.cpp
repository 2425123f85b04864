// SPDX-License-Identifier: MIT
// The centurion's, the merchant's, the plebeian tribune's and the oracle's pages of the forum.
#include "game/screens/advisor_pages.h"

#include <algorithm>

#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/lines.h"
#include "game/gfx/palette.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprite_sheet.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text_draw.h"
#include "game/random.h"
#include "game/screens/forum.h"
#include "game/screens/help_viewer.h"
#include "game/screens/page_line.h"
#include "game/services.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/legions.h"
#include "game/sim/object_tables.h"
#include "game/sim/ratings.h"
#include "game/sim/record_bytes.h"
#include "game/sim/table_rows.h"
#include "game/sound/sound_control.h"
#include "game/ui/controls.h"
#include "game/ui/forum_commands.h"
#include "game/view/minimaps.h"

// Draws the forum's legion, industry, tribune and ratings pages from the simulation's global
// figures. A show_ function sets up the page, has its parts drawn and closes it with
// end_forum_page. Parts such as draw_legion_summary and draw_welfare_estimate rerun their
// forecast, refill their own background and mark their rectangle for refresh, so they can also
// redraw a piece of an open page. The ratings page needs its own palette and work sheet, which
// show_forum_ratings loads and afterwards replaces with the forum's. The icon frame here is kept
// between calls so that the legion's icon goes on moving.
uint8_t cohort_icon_frame = 0;

namespace {

// ---- Text groups ----
constexpr int32_t LEGION = 0x23;
constexpr int32_t INDUSTRY = 0x24;
constexpr int32_t TRIBUNE = 0x25;
constexpr int32_t RATINGS = 0x20;
constexpr int32_t EMPIRE_TEXTS = 0x22;  // 3 "Right Click to Return to Forum"
constexpr int32_t COHORTS = 0x2d;
constexpr int32_t LEGION_NAMES = 0x5;
constexpr int32_t PROVINCE_NAMES = 0x6;
constexpr int32_t PEOPLES = 0x7;
constexpr int32_t GOODS = 0x10;
constexpr int32_t TROOP_KINDS = 0x47;  // a soldier type t is named by t + 10
constexpr int32_t FORECASTS = 0x4d;    // 1 "Estimated final plebs are"
constexpr int32_t NO_COHORTS_NOTE = 0x4e;

// ---- Layout: the legion page ----
constexpr int32_t LEGION_PAGE_ROWS = 14;
constexpr uint8_t LEGION_TEXTURE = 60;
constexpr int32_t LEGION_BUTTONS_X = 24, LEGION_BUTTONS_Y = 48;
constexpr int32_t BANNER_X = 576, BANNER_Y = 32, LEGION_ICON_Y = 50;
constexpr int32_t LEGION_ICON = 25;        // work-sheet sprites 25..32 animate the legion's icon
constexpr int32_t PANEL_LEGION_ICON = 58;  // and 58..65 on the province's cohort panel
constexpr int32_t PANEL_ICON_X = 400, PANEL_ICON_Y = 86;
constexpr int32_t PANEL_SPRITES = 33;      // the cohort panel's sprites stand this far on
constexpr uint8_t TO_FORT = 10;            // ArmyState of a legion returning to its fort
// One troop class of the legion's report lines: its target, men, shortfall and label.
struct TroopClass {
  // Addresses rather than values, so each draw reads the figures as they stand at that moment.
  const int32_t* target;
  const int32_t* troops;
  const int32_t* shortfall;
  int32_t label;
};
const TroopClass TROOP_CLASSES[3] = {
    {&heavy_infantry_target, &legion_heavy_infantry, &heavy_infantry_shortfall, 14},
    {&light_infantry_target, &legion_light_infantry, &light_infantry_shortfall, 15},
    {&slinger_target, &legion_slingers, &slinger_shortfall, 16},
};
// Cohort icons: the first work-sheet sprite of each slot type 1..4, and the spacing of the
// icons by the number of cohort slots in use.
constexpr int32_t COHORT_ICONS[5] = {0, 10, 15, 20, 13};
// Keeps a long row inside the report: 6 icons at 34 pixels put the last one 170 from the first, 15
// icons at 14 put it 196 away, and no count goes beyond 208.
constexpr int32_t COHORT_SPACING[16] = {34, 34, 34, 34, 34, 34, 34, 32, 28, 24, 22, 20, 18, 17, 16, 14};
// ArmyRecord troop counts by index: 1 slingers, 2 light, 3 heavy, 4 auxiliaries.
constexpr int32_t HEAVY = 3, LIGHT = 2, SLINGERS = 1, AUXILIARIES = 4;

// ---- Layout: the industry page ----
constexpr int32_t INDUSTRY_PAGE_ROWS = 14;
constexpr uint8_t INDUSTRY_TEXTURE = 16;
constexpr int32_t GOOD_ICONS = 59;  // panel sprite of good g is 59 + g
constexpr int32_t OVER_LAND_ICON = 75, BY_SEA_ICON = 76;

// ---- Layout: the tribune's page ----
constexpr int32_t TRIBUNE_PAGE_ROWS = 14;
constexpr uint8_t TRIBUNE_TEXTURE = 32;
constexpr int32_t PLEBS_BUTTONS_X = 64, PLEBS_BUTTONS_Y = 114;
constexpr int32_t LABOUR_BUTTONS_X = 430, LABOUR_BUTTONS_Y = 38;
constexpr int32_t LABOUR_ROWS = 8;  // seven jobs and the idle plebs, 24 rows apart from y 22

// ---- Layout: the ratings page ----
constexpr int32_t RATINGS_SHEET_BYTES = 50000;
constexpr int32_t COLUMN_SPRITE = 0, BELOW_NEED_HEAD = 1, AT_NEED_HEAD = 2;
constexpr int32_t RATING_LABEL_X[4] = {28, 188, 352, 508};
constexpr int32_t RATING_NEED_X[4] = {32, 188, 348, 508};
constexpr int32_t CULTURE_VALUE_GAP = 4 + 9;  // its value stands 9 pixels further
constexpr uint8_t HEADING_GREY = 32, AVERAGE_COLOUR = 14;
constexpr int32_t RATINGS_VOICE = 30, CITY_ONLY_RATINGS_VOICE = 45;
constexpr int32_t CITY_ONLY_ADVICE = 17;  // "only prosperity and culture count"

// Slot 0 means no army, so it gives null just as an index outside the table does; callers test for
// null before they read a field.
const ArmyRecord* army_at(int32_t slot) { return slot > 0 && slot < ARMY_SLOTS ? &armies[slot] : nullptr; }

// A negative stored count is shown as 0.
int32_t troops(const ArmyRecord& army, int32_t type) { return std::max(0, load_i32(army.troops[type])); }

// The legion whose page is open, or 0 when there is none.
int32_t current_legion_slot() { return current_legion != NO_LEGION ? find_current_legion() : 0; }

// Businesses of good g and their supply, or the note that the city has none.
void draw_factories(int32_t x, int32_t y, int32_t good) {
  const int32_t businesses = load_i32(commodities[good].businesses);
  if (businesses <= 0) {
    draw_text_key(INDUSTRY, 3, x, y, main_font, DARK_TEXT);
    return;
  }
  PageLine(x, y)
      .number(businesses)
      .text(INDUSTRY, businesses == 1 ? 4 : 5)
      .number(load_i32(commodities[good].supply_percent), "%")
      .text(INDUSTRY, 6);
}

void draw_good_name(int32_t good, int32_t y) {
  // The sprite counts goods from 0 and the name text from 1: good 3 has sprite 62 and text 4.
  draw_sprite(panel_tiles_sheet, GOOD_ICONS + good, 32, y - 2);
  draw_text_key(GOODS, good + 1, 56, y, main_font, DARK_TEXT);
}

}  // namespace

// ---- Legion ----

int32_t legion_button_count() {
  // The count picks how much of the front of legion_buttons is shown, so the order of that array
  // matters: the sixth and seventh buttons need a cohort, and the eighth needs an open legion as
  // well.
  if (cohort_count == 0) return 5;
  return current_legion == NO_LEGION ? 7 : 8;
}

int32_t auxiliary_button_count() { return auxiliaries_offered != 0 ? 2 : 0; }

void show_legion() {
  if (city_only_game()) {
    show_city_only_notice();
    return;
  }
  // Both run before anything is drawn, because the summary, the cohort panel and the button count
  // all depend on the current legion and the cohort figures.
  validate_current_legion();
  assign_legion_cohorts();
  begin_forum_page(LEGION_PAGE_ROWS, LEGION_TEXTURE);
  draw_text_key(LEGION, 0, 24, 20, big_font, DARK_TEXT);
  draw_legion_summary();
  draw_legion_cohorts();
  draw_legion_auxiliaries();
  draw_buttons(LEGION_BUTTONS_X, LEGION_BUTTONS_Y, legion_buttons, legion_button_count());
  draw_buttons(LEGION_BUTTONS_X, LEGION_BUTTONS_Y, auxiliary_buttons, auxiliary_button_count());
  end_forum_page();
}

void draw_legion_summary() {
  refill_tiles(480, 182, 9, 1, 21);
  fill_textured_tiles(480, 192, 9, 1);
  // The forecast comes before the totals below are printed, so they are not left over from an
  // earlier wage or conscription rate.
  forecast_legion_manpower();
  fill_textured_tiles(192, 58, 4, 3);
  draw_text_key(LEGION, 1, 24, 60, main_font, DARK_TEXT);
  draw_number(legion_wages, ' ', "Dn", 204, 60, main_font, DARK_TEXT);
  draw_text_key(LEGION, 2, 24, 84, main_font, DARK_TEXT);
  draw_number(conscription_rate, ' ', "%", 204, 84, main_font, DARK_TEXT);
  fill_textured_tiles(24, 104, 14, 2);
  fill_textured_tiles(24, 128, 14, 1);
  PageLine(24, 108).text(LEGION, 4).number(legion_target_total).text(LEGION, 5);
  // Men beyond the target are not shown: with a target of 300 and 350 troops the line says 300.
  PageLine(24, 124)
      .number(std::min(legion_target_total, legion_troops))
      .text(LEGION, 6)
      .gap(16)
      .number(legion_shortfall_total)
      .text(LEGION, 7);
  // None and one have complete sentences of their own; only the plural is put together around a
  // number.
  if (cohort_count == 0) {
    draw_text_key(LEGION, 8, 352, 186, main_font, DARK_TEXT);
  } else if (cohort_count == 1) {
    draw_text_key(LEGION, 9, 256, 186, main_font, DARK_TEXT);
  } else {
    PageLine(256, 186).text(LEGION, 10).number(cohort_count).text(LEGION, 11);
  }
  // With no legion open the slot is 0, army_at gives null and the status line stays blank.
  if (const ArmyRecord* army = army_at(current_legion_slot())) {
    constexpr int32_t MODE_TEXTS[3] = {30, 37, 38};  // normal, minor, major
    // The return to the fort takes precedence over the mode. The test below keeps the index inside
    // MODE_TEXTS, so a mode of 3 or more prints nothing.
    if (army->state == TO_FORT) {
      draw_text_key(LEGION, 29, 488, 188, main_font, DARK_TEXT);
    } else if (army->legion_mode < 3) {
      draw_text_key(LEGION, MODE_TEXTS[army->legion_mode], 488, 188, main_font, DARK_TEXT);
    }
  }
  mark_refresh_rect(-8, 16, 16, 6, 1);
  mark_refresh_rect(24, 106, 14, 3, 1);
  mark_refresh_rect(480, 182, 9, 3, 1);
}

void draw_legion_cohorts() {
  refill_tiles(264, 30, 22, 9, 15);
  fill_textured_tiles(264, 166, 22, 1);
  draw_bevel_frame(256, 28, 360, 152);
  // Slot 0 shows the totals of all troops; another slot shows that one legion's report, banner and
  // name.
  const int32_t slot = current_legion_slot();
  if (slot == 0) {
    draw_text_key(LEGION, 12, 272, 34, main_font, DARK_TEXT);
    draw_text_key(LEGION, 13, 448, 34, main_font, DARK_TEXT);
    for (int32_t k = 0; k < 3; ++k) {
      const TroopClass& c = TROOP_CLASSES[k];
      // The three classes stand at y 60, 76 and 92, which leaves 108 for the auxiliaries' line
      // below the loop.
      const int32_t y = 60 + 16 * k;
      PageLine(272, y).number(*c.target).text(LEGION, c.label);
      PageLine(400, y).number(std::min(*c.target, *c.troops)).text(LEGION, 17).gap(16).number(*c.shortfall).text(LEGION, 18);
    }
    PageLine(272, 108).number(auxiliaries_hired).text(LEGION, 31);
    // Averages need at least one cohort, so without any a note takes their place. With rows held
    // to 0..4, morale uses texts 19..23 and readiness 24..28.
    if (cohort_count != 0) {
      draw_text_key(LEGION, 19 + table_row(average_legion_morale, 0, 4), 272, 140, main_font, DARK_TEXT);
      draw_text_key(LEGION, 24 + table_row(average_legion_readiness, 0, 4), 272, 156, main_font, DARK_TEXT);
    } else {
      draw_text_key_wrapped(NO_COHORTS_NOTE, 0, 272, 132, 320, 2, 272, 320, main_font, DARK_TEXT);
    }
  } else {
    // One number picks both the banner sprite and the legion's name, so the sheet and the text
    // group must keep the same order.
    const int32_t number = table_row(armies[slot].legion, 0, NO_LEGION - 1);
    draw_cohort_report(slot, 264, 34, 1);
    draw_buffer_sprite_clipped(number, BANNER_X, BANNER_Y);
    draw_buffer_sprite_clipped(LEGION_ICON, BANNER_X, LEGION_ICON_Y);
    draw_text_key(LEGION_NAMES, number, 448, 34, main_font, DARK_TEXT);
  }
  // Comes after the panel is painted, so that the current frame lies on top. It also moves the
  // frame counter on, so a redraw of the panel counts as one animation step.
  animate_cohort_icon(1);
  mark_refresh_rect(264, 30, 23, 11, 1);
}

void draw_legion_auxiliaries() {
  // With nobody on offer, three lines of text fill the place of the hiring figures and the cost is
  // not worked out.
  if (auxiliaries_offered == 0) {
    draw_text_key(LEGION, 34, 24, 158, main_font, DARK_TEXT);
    draw_text_key(LEGION, 35, 24, 174, main_font, DARK_TEXT);
    draw_text_key(LEGION, 36, 24, 190, main_font, DARK_TEXT);
    return;
  }
  fill_textured_tiles(22, 156, 10, 3);
  PageLine(24, 158).number(auxiliaries_hired).text(LEGION, 31);
  PageLine(24, 174).text(PEOPLES, auxiliary_people).text(TROOP_KINDS, auxiliary_troop_kind + 10);
  // The price is per full 50 men: 120 hired at 30 Dn come to 2 x 30 = 60. The product is taken in
  // 64 bits and limited before it is printed as 32, and a negative headcount costs nothing.
  const int64_t cost = int64_t(std::max(0, auxiliaries_hired) / 50) * auxiliary_cost;
  PageLine(24, 190).text(LEGION, 32).number(int32_t(std::clamp<int64_t>(cost, 0, INT32_MAX)), "Dn").text(LEGION, 33);
}

// Serves both the forum page and the province's cohort panel. The layout hangs on x and y, while
// on_forum only chooses which set of icon sprites is used; an invalid slot draws nothing.
void draw_cohort_report(int32_t army, int32_t x, int32_t y, int32_t on_forum) {
  const ArmyRecord* a = army_at(army);
  if (a == nullptr) return;
  refill_tiles(x, y, 21, 9, 15);
  draw_text_key(COHORTS, 7, x, y, main_font, DARK_TEXT);
  draw_bevel_frame(x, y + 16, 62, 62);
  draw_province_dot_map(army, x + 1, y + 17);
  // Heavy cohorts first, then light, slingers and auxiliaries, each in slot order.
  const int32_t step = COHORT_SPACING[table_row(a->cohorts_used, 0, 15)];
  // The panel's icons repeat the forum's 33 sprites further on: a heavy cohort is sprite 10 here
  // and 43 there.
  const int32_t offset = on_forum ? 0 : PANEL_SPRITES;
  int32_t icon_x = x + 68;
  // One pass over the slots for each type groups the icons without sorting the record. Slots whose
  // type is not 1..4 match no pass and leave no gap in the row.
  for (int32_t type = 1; type <= 4; ++type) {
    for (const auto& cohort : a->cohorts) {
      if (cohort[0] != type) continue;
      const int32_t variant = cohort[1] != 0 ? 1 : 0;  // a full cohort shows the next icon
      draw_buffer_sprite_clipped(COHORT_ICONS[type] + variant + offset, icon_x, y + 20);
      icon_x += step;
    }
  }
  PageLine(x, y + 82).text(COHORTS, 8).number(std::max(0, load_i32(a->total_troops))).text(COHORTS, 9);
  // Troop counts are not indexed like the cohort types above: heavy is type 1 among the icons but
  // count 3 here, and slingers are type 3 but count 1.
  PageLine(x, y + 98)
      .number(troops(*a, HEAVY))
      .text(COHORTS, 21)
      .number(troops(*a, LIGHT))
      .text(COHORTS, 22)
      .number(troops(*a, SLINGERS))
      .text(COHORTS, 23)
      .number(troops(*a, AUXILIARIES))
      .text(COHORTS, 24);
  // Kept in a variable because it is used twice: it picks one of texts 16..20, and its lowest row
  // is the only one to which the note on holding position is added.
  const int32_t readiness = table_row(a->readiness, 0, 4);
  draw_text_key(COHORTS, 11 + table_row(a->morale, 0, 4), x, y + 114, main_font, DARK_TEXT);
  PageLine line(x, y + 130);
  line.text(COHORTS, 16 + readiness);
  // The text brings its own leading blank.
  if (readiness == 0 && a->holds_position != 0) line.join().text(COHORTS, 10);
}

// Moves the icon on by one step and repaints it, on the forum page or on the province's panel. It
// follows current_legion_army, not the slot that draw_legion_cohorts looks up.
void animate_cohort_icon(int32_t on_forum) {
  const ArmyRecord* army = army_at(current_legion_army);
  // A legion on its way to the fort is held at frame 0, so its icon stands still.
  if (army != nullptr && army->state == TO_FORT) {
    cohort_icon_frame = 0;
  } else {
    cohort_icon_frame = static_cast<uint8_t>((cohort_icon_frame + 1) & 63);
  }
  // Each of the 8 pictures lasts 8 calls: counter 17 gives frame 2, which is sprite 27 on the
  // forum and 60 on the panel.
  const int32_t frame = cohort_icon_frame / 8;
  if (on_forum) {
    // With no legion open there is no icon to paint, although the counter has already moved on.
    if (current_legion == NO_LEGION) return;
    // The background is laid again first, or the previous frame would show through around the new
    // one.
    refill_tiles(BANNER_X, LEGION_ICON_Y, 2, 2, 11);
    draw_buffer_sprite_clipped(LEGION_ICON + frame, BANNER_X, LEGION_ICON_Y);
    mark_refresh_rect(BANNER_X, LEGION_ICON_Y, 2, 2, 2);
  } else {
    refill_tiles(PANEL_ICON_X, PANEL_ICON_Y, 2, 2, 11);
    draw_buffer_sprite_clipped(PANEL_LEGION_ICON + frame, PANEL_ICON_X, PANEL_ICON_Y);
    mark_refresh_rect(PANEL_ICON_X, PANEL_ICON_Y, 2, 2, 2);
  }
}

// ---- Industry ----

void show_industry() {
  mark_refresh_all();
  begin_forum_page(INDUSTRY_PAGE_ROWS, INDUSTRY_TEXTURE);
  draw_text_key(INDUSTRY, 0, 24, 20, big_font, DARK_TEXT);
  for (int32_t i = 0; i < TRADE_SLOT_COUNT; ++i) {
    const int32_t y = 57 + 19 * i;
    if (city_only_game()) {
      // A city-only game does not read the trade slots; it lists the odd-numbered goods instead,
      // so row 3 shows good 7 at y 114.
      const int32_t good = 2 * i + 1;
      draw_good_name(good, y);
      draw_factories(140, y, good);
      continue;
    }
    const TradeSlot& slot = trade_slots[i];
    if (slot.good < 0 || slot.good >= GOOD_COUNT) continue;  // a damaged slot shows nothing
    const int32_t good = slot.good;
    draw_good_name(good, y);
    // Route 0 reports the city's own last output. Route 1 is carried over land, and any other
    // value gets the sea icon.
    if (slot.route == 0) {
      PageLine(124, y).number(load_i32(commodities[good].last_output)).text(INDUSTRY, 1);
    } else {
      draw_sprite(panel_tiles_sheet, slot.route == 1 ? OVER_LAND_ICON : BY_SEA_ICON, 124, y - 2);
      // Slots 4..7 hold the neighbours' goods to the north, east, south and west.
      if (i >= 4) {
        // Slot 5 reads column 1, the eastern neighbour. The province is held to the table's rows
        // before it is used as an index, and neighbour n is named by text n + 1.
        const int32_t neighbour = province_neighbours[table_row(current_province, 0, PROVINCE_COUNT - 1)][i - 4];
        draw_text_key(PROVINCE_NAMES, neighbour + 1, 144, y, main_font, DARK_TEXT);
      }
    }
    draw_number(load_i32(commodities[good].held), ' ', nullptr, 320, y, main_font, DARK_TEXT);
    draw_text_key(INDUSTRY, 2, 340, y, main_font, DARK_TEXT);
    draw_factories(430, y, good);
  }
  end_forum_page();
}

// ---- Plebs ----

void show_tribune() {
  mark_refresh_all();
  begin_forum_page(TRIBUNE_PAGE_ROWS, TRIBUNE_TEXTURE);
  draw_text_key(TRIBUNE, 0, 24, 26, big_font, DARK_TEXT);
  PageLine(24, 66).number(plebs).text(TRIBUNE, 1);
  PageLine change(24, 83);
  // The wording carries the direction, so the number is printed without its sign: a change of -12
  // gives text 2 and then 12.
  if (plebs_change < 0) {
    change.text(TRIBUNE, 2).number(magnitude(plebs_change));
  } else if (plebs_change > 0) {
    change.text(TRIBUNE, 3).number(plebs_change);
  } else {
    change.text(TRIBUNE, 4);
  }
  change.text(TRIBUNE, 5);
  draw_welfare_estimate();
  draw_labour_allocation();
  draw_buttons(PLEBS_BUTTONS_X, PLEBS_BUTTONS_Y, plebs_buttons, 2);
  draw_buttons(LABOUR_BUTTONS_X, LABOUR_BUTTONS_Y, labour_buttons, 12);
  end_forum_page();
}

void draw_welfare_estimate() {
  // Has to run before plebs_next_month and plebs_final are read below, so that the outlook follows
  // the welfare now set.
  forecast_final_plebs();
  refill_tiles(24, 113, 16, 1, 22);
  fill_textured_tiles(24, 121, 16, 5);
  draw_text_key(TRIBUNE, 6, 24, 122, main_font, DARK_TEXT);
  draw_number(pleb_welfare, ' ', " Dn", 120, 122, main_font, DARK_TEXT);
  draw_text_key(TRIBUNE, 7, 24, 139, main_font, DARK_TEXT);
  draw_text_key(TRIBUNE, 8, 24, 156, main_font, DARK_TEXT);
  PageLine outlook(24, 173);
  // Next month is compared with the present plebs to choose the wording; when they are equal the
  // sentence has no number.
  if (plebs_next_month < plebs) {
    outlook.text(TRIBUNE, 9).number(plebs_next_month);
  } else if (plebs_next_month > plebs) {
    outlook.text(TRIBUNE, 10).number(plebs_next_month);
  } else {
    outlook.text(TRIBUNE, 11);
  }
  PageLine(24, 190).text(FORECASTS, 1).number(plebs_final);
  mark_refresh_rect(24, 98, 20, 9, 1);
}

void draw_labour_allocation() {
  refill_tiles(288, 16, 21, 12, 12);
  for (int32_t k = 0; k < LABOUR_ROWS; ++k) draw_text_key(TRIBUNE, 12 + k, 280, 22 + 24 * k, main_font, DARK_TEXT);
  // One row fewer than the labels above, because the idle plebs have a single figure and no frame;
  // they are drawn after the loop.
  for (int32_t k = 0; k < LABOUR_ROWS - 1; ++k) {
    const int32_t y = 22 + 24 * k;
    draw_bevel_frame(534, 18 + 24 * k, 80, 20);
    // Provincial work and army duty have no plebs in a city without its province.
    if (city_only_game() && (k == 5 || k == 6)) {
      draw_text_key(TRIBUNE, 21, 490, y, main_font, DARK_TEXT);
      draw_text_key(TRIBUNE, 21, 538, y, main_font, DARK_TEXT);
      continue;
    }
    // Each job owns two neighbouring entries, one per column: row 3 prints entries 6 and 7.
    draw_number(job_slots.slot[2 * k], ' ', nullptr, 490, y, main_font, DARK_TEXT);
    PageLine(538, y).text(TRIBUNE, 20).number(job_slots.slot[2 * k + 1]);
  }
  // The last label's row, at y 22 + 24 x 7 = 190.
  draw_number(job_slots.slot[Job::IDLE], ' ', nullptr, 490, 22 + 24 * (LABOUR_ROWS - 1), main_font, DARK_TEXT);
  mark_refresh_rect(398, 6, 23, 14, 1);
}

// ---- Ratings ----

void show_forum_ratings() {
  restore_game_palette();
  read_picture_palette("rat_back.256");
  // The ratings sprites take over the work sheet, so they must be loaded before show_ratings draws
  // its columns.
  read_work_sheet("rat_back.pl8", RATINGS_SHEET_BYTES);
  show_ratings();
  // The ratings colours must be set before the next read, which replaces picture_palette with the
  // forum's. After that the forum's palette and sprites are back in memory for the other pages,
  // while the ratings picture is still on the screen.
  set_palette(picture_palette);
  read_picture_palette("forum.256");
  read_work_sheet("forumbit.pl8", 60000);
}

void show_ratings() {
  // The pointer is taken off before the new picture goes down, so that no old background is put
  // back over it.
  restore_under_cursor();
  load_screen_picture("rat_fron.pl8", 480);
  fill_textured_tiles(0, 352, 40, 8);
  draw_text_key(EMPIRE_TEXTS, 3, 204, 464, main_font, HEADING_GREY);
  mark_refresh_all();
  // The threshold tables are flat, with 20 promotion rows for each skill level: skill 2 and
  // promotion 5 read row 45.
  const int32_t row = skill_row() * 20 + promotion_row(promotions);
  const int32_t need = promotion_rating_thresholds[row];
  const int32_t need_average = promotion_average_thresholds[row];
  const bool city_only = city_only_game();
  const int32_t ratings[4] = {empire_rating, peace_rating, prosperity_rating, culture_rating};
  for (int32_t i = 0; i < 4; ++i) {
    // The column grows 3 pixels a point; its head stands at the top.
    const int32_t x = 32 + 160 * i;
    // A rating of 40 puts the head at y 180, 100 puts it at 0, and ratings outside 0..100 are
    // drawn as the nearer limit.
    const int32_t top = 3 * (100 - std::clamp(ratings[i], 0, 100));
    // The column begins 12 pixels below the top of its head. The start row stops at 306, so
    // ratings 0, 1 and 2 share the same shortest column.
    draw_buffer_sprite_from_row(COLUMN_SPRITE, x, 12, std::clamp(top, 0, 294) + 12);
    // Reaching the need exactly already earns the second head.
    draw_buffer_sprite_clipped(ratings[i] >= need ? AT_NEED_HEAD : BELOW_NEED_HEAD, x, top);
  }
  for (int32_t i = 0; i < 4; ++i) draw_bevel_frame(10 + 160 * i, 356, 140, 33);
  play_voice_clip_by_index(city_only ? CITY_ONLY_RATINGS_VOICE : RATINGS_VOICE);
  for (int32_t i = 0; i < 4; ++i) {
    // A city-only game has no empire or peace to rate.
    const int32_t shown = city_only && i < 2 ? 0 : ratings[i];
    PageLine label(RATING_LABEL_X[i], 359);
    label.text(RATINGS, 1 + i);
    if (i == 3) label.gap(CULTURE_VALUE_GAP);
    label.number(shown, " %");
    if (!city_only) PageLine(RATING_NEED_X[i], 375).text(RATINGS, 6).number(need, " %)");
  }
  // The average and its threshold are left out of a city-only game, where two of the four ratings
  // do not count.
  if (!city_only) {
    PageLine(160, 394, AVERAGE_COLOUR)
        .text(RATINGS, 5)
        .number(rating_average, " %")
        .gap(2)
        .text(RATINGS, 6)
        .number(need_average, " %)");
  }
  draw_ratings_advice();
  // deliberate: a fresh page, so the next frame does not paint the forum back under the pointer
  end_forum_page();
}

void draw_ratings_advice() {
  refill_tiles(16, 412, 38, 3, 30);
  draw_bevel_frame(15, 411, 610, 50);
  // Written back to the shared advice_index, not just used here: 0..8 become 17 in a city-only
  // game, while 9 and above are kept.
  if (city_only_game() && advice_index < 9) advice_index = CITY_ONLY_ADVICE;
  // The advice follows the page's labels in the same text group, so rows 0..17 are texts 7..24.
  const int32_t advice = table_row(advice_index, 0, CITY_ONLY_ADVICE);
  draw_text_key_wrapped(RATINGS, advice + 7, 24, 414, 600, 3, 24, 600, main_font, DARK_TEXT);
  mark_refresh_rect(0, 400, 40, 5, 1);
}

// Puts the icon back to its first picture; the figures shown on these pages belong to other
// modules and are not touched.
void reset_advisor_pages() { cohort_icon_frame = 0; }
