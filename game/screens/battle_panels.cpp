// SPDX-License-Identifier: MIT
// The battle panels (the selected group, both sides' strength), the prompt before a battle, the
// set-up notice, the result page, and the province's panels of a selected army.
#include "game/screens/battle_panels.h"

#include <algorithm>

#include "game/battle/battle_driver.h"
#include "game/battle/battle_records.h"
#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/lines.h"
#include "game/gfx/palette.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text_draw.h"
#include "game/maths.h"
#include "game/random.h"
#include "game/services.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/empire.h"
#include "game/sim/legions.h"
#include "game/sim/object_tables.h"
#include "game/sim/record_bytes.h"
#include "game/screens/advisor_pages.h"
#include "game/sound/sound_control.h"
#include "game/ui/army_selection.h"
#include "game/ui/controls.h"
#include "game/ui/dialogs.h"
#include "game/ui/hot_regions.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/ui/side_panel_commands.h"

// Paints the battle's two live panels, the full pages shown before and after a battle, and the
// province map's panels of the selected army. The live panels compare the current figures with the
// snapshot of their last drawing and repaint on a difference or while panel_redraw_count is
// nonzero; the group panel also chooses its content from ui_mode and hot_region. The prompt and
// the result page are drawn between open_page and present_page, with troop counts read from the
// army records. The cohort panel hands over to the foreign army panel when the selection is not a
// legion. Resetting the snapshots makes the next pass repaint.
int32_t group_panel_mode = 0;
// Compared with hot_region while help is showing, so a pointer resting on one region does not
// redraw the same help on each pass.
int32_t group_panel_region = 0;

