// SPDX-License-Identifier: MIT
// The shell's own pages: title background, start menu, new-game options, name entry, exit
// dialog, about box, option panels and the file dialog with its list of saved games.
#include "game/screens/shell_pages.h"

#include <cstddef>
#include <cstring>

#include "game/gfx/blitter.h"
#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/lines.h"
#include "game/gfx/palette.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprite_sheet.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text_draw.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/ui/controls.h"
#include "game/ui/dialogs.h"
#include "game/ui/line_editor.h"

namespace {

// ---- Layout ----

constexpr uint8_t DARK = 16;     // text, outlines and the hovered entry's bar
constexpr uint8_t HOVERED = 32;  // the hovered entry's name

// A text key at its place, in the main font unless big.
struct TextAt {
  int16_t group, index, x, y;
  bool big;
};

void draw(const TextAt& t) { draw_text_key(t.group, t.index, t.x, t.y, t.big ? big_font : main_font, DARK); }

struct Box {
  int16_t x, y, cols, rows;
};

constexpr int32_t SHELL_TEXTS = 0x2b;  // start menu, new-game options, name entry
constexpr int32_t SKILL_NAMES = 0x2c;  // "Novice" .. "Impossible!" by skill level
constexpr int32_t EXIT_TEXTS = 0x4d;   // the exit dialog's three lines at 9..11
constexpr int32_t RIGHT_CLICK_TEXTS = 0x9;  // 1 "Right Click to Exit"

// Start menu: its box and four lines beside start_menu_buttons.
constexpr Box MAIN_MENU_BOX{80, 80, 30, 20};
constexpr TextAt MAIN_MENU_TEXTS[] = {
    {SHELL_TEXTS, 0, 112, 104, true},   // "Pellax II - Game Options"
    {SHELL_TEXTS, 13, 154, 190, false},  // "Start a New Game"
    {SHELL_TEXTS, 12, 154, 238, false},  // "Load a Previously Saved Game"
    {SHELL_TEXTS, 11, 154, 286, false},  // "Run the PELLAX II Tutorial"
    {SHELL_TEXTS, 15, 154, 334, false},  // "Exit the Game"
};

// New-game options: its box, fixed lines and the three lines beside game_options_buttons.
constexpr Box OPTIONS_BOX{80, 80, 30, 22};
constexpr TextAt OPTIONS_TEXTS[] = {
    {SHELL_TEXTS, 16, 112, 104, true},   // "New Game Options"
    {SHELL_TEXTS, 17, 106, 342, false},  // "Start this Game"
    {SHELL_TEXTS, 18, 106, 390, false},  // "Cancel": back to the start menu
};
constexpr Box SKILL_STRIP{96, 144, 28, 5};
constexpr int16_t SKILL_MARK_ROWS = 6;  // deliberate: one row more than the strip it clears
constexpr int16_t SKILL_OUTLINE_X = 104, SKILL_OUTLINE_Y = 192, SKILL_OUTLINE_W = 436, SKILL_OUTLINE_H = 28;
constexpr TextAt SKILL_TITLE{SHELL_TEXTS, 1, 106, 168, false};  // "Choose a Skill Level"
constexpr int16_t SKILL_NAME_X = 352, SKILL_NAME_Y = 162;          // big font
constexpr int16_t SKILL_TEXT_X = 112, SKILL_TEXT_Y = 200;          // 0x2b/(skill + 2)
constexpr int32_t SKILL_LEVELS = 5;
constexpr Box CAMPAIGN_STRIP{96, 224, 28, 3};
constexpr TextAt CAMPAIGN_TITLE{SHELL_TEXTS, 7, 106, 246, false};  // "Campaign?"
constexpr int16_t CAMPAIGN_VALUE_X = 320, CAMPAIGN_VALUE_Y = 246;    // 0x2b/(8 + city_only_mode)
constexpr Box NAME_STRIP{96, 272, 28, 3};
constexpr TextAt NAME_TITLE{SHELL_TEXTS, 10, 106, 294, false};  // "Your Name"
constexpr int16_t NAME_VALUE_X = 320, NAME_VALUE_Y = 294;

// Name entry.
constexpr Box NAME_ENTRY_BOX{208, 208, 17, 5};
constexpr int16_t NAME_ENTRY_X = 226, NAME_ENTRY_Y = 224;
constexpr TextAt NAME_ENTRY_HINT{SHELL_TEXTS, 14, 224, 256, false};  // "Click right or ENTER to accept"

// Exit dialog: quit_buttons stand at x 312 on the same rows.
constexpr Box EXIT_BOX{128, 160, 14, 9};
constexpr TextAt EXIT_TEXTS_AT[] = {
    {EXIT_TEXTS, 9, 144, 184, false},   // "Exit to DOS"
    {EXIT_TEXTS, 10, 144, 224, false},  // "Save and Exit"
    {EXIT_TEXTS, 11, 144, 264, false},  // "Cancel"
};

// About box.
constexpr Box ABOUT_PANEL{128, 64, 20, 10};
constexpr int16_t ABOUT_TITLE_X = 160, ABOUT_TITLE_Y = 88;
constexpr int16_t ABOUT_VERSION_X = 160, ABOUT_VERSION_Y = 104;
constexpr int16_t ABOUT_PICTURE_X = 336, ABOUT_PICTURE_Y = 120;  // sprite 0 of the video frame sheet
constexpr TextAt ABOUT_EXIT{RIGHT_CLICK_TEXTS, 1, 192, 192, false};
constexpr int16_t ABOUT_CLOSE_X = 404, ABOUT_CLOSE_Y = 180;

// Option panels: labels at x 96 and values at x 240 on rows 32 apart; the buttons (origin
// (80, 128)) stand at x 304 beside them.
constexpr int32_t OPTION_TEXTS = 0x39;  // labels, 2 "OFF", 3 "ON"
constexpr int16_t OPTION_OFF = 2, OPTION_ON = 3;
constexpr int16_t OPTIONS_PANEL_X = 64, OPTIONS_PANEL_Y = 112, OPTIONS_PANEL_COLS = 19;
constexpr int16_t OPTION_LABEL_X = 96, OPTION_VALUE_X = 240, OPTION_FIRST_Y = 152, OPTION_PITCH = 32;
constexpr int16_t OPTION_EXIT_X = 144, OPTION_EXIT_BASE_Y = 104;  // at y 104 + 16 x E

enum class ValueKind : uint8_t { SWITCH, PERCENT, COUNT };
// A row's value is read at its offset in the settings block: the block is packed, so its
// 32-bit fields are copied out rather than addressed.
struct OptionRow {
  int16_t group, index;  // the label
  ValueKind kind;
  size_t offset;         // a switch byte, or a volume or the channel count (i32)
};
constexpr int32_t OPTION_ROWS_MAX = 5;
struct OptionPanel {
  int16_t rows_high;  // R: the panel's height in cells
  int16_t exit_row;   // E
  int16_t count;
  OptionRow rows[OPTION_ROWS_MAX];
};
constexpr OptionPanel OPTION_PANELS[] = {
    {9, 7, 2,
     {{OPTION_TEXTS, 0, ValueKind::SWITCH, offsetof(SettingsBlock, music_enabled)}, {OPTION_TEXTS, 4, ValueKind::PERCENT, offsetof(SettingsBlock, music_volume)}}},
    {15, 13, 5,
     {{OPTION_TEXTS, 1, ValueKind::SWITCH, offsetof(SettingsBlock, sound_enabled)},
      {OPTION_TEXTS, 7, ValueKind::SWITCH, offsetof(SettingsBlock, ambient_sounds_enabled)},
      {OPTION_TEXTS, 8, ValueKind::SWITCH, offsetof(SettingsBlock, speech_enabled)},
      {OPTION_TEXTS, 4, ValueKind::PERCENT, offsetof(SettingsBlock, sound_volume)},
      {0x4e, 3, ValueKind::COUNT, offsetof(SettingsBlock, effect_channel_count)}}},
    {7, 5, 1, {{OPTION_TEXTS, 5, ValueKind::SWITCH, offsetof(SettingsBlock, animations_enabled)}}},
    {9, 7, 2,
     {{OPTION_TEXTS, 6, ValueKind::SWITCH, offsetof(SettingsBlock, annual_report_enabled)},
      {OPTION_TEXTS, 9, ValueKind::SWITCH, offsetof(SettingsBlock, year_end_autosave_enabled)}}},
};
constexpr int32_t OPTION_PANEL_COUNT = static_cast<int32_t>(sizeof OPTION_PANELS / sizeof OPTION_PANELS[0]);

// File dialog.
constexpr Box FILE_BOX{32, 80, 25, 20};
constexpr int16_t FILE_TITLE_X = 48, FILE_TITLE_Y = 96;  // g/0 in the big font
struct Outline {
  int16_t x, y, width, height;
};
constexpr Outline FILE_OUTLINES[] = {
    {48, 136, 368, 256},  // the dialog's body
    {56, 144, 192, 32},   // the name field
    {56, 184, 320, 164},  // the list
    {56, 356, 352, 28},   // the message line
};
constexpr int16_t FILE_NAME_X = 64, FILE_NAME_Y = 152;
constexpr Box FILE_NAME_CLEAR[] = {{60, 146, 10, 1}, {60, 156, 10, 1}};
constexpr Box FILE_LIST_CLEAR{62, 186, 19, 10};
constexpr int16_t FILE_COLUMN_X[2] = {64, 224};
constexpr int16_t FILE_LIST_Y = 188, FILE_ROW_PITCH = 16;
constexpr int32_t FILE_ROWS = 10, FILE_SHOWN = 20;
constexpr int16_t FILE_BAR_COLUMNS = 9, FILE_BAR_ROWS = 15;  // 144 x 15 behind the hovered name

constexpr int32_t GOVERNOR_NAME_CHARS = 24;

void fill_plain(const Box& b) { fill_plain_tiles(b.x, b.y, b.cols, b.rows); }

// The name as at most its first 24 characters: a name read with no NUL in its field stops there.
void draw_governor_name(int32_t x, int32_t y) {
  char name[GOVERNOR_NAME_CHARS + 1] = {};
  std::memcpy(name, settings.governor_name, GOVERNOR_NAME_CHARS);
  draw_string(name, x, y, main_font, DARK);
}

void draw_name_choice() {
  fill_plain(NAME_STRIP);
  draw(NAME_TITLE);
  draw_governor_name(NAME_VALUE_X, NAME_VALUE_Y);
  mark_refresh_rect(NAME_STRIP.x, NAME_STRIP.y, NAME_STRIP.cols, NAME_STRIP.rows, 1);
}

void draw_option_value(const OptionRow& row, int32_t y) {
  const auto* block = reinterpret_cast<const uint8_t*>(&settings);
  if (row.kind == ValueKind::SWITCH) {
    draw_text_key(OPTION_TEXTS, block[row.offset] != 0 ? OPTION_ON : OPTION_OFF, OPTION_VALUE_X, y, main_font, DARK);
    return;
  }
  int32_t value = 0;
  std::memcpy(&value, block + row.offset, sizeof value);
  draw_number(value < 0 ? 0 : value, 0, row.kind == ValueKind::PERCENT ? "%" : " ", OPTION_VALUE_X, y, main_font,
              DARK);
}

}  // namespace

