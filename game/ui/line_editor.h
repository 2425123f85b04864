// SPDX-License-Identifier: MIT
// The one-line text editor of the governor's name and the save-file names.
#pragma once

#include <cstdint>

#include "game/gfx/sprite_sheet.h"

constexpr int32_t LINE_BUFFER_BYTES = 2000;
constexpr uint8_t EDIT_FILE_NAME = 1;     // a name of at most 8 characters, a fixed '.', an extension
constexpr uint8_t EDIT_GOVERNOR_NAME = 2;

extern char line_buffer[LINE_BUFFER_BYTES];  // the edited text, NUL-terminated; text wrapping's scratch too
extern int32_t edit_length;       // length of the text, as edit_measure_length last found it
extern int32_t edit_caret;        // caret position 0..edit_length
extern int32_t edit_max_length;   // most characters allowed
extern int32_t edit_max_width;    // most pixels allowed
extern uint8_t edit_field_full;   // set by the caller's frame when the text is wider than edit_max_width
extern uint8_t edit_field_kind;   // EDIT_FILE_NAME or EDIT_GOVERNOR_NAME
extern uint8_t edit_insert_mode;  // 0 typed characters replace the one under the caret, 1 insert
extern uint8_t edit_caret_state;  // 0 on a character, 1 at the end (or a name's '.' below 8), 2 on the '.' at 8 or more
extern int32_t edit_field_y;      // row of the field; 0 = no caret shown
extern int32_t edit_caret_x;      // the caret's x advance found while the text is drawn; the frame makes it a screen x
extern uint8_t edit_caret_found;  // set once the text drawing has passed the caret
extern uint8_t caret_blink_count; // 0..16; the caret shows in counts 9..16

// Starts an edit of text (the callers set the caret and insert mode to 0 first). The name
// entry and the file dialog.
void edit_begin(const char* text, int32_t max_length, int32_t max_width, uint8_t kind);
int32_t edit_handle_key();     // the pending key; 1 when it was Enter. Every editing frame
void edit_measure_length();    // edit_length = length of line_buffer; every editing frame
// Copies the text with its NUL, at most edit_max_length characters, so the caller's field
// (sized for that many) never overflows. Every editing frame.
void edit_copy_out(char* destination);
// Pixel width of the text on font: 4 per blank, glyph width + 1 per other character (0 without
// a glyph). The name entry's frame, to set edit_field_full.
int32_t edit_measure_width(const SpriteSheet& font);
// Advances the blink and, in counts 9..16 with a field shown, draws the caret at screen
// (edit_caret_x, edit_field_y): an I-beam in insert mode, else an underline as wide as the
// character under the caret. Every editing frame, after the text.
void draw_text_cursor(const SpriteSheet& font);

void reset_line_editor();  // called by reset_game_state