namespace {

// Palette indices: DARK is for the text, LIGHT for clearing a panel's box before its contents are
// drawn again.
constexpr uint8_t DARK = 16;
constexpr uint8_t LIGHT = 26;

// ---- Text groups ----
constexpr int32_t GROUP_TEXTS = 0x2f;    // the group panel
constexpr int32_t PROMPT_TEXTS = 0x47;   // the prompt; soldier type t is 0x47/(t + 10)
constexpr int32_t RESULT_TEXTS = 0x48;
constexpr int32_t NOTICE_TEXTS = 0x4d;
constexpr int32_t BATTLE_HELP = 0x76;    // reads group 0x74's strings
constexpr int32_t ARMY_PANEL_TEXTS = 0x2d;
constexpr int32_t LEGION_STATE_TEXTS = 0x23;
constexpr int32_t ARMY_NAMES = 7;
constexpr int32_t LEGION_NAMES = 5;
constexpr int32_t PROVINCE_NAMES = 6;
constexpr int32_t GOOD_NAMES = 0x10;
constexpr int32_t ERA_TEXTS = 0x1a;      // 0 BC, 1 AD
// Type 0 would land on text 10, which draw_enemy_heading uses for "army contains:", so type names
// begin at type 1, text 11. The heavy, light and missile rows of the prompt skip type 0.
constexpr int32_t TYPE_NAME_BASE = 10;

// ---- Bar sprites of panel_tiles_sheet ----
constexpr int32_t BAR_MORALE = 56, BAR_MEN = 57, BAR_PLAYER_MEN = 58;

// ---- Group panel ----
struct Box {
  int16_t x, y, width, height;
};
constexpr Box GROUP_PANEL = {475, 368, 160, 104};
constexpr int32_t GROUP_PROMPT_X = 482, GROUP_PROMPT_Y = 384, GROUP_HELP_Y = 400, GROUP_WRAP = 144;
constexpr int32_t GROUP_NONE_X = 486, GROUP_NONE_Y = 400, GROUP_NONE_COUNT_Y = 416;
constexpr int32_t GROUP_X = 494, GROUP_COUNT_Y = 372, GROUP_TYPE_Y = 392;
constexpr int32_t GROUP_MEN_Y = 408, GROUP_MEN_BAR_Y = 421, GROUP_MORALE_Y = 440, GROUP_MORALE_BAR_Y = 456;
constexpr int32_t GROUP_BAR_STEP = 9;
constexpr int32_t GROUP_REFRESH_X = 486, GROUP_REFRESH_Y = 368, GROUP_REFRESH_COLS = 10, GROUP_REFRESH_ROWS = 7;
// Both share the help group with the region texts, which take 0..16, so the two prompts follow at
// 17 and 18.
constexpr int32_t DESTINATION_PROMPT = 17, TARGET_PROMPT = 18;

// ---- Strength panel ----
constexpr Box ENEMY_STRENGTH = {4, 382, 144, 34};
// The two boxes overlap neither each other nor need separate marking: enemy y runs 382..415,
// player y 436..469, and one refresh rectangle serves both.
constexpr Box PLAYER_STRENGTH = {29, 436, 144, 34};
struct BarRow {
  int16_t number_x, number_y;
  int16_t bar_x, bar_y, bar_step;  // a negative step grows to the left
  int16_t sprite;
};
constexpr BarRow ENEMY_MEN_ROW = {12, 386, 46, 385, 9, BAR_MEN};
constexpr BarRow ENEMY_MORALE_ROW = {12, 404, 48, 404, 8, BAR_MORALE};
// The player's rows mirror the enemy's: the number stands at the right and the bar runs left from
// 115. With a step of -9 the tenth sprite starts at 115 - 81 = 34, still inside the box that
// begins at 29.
constexpr BarRow PLAYER_MEN_ROW = {130, 438, 115, 437, -9, BAR_PLAYER_MEN};
constexpr BarRow PLAYER_MORALE_ROW = {130, 456, 115, 456, -8, BAR_MORALE};
constexpr int32_t STRENGTH_REFRESH_X = 0, STRENGTH_REFRESH_Y = 384, STRENGTH_REFRESH_COLS = 11,
                  STRENGTH_REFRESH_ROWS = 6;

// ---- Prompt and result pages ----
struct TexturedPanel {
  int16_t x, y, cols, rows, texture;
};
constexpr TexturedPanel BATTLE_PAGE = {8, 176, 39, 19, 50};
constexpr int32_t PROMPT_TITLE_X = 240, PROMPT_TITLE_Y = 220;
constexpr int32_t PROMPT_TEXT_X = 48, PROMPT_LINE1_Y = 260, PROMPT_LINE2_Y = 278, PROMPT_QUESTION_Y = 318;
constexpr int32_t PROMPT_BUTTONS_X = 256, PROMPT_BUTTONS_Y = 260;
constexpr int32_t ROWS_HEAD_Y = 368;
// Shared by the prompt and the result page for both armies, so moving a row moves it in all four
// columns of figures.
constexpr int32_t ROW_Y[4] = {386, 404, 422, 440};
constexpr int32_t PROMPT_PLAYER_X = 48, PROMPT_PLAYER_COUNT_X = 80;
constexpr int32_t PROMPT_ENEMY_X = 256, PROMPT_ENEMY_COUNT_X = 288;
constexpr int32_t RESULT_TITLE_X = 192, RESULT_TITLE_Y = 220, RESULT_LINE_X = 128, RESULT_LINE_Y = 260;
constexpr int32_t RESULT_EXIT_X = 224, RESULT_EXIT_Y = 296;
constexpr int32_t RESULT_PLAYER_X = 48, RESULT_ENEMY_X = 336;
constexpr int32_t AUXILIARY_ROW_SHIFT = 16;  // that row's "were killed.)" stands further right

// ---- Set-up notice ----
constexpr TexturedPanel SETUP_NOTICE = {144, 128, 22, 13, 15};
constexpr int32_t SETUP_TITLE_X = 192, SETUP_TITLE_Y = 156, SETUP_MODE_X = 256, SETUP_MODE_Y = 188;
constexpr int32_t SETUP_TEXT_X = 176, SETUP_TEXT_Y = 208, SETUP_WRAP = 288, SETUP_EXIT_X = 256, SETUP_EXIT_Y = 304;

// ---- Cohort panel ----
constexpr int32_t FORUM_SPRITES_BYTES = 60000;
constexpr int32_t COHORT_FRAME_X = 16, COHORT_FRAME_Y = 48, COHORT_FRAME_COLS = 28, COHORT_FRAME_ROWS = 20;
// Columns and rows are 16-pixel tiles. The interior starts one tile inside the frame, (16 + 16, 48
// + 16), and is two tiles smaller each way, 26 by 18 against 28 by 20, so filling it leaves the
// border intact.
constexpr TexturedPanel COHORT_INTERIOR = {32, 64, 26, 18, 15};
constexpr int32_t COHORT_CLOSE_X = 420, COHORT_CLOSE_Y = 324;
constexpr int32_t BANNER_SPRITES = 33;  // the panel's banners: legion number + 33
constexpr int32_t BANNER_X = 400, BANNER_Y = 68, LEGION_FIGURE = 18, FIGURE_X = 400, FIGURE_Y = 86;
constexpr int32_t LEGION_NAME_X = 56, LEGION_NAME_Y = 74, FORMED_X = 64, FORMED_Y = 82;
constexpr Box REPORT_FRAME = {40, 126, 400, 160};
constexpr int32_t ORDER_X = 40, ORDER_Y = 298, ORDER_STEP = 144, ORDER_SIZE = 34, ORDER_ICON = 53;
constexpr int32_t ORDER_LABEL_X = 80, ORDER_LABEL2_Y = 314;
constexpr int32_t REPORT_X = 48, REPORT_Y = 134;
constexpr int32_t MODE_X = 288, MODE_Y = 138;
// Indexed by the record's legion_mode, which must be below 3; show_cohort_panel checks that before
// reading.
constexpr int32_t LEGION_MODE_TEXT[3] = {30, 37, 38};  // Normal, Minor, Major
constexpr int32_t DEMOBILIZED_TEXT = 29;

// ---- Other army panel ----
constexpr TexturedPanel ARMY_PANEL = {80, 240, 22, 8, 15};
constexpr int32_t ARMY_CLOSE_X = 388, ARMY_CLOSE_Y = 324;
constexpr int32_t ARMY_TITLE_X = 120, ARMY_TITLE_Y = 270, ARMY_LINE_X = 120, ARMY_LINE1_Y = 312, ARMY_LINE2_Y = 328;

// What the panels last drew.
struct GroupShown {
  int32_t count, men, morale, type;
};
// -1 stands for nothing drawn yet. Any count from 0 up differs from it, so the first pass after a
// reset counts as changed.
GroupShown group_shown = {-1, -1, -1, -1};
struct StrengthShown {
  int32_t enemy_men, enemy_morale, player_men, player_morale;
};
StrengthShown strength_shown = {-1, -1, -1, -1};

// Takes 64 bits so that a caller can pass a difference of two 32-bit counts without overflow.
// Negative values show as 0 and values too large for 32 bits as INT32_MAX; -5 becomes 0.
int32_t shown_number(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); }