void show_title_background() {
  restore_game_palette();
  uint8_t palette[PALETTE_BYTES];
  const bool has_palette = svc_read_game_file("backgrnd.256", palette, PALETTE_BYTES, 0) == PALETTE_BYTES;
  if (has_palette) std::memcpy(picture_palette, palette, PALETTE_BYTES);
  load_screen_picture("backgrnd.pl8", 480);
  // The picture is published before its palette.
  svc_present_frame();
  if (has_palette) set_palette(picture_palette);
  skip_cursor_restore = 1;
}

void show_main_menu() {
  restore_under_cursor();
  show_title_background();
  draw_nine_patch_box(MAIN_MENU_BOX.x, MAIN_MENU_BOX.y, MAIN_MENU_BOX.cols, MAIN_MENU_BOX.rows);
  for (const TextAt& t : MAIN_MENU_TEXTS) draw(t);
}

void show_new_game_options() {
  restore_under_cursor();
  show_title_background();
  draw_nine_patch_box(OPTIONS_BOX.x, OPTIONS_BOX.y, OPTIONS_BOX.cols, OPTIONS_BOX.rows);
  for (const TextAt& t : OPTIONS_TEXTS) draw(t);
  draw_skill_choice();
  draw_campaign_choice();
  draw_name_choice();
  skip_cursor_restore = 1;
}

