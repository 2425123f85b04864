// SPDX-License-Identifier: MIT
// Drawing text into the frame glyph by glyph: strings, text keys plain, centred and wrapped, and numbers.
#pragma once

#include <cstdint>

#include "game/gfx/sprite_sheet.h"

// ---- Text state shared with the callers ----
constexpr int32_t INSERT_TEXT_BYTES = 100;
constexpr int32_t WRAPPED_LINE_PITCH = 16;  // rows between wrapped lines
extern int32_t text_advance;        // x advance drawn since a caller zeroed it, plus 4 after each string
extern int32_t text_char_count;     // characters processed since a caller zeroed it (the caret's count)
extern char insert_text[INSERT_TEXT_BYTES];  // what '#' stands for, NUL-terminated
extern uint8_t text_insert_active;  // '#' draws insert_text (wrapped text sets it per line)
extern uint8_t clip_text_to_view;   // set by a caller for one drawing call: clip to the map view

// Draws one glyph of character with its top-left at (x, y + the record's byte 13), clipped to
// the screen or the map view; colour 0 copies the glyph's colours, another paints it. Returns
// glyph width + 1 (also when nothing was visible), 0 for a character without a glyph.
// Called by draw_string and the help viewer's own layout.
int32_t draw_glyph(const SpriteSheet& font, uint8_t character, int32_t x, int32_t y, uint8_t colour);

// A NUL-terminated string at pen (x, y): '#' is insert_text when text_insert_active (else a
// blank), '_' a blank, characters below 32 are skipped; records the line editor's caret x.
// Every screen.
void draw_string(const char* string, int32_t x, int32_t y, const SpriteSheet& font, uint8_t colour);

// The text of a key, plain. Every screen.
void draw_text_key(int32_t group, int32_t index, int32_t x, int32_t y, const SpriteSheet& font, uint8_t colour);
// The text of a key centred in width (at x when it is wider). Dialogs and titles.
void draw_text_key_centred(int32_t group, int32_t index, int32_t x, int32_t y, int32_t width,
                           const SpriteSheet& font, uint8_t colour);
// The text of a key word-wrapped into lines 16 rows apart from y: the first lines lines at x
// within width, the later ones at x2 within width2. Messages, reports, advisors.
void draw_text_key_wrapped(int32_t group, int32_t index, int32_t x, int32_t y, int32_t width, int32_t lines,
                           int32_t x2, int32_t width2, const SpriteSheet& font, uint8_t colour);

// A value 0..2147483647 in decimal after the prefix character (0 for none; not for ten digits)
// and before at most 6 characters of suffix (null for none). Panels and reports.
void draw_number(int32_t value, char prefix, const char* suffix, int32_t x, int32_t y,
                 const SpriteSheet& font, uint8_t colour);

void reset_text_state();  // called by reset_game_state: text state, fonts and the text image