// ceil(p / 10) sprites, at most ten: 0 shows none, 1..10 one, 95 ten.
void draw_bar(int32_t sprite, int32_t percent, int32_t x, int32_t y, int32_t step) {
  const int32_t n = std::clamp((percent + 9) / 10, 0, 10);
  // The first sprite stands at x and the rest follow by step, so a negative step grows the bar to
  // the left from the same starting point. After the clamp a negative percent draws nothing.
  for (int32_t i = 0; i < n; ++i) draw_sprite(panel_tiles_sheet, sprite, x + step * i, y);
}

// The number shows value itself while the bar shows percent. Men need both, since their bar is a
// share of the starting strength; morale is passed twice because it already serves as a
// percentage.
void draw_bar_row(const BarRow& row, int32_t value, int32_t percent) {
  draw_number(shown_number(value), 0, nullptr, row.number_x, row.number_y, main_font, DARK);
  draw_bar(row.sprite, percent, row.bar_x, row.bar_y, row.bar_step);
}

void draw_page_panel(const TexturedPanel& p) { draw_textured_panel_from(p.x, p.y, p.cols, p.rows, p.texture); }

// A full page over the view: the pointer's pixels put back, every cell due.
void open_page() {
  // Has to come before the page is drawn: putting the old pixels back afterwards would leave a
  // patch of the former view on the new page.
  restore_under_cursor();
  mark_refresh_all();
  draw_page_panel(BATTLE_PAGE);
}

void present_page() {
  // open_page has already put the pointer's pixels back, so the flag keeps them from being
  // restored a second time over the finished page.
  skip_cursor_restore = 1;
  svc_present_frame();
  set_palette(city_palette);
}

// Gives a reference to the live table entry, not a copy. Slot 0, negative slots and slots from
// ARMY_SLOTS up get one shared empty record instead, so callers can read counts without checking
// the slot first.
const ArmyRecord& army_or_none(int32_t slot) {
  static const ArmyRecord none{};
  return slot > 0 && slot < ARMY_SLOTS ? armies[slot] : none;
}
// The index follows the order named below, and two places depend on the side: in the result page
// an enemy's FIRST is cavalry and its FIFTH war elephants, while the player's FIFTH is
// auxiliaries.
int32_t troops(const ArmyRecord& a, int32_t i) { return load_i32(a.troops[i]); }
// ArmyRecord counts in record order.
constexpr int32_t FIRST = 0, MISSILE = 1, LIGHT_COUNT = 2, HEAVY = 3, FIFTH = 4;

// A nation number outside the table falls back to row 0, which keeps the index in range. The
// prompt reads entry 0 for the first row, then 1 heavy, 2 light and 3 missile.
const uint8_t* nation_types(const ArmyRecord& a) { return NationTroopTypes[a.nation < ENEMY_NATIONS ? a.nation : 0]; }

// Text after the last one drawn on the line; text_advance was zeroed at its start.
int32_t after(int32_t x) { return x + text_advance; }

// The enemy's name and "army contains:" after it.
void draw_enemy_heading(const ArmyRecord& enemy, int32_t x) {
  // Starts the line afresh, so "army contains:" is placed by the width of the name alone, whatever
  // was drawn before.
  text_advance = 0;
  draw_text_key(ARMY_NAMES, enemy.name, x, ROWS_HEAD_Y, main_font, DARK);
  draw_text_key(PROMPT_TEXTS, 10, after(x), ROWS_HEAD_Y, main_font, DARK);
}

// ---- Group panel ----