void draw_skill_choice() {
  fill_plain(SKILL_STRIP);
  draw_rect_outline(SKILL_OUTLINE_X, SKILL_OUTLINE_Y, SKILL_OUTLINE_W, SKILL_OUTLINE_H, DARK);
  draw(SKILL_TITLE);
  const int32_t skill = settings.skill_level < SKILL_LEVELS ? settings.skill_level : SKILL_LEVELS - 1;
  draw_text_key(SKILL_NAMES, skill, SKILL_NAME_X, SKILL_NAME_Y, big_font, DARK);
  draw_text_key(SHELL_TEXTS, skill + 2, SKILL_TEXT_X, SKILL_TEXT_Y, main_font, DARK);
  mark_refresh_rect(SKILL_STRIP.x, SKILL_STRIP.y, SKILL_STRIP.cols, SKILL_MARK_ROWS, 1);
}

void draw_campaign_choice() {
  fill_plain(CAMPAIGN_STRIP);
  draw(CAMPAIGN_TITLE);
  draw_text_key(SHELL_TEXTS, settings.city_only_mode != 0 ? 9 : 8, CAMPAIGN_VALUE_X, CAMPAIGN_VALUE_Y, main_font,
                DARK);
  mark_refresh_rect(CAMPAIGN_STRIP.x, CAMPAIGN_STRIP.y, CAMPAIGN_STRIP.cols, CAMPAIGN_STRIP.rows, 1);
}

