// SPDX-License-Identifier: MIT
// Line editing: caret moves, insert and overwrite, deletion, the file-name rules around the '.',
// the text's width and the blinking caret.
#include "game/ui/line_editor.h"

#include <algorithm>
#include <cstring>

#include "game/gfx/font.h"
#include "game/gfx/lines.h"
#include "game/services.h"

// Edits one line of text in a shared global buffer, with the caret, limits and modes in globals
// beside it. edit_begin loads the text and its limits, edit_handle_key then applies the pending
// key, and edit_copy_out hands back the result. Keys change the text but not edit_length, so
// edit_measure_length has to run after a key for the next one to be checked against the true
// length. draw_text_cursor paints the caret from the same state.
char line_buffer[LINE_BUFFER_BYTES] = {};
int32_t edit_length = 0;
int32_t edit_caret = 0;
int32_t edit_max_length = 0;
int32_t edit_max_width = 0;
uint8_t edit_field_full = 0;
uint8_t edit_field_kind = 0;
uint8_t edit_insert_mode = 0;
uint8_t edit_caret_state = 0;
int32_t edit_field_y = 0;
int32_t edit_caret_x = 0;
uint8_t edit_caret_found = 0;
uint8_t caret_blink_count = 0;

namespace {

constexpr uint8_t KEY_BACKSPACE = 8;
constexpr uint8_t KEY_ENTER = 13;
constexpr uint8_t KEY_ESCAPE = 27;
constexpr uint8_t SCAN_HOME = 0x47;
constexpr uint8_t SCAN_UP = 0x48;
constexpr uint8_t SCAN_LEFT = 0x4B;
constexpr uint8_t SCAN_RIGHT = 0x4D;
constexpr uint8_t SCAN_END = 0x4F;
constexpr uint8_t SCAN_DOWN = 0x50;
constexpr uint8_t SCAN_INSERT = 0x52;
constexpr uint8_t SCAN_DELETE = 0x53;
constexpr int32_t FILE_NAME_STEM = 8;  // characters before a file name's '.'
constexpr uint8_t CARET_BLINK_PERIOD = 16;  // counts 0..16
constexpr uint8_t CARET_SHOWN_FROM = 9;     // shown in counts 9..16, hidden in 0..8
constexpr uint8_t CARET_COLOUR = 3;

bool file_name() { return edit_field_kind == EDIT_FILE_NAME; }

int32_t text_length() { return static_cast<int32_t>(std::strlen(line_buffer)); }

// The '.' is refused, so typing cannot add a second one to a file name.
bool typeable(uint8_t c) {
  if (c == ' ' || c == '!' || c == '"' || c == '\'' || c == ',' || c == '?' || c == '\\') return true;
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return (c >= 128 && c <= 154) || (c >= 160 && c <= 167) || c == 225;  // CP437 accented letters, sharp s
}

// 0 means the caret is on an ordinary character, 1 that typing must insert, 2 that typing is
// refused. In "game.sav" caret 4 is on the '.' and gives 1, so the stem can still grow; in
// "longname.sav" caret 8 gives 2, as the stem has its 8 characters.
uint8_t caret_state() {
  const char under = line_buffer[edit_caret];
  if (under == '\0') return 1;
  if (file_name() && under == '.') return edit_caret < FILE_NAME_STEM ? 1 : 2;
  return 0;
}

void delete_under_caret() {
  if (edit_caret_state != 0) return;
  const int32_t n = text_length();
  if (edit_caret >= n) return;
  // The count takes the terminator along: in "abcde" with the caret at 2, three bytes move down
  // ('d', 'e' and the NUL), leaving "abde".
  std::memmove(line_buffer + edit_caret, line_buffer + edit_caret + 1, static_cast<size_t>(n - edit_caret));
}

void insert_character(char c) {
  const int32_t n = text_length();
  // A file name needs a character under the caret, so nothing is added after its extension; other
  // text may grow at its end.
  if (file_name() ? edit_caret >= edit_length : edit_caret > edit_length) return;
  if (edit_caret > n) return;
  // State 1 inserts even in overwrite mode, because overwriting there would replace the terminator
  // or the file name's '.'.
  if (edit_insert_mode != 0 || edit_caret_state == 1) {
    if (edit_field_full != 0 || edit_length >= edit_max_length || n + 1 >= LINE_BUFFER_BYTES) return;
    std::memmove(line_buffer + edit_caret + 1, line_buffer + edit_caret, static_cast<size_t>(n - edit_caret + 1));
    line_buffer[edit_caret] = c;
    ++edit_caret;
    return;
  }
  line_buffer[edit_caret] = c;
  // The character is already replaced by now; a full field only keeps the caret from advancing.
  if (edit_field_full != 0) return;
  if (edit_length >= edit_max_length && edit_caret >= edit_length) return;
  if (file_name() && edit_caret >= edit_length - 1) return;
  ++edit_caret;
}

}  // namespace