int32_t next_group_mode(bool changed) {
  // Returns the content to draw now, or 0 to leave the panel as it stands. ui_mode 1 leads to the
  // destination prompt (3), ui_mode 2 to the target prompt (4), otherwise a hot region leads to
  // its help (2) and none to the information (1). The switch is on what was drawn last, so a
  // repaint follows from a change of state or a change of figures.
  const int32_t u = ui_mode, h = hot_region, l = group_panel_region;
  switch (group_panel_mode) {
    case 1:
      if (u == 1) return 3;
      if (u == 2) return 4;
      if (h != 0) return 2;
      return changed ? 1 : 0;
    case 2:
      // From help, a pointer that has moved on to another region goes before the prompt. With
      // region 5 last shown, hot region 7 gives 2 again, while 5 or 0 gives the prompt, 3.
      if (u == 1) return h != 0 && h != l ? 2 : 3;
      if (u == 2) return h != 0 && h != l ? 2 : 4;
      if (h == 0) return 1;
      if (h != l) return 2;
      return changed ? 1 : 0;
    case 3:
      // With the prompt already up, changed figures return 1; the next pass starts from mode 1,
      // finds ui_mode still 1 and returns 3 again.
      if (u == 1) return changed ? 1 : 0;
      if (u == 2) return 4;
      // Once the order mode has ended the prompt must go even if no figure changed, so this
      // returns 2 or 1 without asking about changed.
      return h != 0 ? 2 : 1;
    case 4:
      if (u == 2) return changed ? 1 : 0;
      if (u == 1) return 3;
      return h != 0 ? 2 : 1;
    // Mode 0 holds after a reset. The pointer and ui_mode are not looked at until the information
    // has been drawn once, which a change of figures brings about.
    default:
      return changed ? 1 : 0;
  }
}

// Expects the box to have been cleared by the caller. With nothing selected it ends early, so
// type, men and morale are left out; one formation has a fixed text, and from two on the count is
// printed before its label.
void draw_group_information() {
  if (selected_formation_count == 0) {
    draw_text_key(GROUP_TEXTS, 0, GROUP_NONE_X, GROUP_NONE_Y, main_font, DARK);
    text_advance = 0;
    draw_number(0, 0, nullptr, GROUP_X, GROUP_NONE_COUNT_Y, main_font, DARK);
    draw_text_key(GROUP_TEXTS, 1, after(GROUP_X), GROUP_NONE_COUNT_Y, main_font, DARK);
    return;
  }
  if (selected_formation_count == 1) {
    draw_text_key(GROUP_TEXTS, 2, GROUP_X, GROUP_COUNT_Y, main_font, DARK);
  } else {
    text_advance = 0;
    draw_number(shown_number(selected_formation_count), 0, nullptr, GROUP_X, GROUP_COUNT_Y, main_font, DARK);
    draw_text_key(GROUP_TEXTS, 1, after(GROUP_X), GROUP_COUNT_Y, main_font, DARK);
  }
  if (selection_is_player != 0) {
    // Player types come from this panel's own group: types 1..5 land on texts 3..7, between the
    // one-formation heading (2) and the men label (8). Enemy types use the prompt's names instead.
    draw_text_key(GROUP_TEXTS, selected_troop_type + 2, GROUP_X, GROUP_TYPE_Y, main_font, DARK);
  } else {
    draw_text_key(PROMPT_TEXTS, selected_troop_type + TYPE_NAME_BASE, GROUP_X, GROUP_TYPE_Y, main_font, DARK);
  }
  text_advance = 0;
  draw_text_key(GROUP_TEXTS, 8, GROUP_X, GROUP_MEN_Y, main_font, DARK);
  draw_number(shown_number(selected_men), 0, nullptr, after(GROUP_X), GROUP_MEN_Y, main_font, DARK);
  // The bar measures the men left against the selection's starting men, while the number beside
  // the label is the plain count.
  draw_bar(BAR_MEN, percent_ratio(selected_men, selected_men_start), GROUP_X, GROUP_MEN_BAR_Y, GROUP_BAR_STEP);
  text_advance = 0;
  draw_text_key(GROUP_TEXTS, 9, GROUP_X, GROUP_MORALE_Y, main_font, DARK);
  draw_number(shown_number(selected_morale), 0, nullptr, after(GROUP_X), GROUP_MORALE_Y, main_font, DARK);
  draw_bar(BAR_MORALE, selected_morale, GROUP_X, GROUP_MORALE_BAR_Y, GROUP_BAR_STEP);
}

// The panel's regions 4..20 are described by texts 0..16 of the help group.
void draw_region_help() {
  // Stored on each drawing, since next_group_mode needs it to tell a new region from the one
  // already described. The text index below assumes a region of at least 4: region 4 reads text 0
  // and region 20 text 16.
  group_panel_region = hot_region;
  draw_text_key_wrapped(BATTLE_HELP, hot_region - 4, GROUP_PROMPT_X, GROUP_HELP_Y, GROUP_WRAP, 1, GROUP_PROMPT_X,
                        GROUP_WRAP, main_font, DARK);
}

// ---- Cohort panel ----

void draw_year(int32_t year_formed, int32_t x, int32_t y) {
  // Widened before the sign is turned, because negating the lowest 32-bit value would overflow.
  // The year is printed without its sign and the era text carries it: -27 gives 27 with text 0,
  // while 0 and later years take text 1.
  const int64_t magnitude = year_formed < 0 ? -int64_t{year_formed} : year_formed;
  draw_number(shown_number(magnitude), 0, " ", x, y, main_font, DARK);
  draw_text_key(ERA_TEXTS, year_formed >= 0 ? 1 : 0, after(x), y, main_font, DARK);
}