void show_name_entry() {
  restore_under_cursor();
  draw_nine_patch_box(NAME_ENTRY_BOX.x, NAME_ENTRY_BOX.y, NAME_ENTRY_BOX.cols, NAME_ENTRY_BOX.rows);
  draw_governor_name(NAME_ENTRY_X, NAME_ENTRY_Y);
  draw(NAME_ENTRY_HINT);
  skip_cursor_restore = 1;
}

void show_exit_dialog() {
  restore_under_cursor();
  draw_nine_patch_box(EXIT_BOX.x, EXIT_BOX.y, EXIT_BOX.cols, EXIT_BOX.rows);
  for (const TextAt& t : EXIT_TEXTS_AT) draw(t);
  skip_cursor_restore = 1;
}

void show_about() {
  draw_textured_panel(ABOUT_PANEL.x, ABOUT_PANEL.y, ABOUT_PANEL.cols, ABOUT_PANEL.rows);
  draw_string(PROGRAM_TITLE, ABOUT_TITLE_X, ABOUT_TITLE_Y, main_font, DARK);
  draw_string(svc_get_version_text(), ABOUT_VERSION_X, ABOUT_VERSION_Y, main_font, DARK);
  draw_sprite(video_frame_sheet, 0, ABOUT_PICTURE_X, ABOUT_PICTURE_Y);
  draw(ABOUT_EXIT);
  draw_close_icon(ABOUT_CLOSE_X, ABOUT_CLOSE_Y);
  svc_present_frame();
  skip_cursor_restore = 1;
}

void show_options_panel(int32_t panel) {
  if (panel < 0 || panel >= OPTION_PANEL_COUNT) return;
  const OptionPanel& p = OPTION_PANELS[panel];
  draw_textured_panel(OPTIONS_PANEL_X, OPTIONS_PANEL_Y, OPTIONS_PANEL_COLS, p.rows_high);
  mark_refresh_all();
  for (int32_t i = 0; i < p.count; ++i) {
    const int32_t y = OPTION_FIRST_Y + OPTION_PITCH * i;
    draw_text_key(p.rows[i].group, p.rows[i].index, OPTION_LABEL_X, y, main_font, DARK);
    draw_option_value(p.rows[i], y);
  }
  draw_text_key(RIGHT_CLICK_TEXTS, 1, OPTION_EXIT_X, OPTION_EXIT_BASE_Y + 16 * p.exit_row, main_font, DARK);
  mark_refresh_all();
  skip_cursor_restore = 1;
}

void show_file_dialog(int32_t title_group) {
  restore_under_cursor();
  draw_nine_patch_box(FILE_BOX.x, FILE_BOX.y, FILE_BOX.cols, FILE_BOX.rows);
  draw_text_key(title_group, 0, FILE_TITLE_X, FILE_TITLE_Y, big_font, DARK);
  for (const Outline& o : FILE_OUTLINES) draw_rect_outline(o.x, o.y, o.width, o.height, DARK);
  draw_file_list(-1);
  skip_cursor_restore = 1;
}

void draw_file_list(int32_t hovered) {
  edit_field_y = FILE_NAME_Y;
  edit_caret_found = 0;
  edit_caret_x = 0;
  text_char_count = 0;
  text_advance = 0;

  for (const Box& b : FILE_NAME_CLEAR) fill_plain(b);
  char name[SAVE_NAME_BYTES] = {};
  std::memcpy(name, save_file_name, SAVE_NAME_BYTES - 1);
  draw_string(name, FILE_NAME_X, FILE_NAME_Y, main_font, DARK);
  edit_caret_x = FILE_NAME_X + (edit_caret_found != 0 ? edit_caret_x : text_advance);
  draw_text_cursor(main_font);

  fill_plain(FILE_LIST_CLEAR);
  for (int32_t i = 0; i < FILE_SHOWN; ++i) {
    const int32_t entry = file_list_top + i;
    if (entry < 0 || entry >= file_list_count || entry >= FILE_LIST_MAX) break;
    const int32_t x = FILE_COLUMN_X[i / FILE_ROWS];
    const int32_t y = FILE_LIST_Y + FILE_ROW_PITCH * (i % FILE_ROWS);
    char listed[FILE_LIST_SLOT] = {};
    std::memcpy(listed, file_list[entry], FILE_LIST_SLOT - 1);
    if (entry == hovered) {
      blit_width = FILE_BAR_COLUMNS;
      blit_height = FILE_BAR_ROWS;
      blit_fill_columns(x - 2, y - 2, DARK);
      draw_string(listed, x, y, main_font, HOVERED);
    } else {
      draw_string(listed, x, y, main_font, DARK);
    }
  }
}