// The caret and the insert mode carry over from the previous field. A zero edit_field_y keeps the
// caret undrawn until a position is set.
void edit_begin(const char* text, int32_t max_length, int32_t max_width, uint8_t kind) {
  std::memset(line_buffer, 0, sizeof line_buffer);
  // The copy stops short of the last zeroed byte, so an overlong text is cut but stays terminated.
  if (text != nullptr) std::strncpy(line_buffer, text, LINE_BUFFER_BYTES - 1);
  edit_length = text_length();
  edit_max_length = max_length < 0 ? 0 : max_length > LINE_BUFFER_BYTES - 2 ? LINE_BUFFER_BYTES - 2 : max_length;
  edit_max_width = max_width;
  edit_field_kind = kind;
  edit_field_full = 0;
  edit_field_y = 0;
}

// Returns 1 for Enter only; Escape gives the same 0 as an ordinary key or none.
int32_t edit_handle_key() {
  if (edit_caret < 0) edit_caret = 0;
  if (edit_caret > edit_length) edit_caret = edit_length;
  // edit_length may be out of date after a deletion, so the real text bounds the caret too, before
  // caret_state indexes the buffer with it.
  if (edit_caret > text_length()) edit_caret = text_length();
  if (key_ready == 0 || key_ascii == KEY_ESCAPE) return 0;
  if (key_ascii == KEY_ENTER) return 1;
  edit_caret_state = caret_state();
  if (key_ascii != 0) {
    if (key_ascii == KEY_BACKSPACE && edit_caret > 0) {
      // At the end of the text or on a file name's '.', the state would make delete_under_caret
      // refuse, though the caret steps back onto a character first.
      edit_caret_state = 0;
      --edit_caret;
      delete_under_caret();
    } else if (edit_caret_state != 2 && typeable(key_ascii)) {
      insert_character(static_cast<char>(key_ascii));
    }
    if (edit_caret > edit_max_length) edit_caret = edit_max_length;
    if (edit_caret < 0) edit_caret = 0;
    return 0;
  }
  switch (key_scan) {
    case SCAN_DELETE: delete_under_caret(); break;
    case SCAN_INSERT: edit_insert_mode = edit_insert_mode != 0 ? 0 : 1; break;
    case SCAN_HOME: edit_caret = 0; break;
    case SCAN_LEFT:
      if (edit_caret > 0) --edit_caret;
      break;
    // Ten characters back, stopping at the start: 13 becomes 3, and 7 becomes 0.
    case SCAN_UP: edit_caret = edit_caret > 10 ? edit_caret - 10 : 0; break;
    default: break;
  }
  // Right, Down and End only move the caret from a character; a file name's caret never
  // passes its '.', so the extension stays as it is.
  if (edit_caret_state != 0) return 0;
  if (key_scan == SCAN_RIGHT && edit_caret < edit_length) ++edit_caret;
  if (file_name()) return 0;
  if (key_scan == SCAN_DOWN) edit_caret = edit_caret + 10 < edit_length ? edit_caret + 10 : edit_length;
  if (key_scan == SCAN_END) edit_caret = edit_length;
  return 0;
}

void edit_measure_length() { edit_length = text_length(); }

// The destination needs room for edit_max_length + 1 bytes; longer text is cut to the limit.
void edit_copy_out(char* destination) {
  if (destination == nullptr) return;
  const int32_t n = std::min(text_length(), edit_max_length);
  std::memcpy(destination, line_buffer, static_cast<size_t>(n));
  destination[n] = '\0';
}

int32_t edit_measure_width(const SpriteSheet& font) { return measure_string_width(line_buffer, font); }

void draw_text_cursor(const SpriteSheet& font) {
  // The count advances even when no caret is drawn; a full blink takes 17 calls, so its speed
  // follows the caller's rate.
  caret_blink_count = caret_blink_count >= CARET_BLINK_PERIOD ? 0 : static_cast<uint8_t>(caret_blink_count + 1);
  if (edit_field_y == 0 || caret_blink_count < CARET_SHOWN_FROM) return;
  const int32_t cx = edit_caret_x;
  const int32_t fy = edit_field_y;
  if (edit_insert_mode != 0) {
    // deliberate: the bar ends a row above the lower serifs; the caret has always looked so.
    fill_rect(cx - 2, fy - 2, 1, 15, CARET_COLOUR);
    fill_rect(cx - 4, fy - 3, 2, 1, CARET_COLOUR);
    fill_rect(cx - 4, fy + 14, 2, 1, CARET_COLOUR);
    fill_rect(cx - 1, fy - 3, 2, 1, CARET_COLOUR);
    fill_rect(cx - 1, fy + 14, 2, 1, CARET_COLOUR);
    return;
  }
  // A caret outside the buffer is at the end of the text: the bare 2-pixel underline.
  const bool inside = edit_caret >= 0 && edit_caret < LINE_BUFFER_BYTES;
  const uint8_t under = inside ? static_cast<uint8_t>(line_buffer[edit_caret]) : 0;
  fill_rect(cx - 1, fy + 14, measure_char_width(under, font) + 2, 2, CARET_COLOUR);
}

void reset_line_editor() {
  std::memset(line_buffer, 0, sizeof line_buffer);
  edit_length = edit_caret = edit_max_length = edit_max_width = edit_field_y = edit_caret_x = 0;
  edit_field_full = edit_field_kind = edit_insert_mode = edit_caret_state = caret_blink_count = 0;
  edit_caret_found = 0;
}