void draw_order_icons() {
  for (int32_t i = 0; i < 3; ++i) {
    // The three orders stand at x 40, 184 and 328. Each has a 34-pixel frame with its 32-pixel
    // icon one pixel inside, and two label lines from consecutive texts: 1 and 2, then 3 and 4,
    // then 5 and 6.
    const int32_t x = ORDER_X + ORDER_STEP * i;
    draw_bevel_frame(x, ORDER_Y, ORDER_SIZE, ORDER_SIZE);
    draw_panel_icon32(x + 1, ORDER_Y + 1, ORDER_ICON + i);
    draw_text_key(ARMY_PANEL_TEXTS, 2 * i + 1, ORDER_LABEL_X + ORDER_STEP * i, ORDER_Y, main_font, DARK);
    draw_text_key(ARMY_PANEL_TEXTS, 2 * i + 2, ORDER_LABEL_X + ORDER_STEP * i, ORDER_LABEL2_Y, main_font, DARK);
  }
}

}  // namespace

// Takes one snapshot of the selection, lets next_group_mode choose the content from it, then
// repaints the whole box. A nonzero panel_redraw_count counts as a change even if the figures are
// the same.
void draw_battle_group_panel() {
  const GroupShown now = {selected_formation_count, selected_men, selected_morale, selected_troop_type};
  const bool changed = now.count != group_shown.count || now.men != group_shown.men ||
                       now.morale != group_shown.morale || now.type != group_shown.type || panel_redraw_count != 0;
  const int32_t mode = next_group_mode(changed);
  // Mode 0 comes back only when nothing changed, so leaving before group_shown is updated loses no
  // difference. It also keeps 0 out of group_panel_mode, where it means that nothing has been
  // drawn.
  if (mode == 0) return;
  // Kept even when help or a prompt is drawn instead of the figures; going back to the information
  // redraws it in full from the current values.
  group_shown = now;
  fill_rect(GROUP_PANEL.x, GROUP_PANEL.y, GROUP_PANEL.width, GROUP_PANEL.height, LIGHT);
  group_panel_mode = mode;
  if (mode == 3 || mode == 4) {
    draw_text_key_wrapped(BATTLE_HELP, mode == 3 ? DESTINATION_PROMPT : TARGET_PROMPT, GROUP_PROMPT_X, GROUP_PROMPT_Y,
                          GROUP_WRAP, 1, GROUP_PROMPT_X, GROUP_WRAP, main_font, DARK);
  } else if (mode == 2) {
    draw_region_help();
  } else {
    draw_group_information();
  }
  mark_refresh_rect(GROUP_REFRESH_X, GROUP_REFRESH_Y, GROUP_REFRESH_COLS, GROUP_REFRESH_ROWS, 1);
}

// If one of the four figures differs, both boxes are cleared and all four rows drawn again. The
// starting strengths are not compared, so a change to them alone does not repaint the bars.
void draw_battle_strengths() {
  const StrengthShown now = {battle_enemy_men, battle_enemy_morale, battle_player_men, battle_player_morale};
  if (panel_redraw_count == 0 && now.enemy_men == strength_shown.enemy_men &&
      now.enemy_morale == strength_shown.enemy_morale && now.player_men == strength_shown.player_men &&
      now.player_morale == strength_shown.player_morale)
    return;
  strength_shown = now;
  fill_rect(ENEMY_STRENGTH.x, ENEMY_STRENGTH.y, ENEMY_STRENGTH.width, ENEMY_STRENGTH.height, LIGHT);
  fill_rect(PLAYER_STRENGTH.x, PLAYER_STRENGTH.y, PLAYER_STRENGTH.width, PLAYER_STRENGTH.height, LIGHT);
  // With the men at 75 percent of their starting number the bar gets (75 + 9) / 10 = 8 sprites.
  draw_bar_row(ENEMY_MEN_ROW, battle_enemy_men, percent_ratio(battle_enemy_men, battle_enemy_men_start));
  draw_bar_row(ENEMY_MORALE_ROW, battle_enemy_morale, battle_enemy_morale);
  draw_bar_row(PLAYER_MEN_ROW, battle_player_men, percent_ratio(battle_player_men, battle_player_men_start));
  draw_bar_row(PLAYER_MORALE_ROW, battle_player_morale, battle_player_morale);
  mark_refresh_rect(STRENGTH_REFRESH_X, STRENGTH_REFRESH_Y, STRENGTH_REFRESH_COLS, STRENGTH_REFRESH_ROWS, 1);
}

