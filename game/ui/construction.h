// SPDX-License-Identifier: MIT
// Construction at the cursor: each held frame of a drag undoes the last attempt and applies the
// chosen city or province tool again from the press cell to the cell under the pointer, priced.
#pragma once

#include <cstdint>

// ---- Engine thread, not saved ----
extern uint8_t suppress_placement;    // 1: the tool places nothing on this press (the Space key)
// 1 once this placement posted its "Insufficient Plebs" or "Too many Cohorts!" warning, so it
// is posted once; the message window clears it when it opens.
extern uint8_t build_warning_posted;
extern uint8_t placement_question_asked;  // this frame's attempt asked a yes/no question

// The local forums, codes 174..185: sprite, footprint side and bank by code - 174.
struct ForumRow {
  uint8_t sprite;
  uint8_t side;
  uint8_t bank;
};
constexpr int32_t FORUM_CODES = 12;
extern const ForumRow forum_rows[FORUM_CODES];

// The two halves of a circus by view orientation / 2: the first at the pointer, the second
// offset (column, row) from it. Circus (3x3) and great circus (4x4), bank 20.
struct CircusRow {
  uint8_t first_code, first_sprite;
  int8_t dx, dy;
  uint8_t second_code, second_sprite;
};
extern const CircusRow circus_rows[4];
extern const CircusRow great_circus_rows[4];

// The map input, every frame the left button is held on a map cell with ui_mode 0.
void build_city_at_cursor();
void build_province_at_cursor();  // nothing when no province tool is chosen

void reset_construction();  // called by reset_modal_state
