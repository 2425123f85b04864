// SPDX-License-Identifier: MIT
// The player's city and province flags and the event markers, with their rotating cursors.
#pragma once

#include <cstdint>

constexpr int32_t FLAG_SLOTS = 20;
constexpr int32_t FLAG_FREE = -1;

struct FlagList {
  int32_t offset[FLAG_SLOTS];  // cell offsets, FLAG_FREE for a free slot
};
static_assert(sizeof(FlagList) == 80);

// ---- Saved ----
extern FlagList city_flags;      // city map offsets
extern FlagList province_flags;  // province map offsets
extern FlagList event_markers;   // slot 0 is the last event position; map by markers_on_province
extern int32_t city_flag_cursor;
extern int32_t province_flag_cursor;
extern int32_t event_marker_cursor;

// ---- Engine thread ----
extern int32_t city_flag_count;       // used slots, recomputed on demand
extern int32_t province_flag_count;
extern int32_t event_marker_count;
extern uint8_t markers_on_province;    // 1 when the event markers are province offsets
extern uint8_t flags_shown;            // 1 while the flags are marked on the maps
extern int32_t flag_display_countdown; // the caller's timer for that display

// Scratch-byte marks that show a flag on its map cell.
constexpr uint8_t MARK_CITY_FLAG = 1;
constexpr uint8_t MARK_PROVINCE_FLAG = 2;
constexpr uint8_t MARK_EVENT = 3;

void reset_flags();  // data loading for a new game; also called by reset_sim_state
// Flag-mode input: 1 when the flag was removed or added (or is the event position), 0 when full.
int32_t toggle_city_flag(int32_t offset);
int32_t toggle_province_flag(int32_t offset);
void remove_city_flag(int32_t offset);
void remove_province_flag(int32_t offset);
int32_t count_city_flags();
int32_t count_province_flags();
int32_t count_event_markers();
// The jump commands: 1 when the cursor now names a used slot, 0 when the list is empty.
int32_t next_city_flag();
int32_t next_province_flag();
int32_t next_event_marker();
void set_event_marker(int32_t offset);  // the message window
void mark_flags_on_maps();              // the flag display; offsets off their map are skipped
void clear_highlight();                 // the view set-up: highlight bits off the current view's map