// Draws and presents the page once; the answer is awaited elsewhere, by passes of
// run_prebattle_frame. The player's rows are on the left and the enemy's on the right, on the same
// four lines.
void show_battle_prompt() {
  open_page();
  draw_text_key(PROMPT_TEXTS, 0, PROMPT_TITLE_X, PROMPT_TITLE_Y, big_font, DARK);
  draw_text_key(PROMPT_TEXTS, 1, PROMPT_TEXT_X, PROMPT_LINE1_Y, main_font, DARK);
  draw_text_key(PROMPT_TEXTS, 3, PROMPT_TEXT_X, PROMPT_LINE2_Y, main_font, DARK);
  draw_text_key(PROMPT_TEXTS, 4, PROMPT_TEXT_X, PROMPT_QUESTION_Y, main_font, DARK);
  draw_buttons(PROMPT_BUTTONS_X, PROMPT_BUTTONS_Y, yes_no_buttons, 2);

  const ArmyRecord& player = army_or_none(battle_player_army);
  draw_text_key(PROMPT_TEXTS, 5, PROMPT_PLAYER_X, ROWS_HEAD_Y, main_font, DARK);
  // This order has to match the labels, since row i takes text 6 + i: heavy 6, light 7, missile 8,
  // fifth 9. The result page uses the same pairs. The player's FIRST count is not shown on either
  // page.
  constexpr int32_t PLAYER_ROWS[4] = {HEAVY, LIGHT_COUNT, MISSILE, FIFTH};
  for (int32_t i = 0; i < 4; ++i) {
    text_advance = 0;
    draw_number(shown_number(troops(player, PLAYER_ROWS[i])), 0, nullptr, PROMPT_PLAYER_COUNT_X, ROW_Y[i], main_font,
                DARK);
    draw_text_key(PROMPT_TEXTS, 6 + i, after(PROMPT_PLAYER_COUNT_X), ROW_Y[i], main_font, DARK);
  }

  const ArmyRecord& enemy = army_or_none(battle_enemy_army);
  const uint8_t* types = nation_types(enemy);
  draw_enemy_heading(enemy, PROMPT_ENEMY_X);
  const int32_t x = PROMPT_ENEMY_COUNT_X;
  text_advance = 0;
  // The top row holds one class only: a nonzero fifth count takes the place of the first. Both
  // branches start from the text_advance zeroed above and chain their texts after the number.
  if (troops(enemy, FIFTH) != 0) {
    draw_number(shown_number(troops(enemy, FIFTH)), 0, nullptr, x, ROW_Y[0], main_font, DARK);
    draw_text_key(PROMPT_TEXTS, 11, after(x), ROW_Y[0], main_font, DARK);
    draw_text_key(PROMPT_TEXTS, 25, after(x), ROW_Y[0], main_font, DARK);
  } else {
    draw_number(shown_number(troops(enemy, FIRST)), 0, nullptr, x, ROW_Y[0], main_font, DARK);
    draw_text_key(PROMPT_TEXTS, 11, after(x), ROW_Y[0], main_font, DARK);
    // An army without this class still gets its 0 and the label, but no type name after them.
    if (troops(enemy, FIRST) != 0) draw_text_key(PROMPT_TEXTS, types[0] + TYPE_NAME_BASE, after(x), ROW_Y[0], main_font, DARK);
  }
  // Heavy, light and missile troops with the nation's own type of each.
  constexpr int32_t ENEMY_ROWS[3] = {HEAVY, LIGHT_COUNT, MISSILE};
  for (int32_t i = 0; i < 3; ++i) {
    text_advance = 0;
    draw_number(shown_number(troops(enemy, ENEMY_ROWS[i])), 0, nullptr, x, ROW_Y[i + 1], main_font, DARK);
    draw_text_key(PROMPT_TEXTS, 12 + i, after(x), ROW_Y[i + 1], main_font, DARK);
    // Entry 0 belongs to the top row, so the rows below are one further on: heavy (i = 0) reads
    // entry 1. Where the nation has type 0, the row ends after the class label.
    const uint8_t type = types[i + 1];
    if (type != 0) draw_text_key(PROMPT_TEXTS, type + TYPE_NAME_BASE, after(x), ROW_Y[i + 1], main_font, DARK);
  }
  present_page();
}

void run_prebattle_frame() { run_member_frame(MEMBER_PREBATTLE); }

// Goes through neither open_page nor present_page: it adds the notice to the frame being drawn and
// leaves the pointer and the palette alone.
void show_battle_setup() {
  draw_page_panel(SETUP_NOTICE);
  draw_text_key(NOTICE_TEXTS, 21, SETUP_TITLE_X, SETUP_TITLE_Y, big_font, DARK);
  draw_text_key(NOTICE_TEXTS, 22, SETUP_MODE_X, SETUP_MODE_Y, main_font, DARK);
  draw_text_key_wrapped(NOTICE_TEXTS, 24, SETUP_TEXT_X, SETUP_TEXT_Y, SETUP_WRAP, 1, SETUP_TEXT_X, SETUP_WRAP,
                        main_font, DARK);
  draw_text_key(9, 1, SETUP_EXIT_X, SETUP_EXIT_Y, main_font, DARK);
}

