// SPDX-License-Identifier: MIT
// The hypertext help viewer: one topic a page over the greyed game, its links, Back and Contents.
#include "game/screens/help_viewer.h"

#include <algorithm>
#include <cstring>

#include "game/data_loader.h"
#include "game/game_main.h"
#include "game/gfx/blitter.h"
#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/lines.h"
#include "game/gfx/palette.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text_draw.h"
#include "game/random.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "host/audio/sound_driver.h"

int32_t current_help_topic = 0;
int32_t help_home_topic = 0;
int16_t help_history[HELP_HISTORY_SLOTS] = {};
int32_t help_history_top = 0;
HelpTopicRecord help_topic_record = {};
uint8_t help_has_left_picture = 0;
uint8_t help_has_right_picture = 0;
uint8_t help_has_voice = 0;
char help_text[HELP_TEXT_BYTES + 2] = {};
uint8_t help_screen_greyed = 0;
int32_t help_loop_done = 0;
HelpLink help_links[HELP_LINK_SLOTS] = {};
int32_t help_link_count = 0;
uint8_t help_link_open = 0;

DialogButton help_buttons[2] = {
    {0, 0, 45, 24, help_go_back, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {32, 0, 49, 24, help_go_contents, 0, 0, 0, BUTTON_REPEAT, 0, 0},
};

namespace {

constexpr int32_t RECORDS_START = 8;
constexpr int32_t TEXTS_START = RECORDS_START + (HELP_LAST_TOPIC + 1) * 58;  // offsets below are no page
constexpr int32_t NAME_CHARS = 15;  // of a record's 16-byte names

// The page.
constexpr uint8_t PAGE_TEXTURE_START = 17;
constexpr int32_t FRAME_X = 8, FRAME_Y = 32, FRAME_COLS = 29, FRAME_ROWS = 27;
constexpr int32_t INTERIOR_X = 24, INTERIOR_Y = 48, INTERIOR_COLS = 27, INTERIOR_ROWS = 25;
constexpr int32_t CLOSE_X = 424, CLOSE_Y = 416;
constexpr int32_t BUTTONS_X = 360, BUTTONS_Y = 416;
constexpr int32_t TEXT_X = 40, TEXT_WIDTH = 400;
constexpr int32_t TITLE_Y = 56, BODY_Y = 90;
constexpr int32_t LEFT_PICTURE_X = 30, PICTURE_Y = 56;
constexpr int32_t RIGHT_PICTURE_END = 446;
constexpr int32_t PICTURE_TEXT_GAP = 8;  // between a right picture and the text beside it
constexpr int32_t PICTURE_ROWS_ABOVE_TEXT = 24;
constexpr int32_t ROWS_PER_SIDE_LINE = 16;
constexpr int32_t MIN_SIDE_ROWS = 32;  // a left picture shorter than this keeps one line beside it
constexpr uint8_t TEXT_COLOUR = 16;
constexpr uint8_t LINK_COLOUR = 13;
constexpr int32_t LINK_ROWS = 18;
constexpr int32_t REDRAW_FRAMES = 10;  // Back and Contents: the pressed button shows nine frames

// help_link_open: the link the last line ended in.
constexpr uint8_t LINK_NONE = 0;
constexpr uint8_t LINK_RECORDED = 1;    // the last entry of help_links
constexpr uint8_t LINK_UNRECORDED = 2;  // past the table's end: drawn as plain text

void copy_name(char (&out)[NAME_CHARS + 1], const char* name) {
  std::memcpy(out, name, NAME_CHARS);
  out[NAME_CHARS] = '\0';
}

bool names_none(const char* name, const char* none) { return std::strncmp(name, none, 8) == 0; }

bool valid_topic(int32_t topic) { return topic >= HELP_FIRST_TOPIC && topic <= HELP_LAST_TOPIC; }

// A picture's palette is its name with "256" after the '.'.
void read_palette_of(const char* picture) {
  const char* dot = std::strchr(picture, '.');
  if (dot == nullptr) return;
  char name[NAME_CHARS + 5];
  const size_t stem = static_cast<size_t>(dot - picture) + 1;
  std::memcpy(name, picture, stem);
  std::memcpy(name + stem, "256", 4);
  read_picture_palette(name);
}

// Reads a record's picture whole into the work buffer as the buffer sheet, and its palette;
// false when it is missing or larger than a help picture may be.
bool read_help_picture(const char* record_name) {
  char name[NAME_CHARS + 1];
  copy_name(name, record_name);
  invalidate_undo_snapshots();  // the work buffer is overwritten
  SpriteSheet probe{buffer_sheet.data, std::min(buffer_sheet.capacity, HELP_PICTURE_MAX_BYTES + 1), 0};
  const int32_t got = read_sprite_sheet(probe, name);
  buffer_sheet.size = got <= HELP_PICTURE_MAX_BYTES ? got : 0;
  read_palette_of(name);
  return buffer_sheet.size > 0;
}

// The size of a buffer-sheet sprite that can be drawn whole; false for one that cannot.
bool picture_size(int32_t index, int32_t& width, int32_t& height) {
  if (index < 0) return false;
  get_buffer_sprite_size(index);
  width = blit_width;
  height = blit_height;
  if (width < 1 || width > screen_width || height < 1 || height > screen_height) return false;
  const uint8_t* record = sprite_record(buffer_sheet, index);
  return record != nullptr && record_data_offset(record) <= SPRITE_OFFSET_LIMIT &&
         sheet_span_ok(buffer_sheet, record_data_offset(record), height, width, width);
}

void draw_framed_picture(int32_t index, int32_t x, int32_t width, int32_t height) {
  draw_buffer_sprite(index, x, PICTURE_Y);
  draw_bevel_frame(x - 1, PICTURE_Y - 1, width + 2, height + 2);
  draw_bevel_frame(x - 2, PICTURE_Y - 2, width + 4, height + 4);
}

// How many bytes of an overlong word fit in room pixels: at least one, so layout moves on.
int32_t cut_word(const char* word, int32_t length, int32_t room, const SpriteSheet& font) {
  int32_t used = 0;
  int32_t i = 0;
  for (; i < length; ++i) {
    const uint8_t c = static_cast<uint8_t>(word[i]);
    const int32_t w = c == '$' ? 0 : measure_char_width(c, font);
    if (i > 0 && used + w >= room) break;
    used += w;
  }
  return i;
}

// A link's topic after its '#': at most four digits, then as many skipped as the topic has
// (so "#007" is topic 7 with "07" left to draw), never past the line's end.
int32_t read_link_topic(const char*& p) {
  int32_t topic = 0;
  for (int32_t i = 0; i < 4 && p[i] >= '0' && p[i] <= '9'; ++i) topic = topic * 10 + (p[i] - '0');
  const int32_t skip = topic <= 9 ? 1 : topic <= 99 ? 2 : topic <= 999 ? 3 : 4;
  for (int32_t i = 0; i < skip && *p != '\0'; ++i) ++p;
  return topic;
}

// The part of a link's box on one line: x1 .. x2 - 1, 18 rows from y.
bool in_link_box(int32_t x1, int32_t x2, int32_t y) {
  return cursor_x >= x1 && cursor_x < x2 && cursor_y >= y && cursor_y < y + LINK_ROWS;
}

void follow_link_under_pointer() {
  for (int32_t i = 0; i < help_link_count; ++i) {
    const HelpLink& link = help_links[i];
    const bool hit = in_link_box(link.x1, link.x2, link.y) ||
                     (link.next_x1 != 0 && in_link_box(link.next_x1, link.next_x2, link.y + LINK_ROWS));
    if (!hit) continue;
    if (!valid_topic(link.topic)) return;  // a link to no page is not followed
    help_history[help_history_top] = static_cast<int16_t>(current_help_topic);
    // deliberate: a full history keeps overwriting its last entry
    if (help_history_top < HELP_HISTORY_SLOTS - 1) ++help_history_top;
    current_help_topic = link.topic;
    inner_modal_done = 1;
    return;
  }
}

// One pass's own test after the help frame: close, right click, the redraw count, a link.
void test_help_frame() {
  if (test_close_icon() || right_click) {
    inner_modal_done = 1;
    help_loop_done = 1;
    return;
  }
  if (inner_modal_done > 1) --inner_modal_done;
  if (left_pressed) follow_link_under_pointer();
}

}  // namespace

void read_picture_palette(const char* name) {
  uint8_t palette[PALETTE_BYTES];
  if (svc_read_game_file(name, palette, PALETTE_BYTES, 0) == PALETTE_BYTES) {
    std::memcpy(picture_palette, palette, PALETTE_BYTES);
  }
}

void play_help_voice() {
  if (help_has_voice == 0) return;
  char voice[NAME_CHARS + 1];
  copy_name(voice, help_topic_record.voice);
  voice_clip_play(voice);
}

uint32_t help_text_offset(const HelpTopicRecord& record) {
  const uint8_t* b = record.text_offset;
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

void load_help_topic() {
  help_has_left_picture = help_has_right_picture = help_has_voice = 0;
  std::memset(&help_topic_record, 0, sizeof help_topic_record);
  // Cleared before each read, so a short read never shows the topic before.
  std::memset(help_text, 0, sizeof help_text);
  if (current_help_topic < 0 || current_help_topic > HELP_LAST_TOPIC) return;
  HelpTopicRecord record;
  if (svc_read_game_file(help_file_name, &record, sizeof record, RECORDS_START + current_help_topic * 58) !=
      static_cast<int32_t>(sizeof record)) {
    return;
  }
  help_topic_record = record;
  const uint32_t offset = help_text_offset(record);
  if (offset >= static_cast<uint32_t>(TEXTS_START) && offset <= 0x7FFFFFFFu) {
    svc_read_game_file(help_file_name, help_text, HELP_TEXT_BYTES, static_cast<int32_t>(offset));
  }
  help_has_left_picture = !names_none(record.left_picture, "null.pl8");
  help_has_right_picture = !names_none(record.right_picture, "null.pl8");
  help_has_voice = !names_none(record.voice, "null.voc");
}

void draw_help_line(const char* line, int32_t x, int32_t y) {
  int32_t pen = x;
  if (help_link_open == LINK_RECORDED && help_links[help_link_count - 1].next_x1 == 0) {
    help_links[help_link_count - 1].next_x1 = static_cast<int16_t>(x);
  }
  for (const char* p = line; *p != '\0';) {
    const uint8_t c = static_cast<uint8_t>(*p++);
    if (c == '#' && help_link_open != LINK_NONE) {
      if (help_link_open == LINK_RECORDED) {
        HelpLink& link = help_links[help_link_count - 1];
        if (link.x2 == 0) {
          link.x2 = static_cast<int16_t>(pen);
        } else {
          link.next_x2 = static_cast<int16_t>(pen);
        }
      }
      help_link_open = LINK_NONE;
    } else if (c == '#') {
      const int32_t topic = read_link_topic(p);
      // Only so many links are recorded on a page; later ones are drawn as plain text.
      if (help_link_count < HELP_LINK_SLOTS) {
        HelpLink& link = help_links[help_link_count++];
        link = HelpLink{};
        link.topic = static_cast<int16_t>(topic);
        link.x1 = static_cast<int16_t>(pen);
        link.y = static_cast<int16_t>(y - 2);
        help_link_open = LINK_RECORDED;
      } else {
        help_link_open = LINK_UNRECORDED;
      }
    } else if (c >= 32) {
      const uint8_t colour = help_link_open == LINK_RECORDED ? LINK_COLOUR : TEXT_COLOUR;
      const int32_t advance = draw_glyph(main_font, c, pen, y, colour);
      pen += advance != 0 ? advance : BLANK_ADVANCE;
    }
  }
  // A link still open goes on on the next line.
  if (help_link_open == LINK_RECORDED) {
    HelpLink& link = help_links[help_link_count - 1];
    if (link.x2 == 0) {
      link.x2 = static_cast<int16_t>(pen);
    } else {
      link.next_x2 = static_cast<int16_t>(pen);
    }
  }
}

void layout_help_text(int32_t x, int32_t y, int32_t width, int32_t n, int32_t x2, int32_t width2,
                      const SpriteSheet& font) {
  std::memset(help_links, 0, sizeof help_links);
  help_link_count = 0;
  help_link_open = LINK_NONE;
  const char* const end = help_text + HELP_TEXT_BYTES;  // always a NUL
  const char* p = help_text;
  while (p < end && *p != '\0') ++p;
  if (p < end) ++p;  // past the title's NUL

  for (int32_t lines = 0;;) {
    char line[HELP_LINE_BYTES] = {};
    int32_t used = 0;
    int32_t w = 0;
    bool line_start = true;
    bool ended = false;
    while (!ended && *p != '\0') {
      const int32_t word_width = measure_word_width(p, font);
      const int32_t length = word_length;
      int32_t take = length;
      if (w + word_width >= width) {
        if (used > 0) break;  // the word begins the next line
        take = cut_word(p, length, width - w, font);
        ended = true;
      }
      int32_t i = 0;
      for (; i < take; ++i) {
        const char c = p[i];
        if (c == '$') {  // a line break; the rest of the word stays for the next line
          ++i;
          ended = true;
          break;
        }
        if (c == ' ' && line_start) continue;
        if (used == HELP_LINE_BYTES - 1) {  // a full line: the rest goes on the next one
          ended = true;
          break;
        }
        line[used++] = c;
        line_start = false;
      }
      p += i;
      w += word_width;
    }
    const bool last = *p == '\0';
    draw_help_line(line, x, y);
    y += HELP_LINE_PITCH;
    if (++lines == n) {
      x = x2;
      width = width2;
    }
    if (last) break;
  }
}

void draw_help_page() {
  std::memcpy(picture_palette, city_palette, PALETTE_BYTES);
  restore_under_cursor();
  if (help_screen_greyed == 0) {
    grey_out_frame();
    help_screen_greyed = 1;
  }
  random_nibble_cursor = PAGE_TEXTURE_START;
  draw_tile_frame(FRAME_X, FRAME_Y, FRAME_COLS, FRAME_ROWS);
  mark_refresh_all();
  fill_textured_tiles(INTERIOR_X, INTERIOR_Y, INTERIOR_COLS, INTERIOR_ROWS);
  draw_close_icon(CLOSE_X, CLOSE_Y);
  draw_buttons(BUTTONS_X, BUTTONS_Y, help_buttons, 2);

  int32_t x = TEXT_X;
  int32_t width = TEXT_WIDTH;
  int32_t n = 1;
  int32_t w = 0, h = 0;
  if (help_has_left_picture && read_help_picture(help_topic_record.left_picture) &&
      picture_size(help_topic_record.a, w, h)) {
    draw_framed_picture(help_topic_record.a, LEFT_PICTURE_X, w, h);
    x = TEXT_X + w;
    width = TEXT_WIDTH - PICTURE_TEXT_GAP - w;
    if (h - PICTURE_ROWS_ABOVE_TEXT >= MIN_SIDE_ROWS) n = (h - PICTURE_ROWS_ABOVE_TEXT) / ROWS_PER_SIDE_LINE;
  }
  if (help_has_right_picture && read_help_picture(help_topic_record.right_picture) &&
      picture_size(help_topic_record.b, w, h)) {
    draw_framed_picture(help_topic_record.b, RIGHT_PICTURE_END - w, w, h);
    width -= w + PICTURE_TEXT_GAP;
    n = std::max(n, (h - PICTURE_ROWS_ABOVE_TEXT) / ROWS_PER_SIDE_LINE);
  }
  text_insert_active = 0;
  draw_string(help_text, x, TITLE_Y, big_font, TEXT_COLOUR);
  layout_help_text(x, BODY_Y, width, n, TEXT_X, TEXT_WIDTH, main_font);

  svc_present_frame();
  set_palette(picture_palette);
  skip_cursor_restore = 1;
}

void pop_help_history() {
  if (help_history_top > 0) current_help_topic = help_history[--help_history_top];
}

void clear_help_history() {
  current_help_topic = help_home_topic;
  std::memset(help_history, 0, sizeof help_history);
  help_history_top = 0;
}

void help_go_back() {
  pop_help_history();
  inner_modal_done = REDRAW_FRAMES;
}

void help_go_contents() {
  clear_help_history();
  inner_modal_done = REDRAW_FRAMES;
}

void show_help_topic(int32_t topic) {
  if (!valid_topic(topic)) return;
  const uint8_t saved_mode = ui_mode;
  ui_mode = 0;
  help_home_topic = topic;
  clear_help_history();
  help_screen_greyed = 0;
  help_loop_done = 0;
  while (help_loop_done != 1) {
    voice_clip_stop();
    load_help_topic();
    draw_help_page();
    play_help_voice();
    inner_modal_done = 0;
    while (inner_modal_done != 1) {
      run_help_frame();
      test_help_frame();
    }
  }
  voice_clip_stop();
  ui_mode = saved_mode;
}

void reset_help_viewer() {
  current_help_topic = 0;
  help_home_topic = 0;
  std::memset(help_history, 0, sizeof help_history);
  help_history_top = 0;
  help_topic_record = {};
  help_has_left_picture = help_has_right_picture = help_has_voice = 0;
  std::memset(help_text, 0, sizeof help_text);
  help_screen_greyed = 0;
  help_loop_done = 0;
  std::memset(help_links, 0, sizeof help_links);
  help_link_count = 0;
  help_link_open = LINK_NONE;
  for (DialogButton& b : help_buttons) b.state = b.held = b.hold_frames = 0;
}
