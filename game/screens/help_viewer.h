// SPDX-License-Identifier: MIT
// The hypertext help viewer: topic records and texts from the help file, the page with its
// pictures, the body flowed into lines with links, and the history of topics followed.
#pragma once

#include <cstdint>

#include "game/gfx/sprite_sheet.h"
#include "game/ui/controls.h"

// One topic's record in the help file, at byte topic x 58 + 8.
struct HelpTopicRecord {
  uint8_t text_offset[4];  // 0: u32 byte position of the topic's text in the help file
  int16_t a;               // 4: help page: sprite of the left picture; tutorial page: title x
  int16_t b;               // 6: help page: sprite of the right picture; tutorial page: title y
  int16_t c;               // 8: tutorial page: the text width
  char left_picture[16];   // 10: "null.pl8" for none
  char right_picture[16];  // 26
  char voice[16];          // 42: "null.voc" for none
};
static_assert(sizeof(HelpTopicRecord) == 58);
uint32_t help_text_offset(const HelpTopicRecord& record);

// One link drawn on the page: its first part and, when it wrapped, the part on the next line.
struct HelpLink {
  int16_t topic;
  int16_t x1, x2;  // first part on its line; x2 - 1 is its last column
  int16_t y;       // that line's y - 2: the hit box is 18 rows from here
  int16_t next_x1, next_x2;  // the continuation, 18 rows lower; next_x1 0 = none
  int16_t spare;
};

constexpr int32_t HELP_FIRST_TOPIC = 1;
constexpr int32_t HELP_LAST_TOPIC = 1999;
constexpr int32_t HELP_TEXT_BYTES = 2000;  // read per topic: title, NUL, body, NUL
constexpr int32_t HELP_LINE_BYTES = 200;   // one laid-out line, NUL included
constexpr int32_t HELP_LINE_PITCH = 18;
constexpr int32_t HELP_LINK_SLOTS = 20;
constexpr int32_t HELP_HISTORY_SLOTS = 200;
constexpr int32_t HELP_PICTURE_MAX_BYTES = 100000;

// ---- Viewer state ----
extern int32_t current_help_topic;   // the topic shown, or to show next (set by the query pages)
extern int32_t help_home_topic;      // the topic the viewer was opened with
extern int16_t help_history[HELP_HISTORY_SLOTS];
extern int32_t help_history_top;     // the next free entry, 0..199
extern HelpTopicRecord help_topic_record;  // the record of the topic loaded last
extern uint8_t help_has_left_picture;
extern uint8_t help_has_right_picture;
extern uint8_t help_has_voice;
extern char help_text[HELP_TEXT_BYTES + 2];  // the text loaded last, always NUL-terminated
extern uint8_t help_screen_greyed;   // the game's picture was greyed since the viewer opened
extern int32_t help_loop_done;       // ends the viewer (its close, a right click, Escape)
extern HelpLink help_links[HELP_LINK_SLOTS];
extern int32_t help_link_count;
extern uint8_t help_link_open;       // the last line drawn ended inside a link

// Back (system sprite 45) and Contents (49) at (360, 416). The help frame.
extern DialogButton help_buttons[2];

// The modal viewer on a topic (1..1999; others are ignored); the caller redraws its screen.
// The panels' help, the menu's help items, the forum and the query pages.
void show_help_topic(int32_t topic);
// Reads the record and the text of current_help_topic. The viewer and the tutorial.
void load_help_topic();
void draw_help_page();  // the viewer's page of current_help_topic
// Flows the loaded body into lines 18 rows apart from (x, y) within width; after n lines
// they run at x2 within width2. The viewer and the tutorial.
void layout_help_text(int32_t x, int32_t y, int32_t width, int32_t n, int32_t x2, int32_t width2,
                      const SpriteSheet& font);
// Draws one laid-out line with its pen at (x, y) and records the links on it.
void draw_help_line(const char* line, int32_t x, int32_t y);
void play_help_voice();  // the loaded topic's voice clip, when it has one. The viewer and the tutorial
// Reads a 768-byte palette file into picture_palette; a shorter file leaves it as it was.
// The viewer's and the tutorial's pictures.
void read_picture_palette(const char* name);
void pop_help_history();    // Back: the topic before, or the same page again
void clear_help_history();  // Contents: the home topic, history empty

// The help buttons' handlers; each also has the page redrawn after nine frames.
void help_go_back();
void help_go_contents();

void reset_help_viewer();  // called by reset_tutorial_state