void show_battle_result() {
  open_page();
  // One number picks both the sentence and the voice clip: won is 2 with clip 5, a retreat 3 with
  // clip 6, any other defeat 4 with clip 7. Changing the text order therefore changes the speech
  // too.
  int32_t line = 2;
  if (battle_lost == 0) {
    draw_text_key(RESULT_TEXTS, 0, RESULT_TITLE_X, RESULT_TITLE_Y, big_font, DARK);
  } else {
    draw_text_key(RESULT_TEXTS, 1, RESULT_TITLE_X, RESULT_TITLE_Y, big_font, DARK);
    line = battle_state == BattleState::RETREAT ? 3 : 4;
  }
  draw_text_key(RESULT_TEXTS, line, RESULT_LINE_X, RESULT_LINE_Y, main_font, DARK);
  play_voice_clip_by_index(line + 3);
  draw_text_key(RESULT_TEXTS, 5, RESULT_EXIT_X, RESULT_EXIT_Y, main_font, DARK);

  // One row: the count, its class, '(' the men lost and "were killed.)".
  auto loss_row = [](int32_t x, int32_t y, int32_t now, int32_t start, int32_t label, int32_t killed_x) {
    // Zeroed for each row, as the pieces are placed by the width drawn so far. A class that began
    // with 480 men and has 350 left prints 350, its label, then (130. A count above the starting
    // one gives a negative loss, shown as 0.
    text_advance = 0;
    draw_number(shown_number(now), 0, nullptr, x, y, main_font, DARK);
    draw_text_key(PROMPT_TEXTS, label, after(x), y, main_font, DARK);
    draw_number(shown_number(int64_t{start} - now), '(', nullptr, after(x), y, main_font, DARK);
    // killed_x is normally x, which sets this text right behind the number; a larger value shifts
    // this last piece alone.
    draw_text_key(RESULT_TEXTS, 6, after(killed_x), y, main_font, DARK);
  };

  // What is left comes from the army record and what there was from the battle's own totals. If
  // the slot is out of range, the empty record has 0 men left and the rows show the whole starting
  // strength as killed.
  const ArmyRecord& player = army_or_none(battle_player_army);
  draw_text_key(PROMPT_TEXTS, 5, RESULT_PLAYER_X, ROWS_HEAD_Y, main_font, DARK);
  const int32_t x = RESULT_PLAYER_X;
  loss_row(x, ROW_Y[0], troops(player, HEAVY), battle_player_heavy_infantry_start, 6, x);
  loss_row(x, ROW_Y[1], troops(player, LIGHT_COUNT), battle_player_light_infantry_start, 7, x);
  loss_row(x, ROW_Y[2], troops(player, MISSILE), battle_player_slingers_start, 8, x);
  loss_row(x, ROW_Y[3], troops(player, FIFTH), battle_player_auxiliaries_start, 9, x + AUXILIARY_ROW_SHIFT);

  const ArmyRecord& enemy = army_or_none(battle_enemy_army);
  const int32_t ex = RESULT_ENEMY_X;
  draw_enemy_heading(enemy, ex);
  // Decided by the starting number, not by what remains: 40 elephants at the start and 0 now still
  // get their row, with 40 killed. Testing the present count would switch such an army to the
  // cavalry row.
  if (battle_enemy_war_elephants_start != 0) {
    loss_row(ex, ROW_Y[0], troops(enemy, FIFTH), battle_enemy_war_elephants_start, 11, ex);
  } else {
    loss_row(ex, ROW_Y[0], troops(enemy, FIRST), battle_enemy_cavalry_start, 11, ex);
  }
  loss_row(ex, ROW_Y[1], troops(enemy, HEAVY), battle_enemy_heavy_infantry_start, 12, ex);
  loss_row(ex, ROW_Y[2], troops(enemy, LIGHT_COUNT), battle_enemy_light_infantry_start, 13, ex);
  loss_row(ex, ROW_Y[3], troops(enemy, MISSILE), battle_enemy_missile_troops_start, 14, ex);
  present_page();
}

void show_cohort_panel() {
  const int32_t army = selected_army;
  const ArmyRecord& a = army_or_none(army);
  // The panel reads a legion's number, name and orders; any other army has its own panel.
  if (a.kind != ArmyKind::LEGION) {
    draw_foreign_army_panel();
    return;
  }
  assign_legion_cohorts();
  // The banner below is drawn from this sheet, so the file has to be read first, and it replaces
  // what the buffer held. The read is limited to the buffer's capacity, and a negative result
  // becomes size 0. Without a buffer the read is skipped and the panel still drawn.
  if (buffer_sheet.data != nullptr) {
    const int32_t bytes = std::min(FORUM_SPRITES_BYTES, buffer_sheet.capacity);
    buffer_sheet.size = std::max(0, svc_read_game_file("forumbit.pl8", buffer_sheet.data, bytes, 0));
  }
  draw_tile_frame(COHORT_FRAME_X, COHORT_FRAME_Y, COHORT_FRAME_COLS, COHORT_FRAME_ROWS);
  // Set to the same value on each opening, so the texture starts from the same point and the
  // panel's background comes out alike.
  random_nibble_cursor = static_cast<uint8_t>(COHORT_INTERIOR.texture);
  fill_textured_tiles(COHORT_INTERIOR.x, COHORT_INTERIOR.y, COHORT_INTERIOR.cols, COHORT_INTERIOR.rows);
  draw_close_icon(COHORT_CLOSE_X, COHORT_CLOSE_Y);

  // The clamped number selects both the banner and the name, so a record out of range still reads
  // a valid entry. Legion 4 takes banner sprite 4 + 33 = 37.
  const int32_t legion = std::clamp<int32_t>(a.legion, 0, LEGION_NUMBERS - 1);
  draw_buffer_sprite_clipped(legion + BANNER_SPRITES, BANNER_X, BANNER_Y);
  draw_sprite(figure_sheet, LEGION_FIGURE, FIGURE_X, FIGURE_Y);
  text_advance = 0;
  draw_text_key(LEGION_NAMES, legion, LEGION_NAME_X, LEGION_NAME_Y, big_font, DARK);
  // Read before text_advance is zeroed again: the founding text moves right by the width of the
  // legion's name, which is in the big font and varies in length.
  const int32_t formed_x = FORMED_X + text_advance;
  text_advance = 0;
  draw_text_key(ARMY_PANEL_TEXTS, 0, formed_x, FORMED_Y, main_font, DARK);
  draw_year(load_i32(a.year_formed), after(formed_x), FORMED_Y);

  draw_bevel_frame(REPORT_FRAME.x, REPORT_FRAME.y, REPORT_FRAME.width, REPORT_FRAME.height);
  draw_order_icons();
  draw_cohort_report(army, REPORT_X, REPORT_Y, 0);
  animate_cohort_icon(0);

  // The march to the fort goes before the mode, so a legion on its way shows the demobilized text
  // whatever its legion_mode. A mode of 3 or more prints nothing, as the table has three entries.
  if (a.state == ArmyState::TO_FORT) {
    draw_text_key(LEGION_STATE_TEXTS, DEMOBILIZED_TEXT, MODE_X, MODE_Y, main_font, DARK);
  } else if (a.legion_mode < 3) {
    draw_text_key(LEGION_STATE_TEXTS, LEGION_MODE_TEXT[a.legion_mode], MODE_X, MODE_Y, main_font, DARK);
  }
  touch_refresh_map_area();
}

void draw_foreign_army_panel() {
  const ArmyRecord& a = army_or_none(selected_army);
  draw_page_panel(ARMY_PANEL);
  draw_close_icon(ARMY_CLOSE_X, ARMY_CLOSE_Y);
  const int32_t k = a.kind;
  // Kinds fall into bands sharing a title: up to 2 gives text 25, 3 to 5 text 26, then 6, 7 and
  // anything higher have 27, 28 and 29. A new kind number therefore takes the title of the band it
  // falls in.
  const int32_t title = k <= 2 ? 25 : k <= 5 ? 26 : k == 6 ? 27 : k == 7 ? 28 : 29;
  draw_text_key(ARMY_PANEL_TEXTS, title, ARMY_TITLE_X, ARMY_TITLE_Y, big_font, DARK);
  text_advance = 0;
  // A ship is described by its cargo and the province its route leads to in the neighbour table;
  // the other kinds show their total troops and army name.
  if (k == ArmyKind::MERCHANT_SHIP) {
    draw_text_key(ARMY_PANEL_TEXTS, 30, ARMY_LINE_X, ARMY_LINE1_Y, main_font, DARK);
    draw_text_key(GOOD_NAMES, a.good + 1, after(ARMY_LINE_X), ARMY_LINE1_Y, main_font, DARK);
    draw_text_key(ARMY_PANEL_TEXTS, 31, after(ARMY_LINE_X), ARMY_LINE1_Y, main_font, DARK);
    // Halving folds the side values 0..7 in pairs onto the four neighbour columns, and the mask
    // keeps larger ones in range: side 5 reads column 2, side 9 column 0. The name texts count
    // provinces from 1, hence the + 1 below.
    const int32_t from = province_neighbours[province_row(current_province)][(a.trade_side / 2) & 3];
    draw_text_key(PROVINCE_NAMES, from + 1, ARMY_LINE_X, ARMY_LINE2_Y, main_font, DARK);
  } else {
    draw_number(shown_number(load_i32(a.total_troops)), 0, nullptr, ARMY_LINE_X, ARMY_LINE1_Y, main_font, DARK);
    draw_text_key(ARMY_NAMES, a.name, after(ARMY_LINE_X), ARMY_LINE1_Y, main_font, DARK);
  }
  touch_refresh_map_area();
}

// Without this, a new battle whose figures happened to equal the last ones would find nothing to
// repaint. Mode 0 makes the group panel begin with its information.
void reset_battle_panels() {
  group_panel_mode = group_panel_region = 0;
  group_shown = {-1, -1, -1, -1};
  strength_shown = {-1, -1, -1, -1};
}
