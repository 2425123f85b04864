// SPDX-License-Identifier: MIT
// Flag lists with rotating cursors, and their marks in the maps' scratch byte.
#include "game/sim/map_flags.h"

#include <initializer_list>

#include "game/sim/city_map.h"
#include "game/sim/map_layers.h"
#include "game/sim/province_map.h"
#include "game/view/view_core.h"

// Keeps three fixed lists of cell offsets, each with a rotating cursor and a cached count, and
// shows them as marks in the scratch byte of map cells. The public city, province and event
// functions pass their own list, cursor and count to shared helpers. Toggling or removing a flag
// changes the list and that one cell's mark together, while mark_flags_on_maps rebuilds all marks
// from the lists. Call reset_flags before first use: zero-initialised slots hold 0, which counts
// as a used offset, since a free slot is -1.
FlagList city_flags;
FlagList province_flags;
FlagList event_markers;
int32_t city_flag_cursor = 0;
int32_t province_flag_cursor = 0;
int32_t event_marker_cursor = 0;
int32_t city_flag_count = 0;
int32_t province_flag_count = 0;
int32_t event_marker_count = 0;
uint8_t markers_on_province = 0;
uint8_t flags_shown = 0;
int32_t flag_display_countdown = 0;

namespace {

// mark_flags_on_maps clears by this index and then writes through the scratch member, so both must
// name the same byte.
constexpr int32_t SCRATCH_BYTE = 2;

// The scratch byte of the cell an offset names, or null when it names no cell of that map.
uint8_t* city_mark(int32_t offset) { return city_offset_valid(offset) ? &city_cell_at(offset).scratch : nullptr; }
uint8_t* province_mark(int32_t offset) {
  return province_offset_valid(offset) ? &province_cell_at(offset).scratch : nullptr;
}

void set_mark(uint8_t* mark, uint8_t value) {
  if (mark) *mark = value;
}

// Used slots need not be adjacent, since removal leaves holes, so the whole list is scanned.
int32_t count_used(const FlagList& list) {
  int32_t n = 0;
  for (int32_t o : list.offset) n += o != FLAG_FREE;
  return n;
}

int32_t step_cursor(int32_t cursor) { return cursor + 1 >= FLAG_SLOTS ? 0 : cursor + 1; }

// Frees each slot that holds the offset, so duplicates go too. The mark is zeroed even when the
// list did not hold the offset.
void remove_flag(FlagList& list, int32_t& count, int32_t offset, uint8_t* mark) {
  for (int32_t& o : list.offset) {
    if (o == offset) o = FLAG_FREE;
  }
  set_mark(mark, 0);
  count = count_used(list);
}

// A listed offset is removed. An unlisted one that equals the event position reports success
// without being added, and that test comes before the check for a full list.
int32_t toggle_flag(FlagList& list, int32_t& cursor, int32_t& count, int32_t offset, uint8_t* mark) {
  for (int32_t o : list.offset) {
    if (o == offset) {
      remove_flag(list, count, offset, mark);
      return 1;
    }
  }
  count = count_used(list);
  if (offset == event_markers.offset[0]) return 1;
  if (count >= FLAG_SLOTS) return 0;
  for (int32_t tries = 0; tries < FLAG_SLOTS; ++tries) {
    // The cursor steps before the slot is tested, so the first flag after a reset goes into slot 1
    // and slot 0 is tried last. The count check above ensures that one of the 20 tries finds a
    // free slot.
    cursor = step_cursor(cursor);
    if (list.offset[cursor] == FLAG_FREE) {
      list.offset[cursor] = offset;
      set_mark(mark, MARK_CITY_FLAG);  // deliberate: the display rewrites province marks as 2
      count = count_used(list);
      return 1;
    }
  }
  return 0;
}

int32_t next_flag(const FlagList& list, int32_t& cursor, int32_t& count) {
  count = count_used(list);
  if (count == 0) return 0;
  // The search starts behind the current slot and ends on it, so a lone flag is found again after
  // a full round of 20 steps.
  for (int32_t tries = 0; tries < FLAG_SLOTS; ++tries) {
    cursor = step_cursor(cursor);
    if (list.offset[cursor] != FLAG_FREE) break;
  }
  return 1;
}

}  // namespace

void reset_flags() {
  for (FlagList* list : {&city_flags, &province_flags, &event_markers}) {
    for (int32_t& o : list->offset) o = FLAG_FREE;
  }
  city_flag_cursor = province_flag_cursor = event_marker_cursor = 0;
  city_flag_count = province_flag_count = event_marker_count = 0;
  flags_shown = 0;
  flag_display_countdown = 0;
  markers_on_province = 0;
}

int32_t toggle_city_flag(int32_t offset) {
  return toggle_flag(city_flags, city_flag_cursor, city_flag_count, offset, city_mark(offset));
}
int32_t toggle_province_flag(int32_t offset) {
  return toggle_flag(province_flags, province_flag_cursor, province_flag_count, offset, province_mark(offset));
}
void remove_city_flag(int32_t offset) { remove_flag(city_flags, city_flag_count, offset, city_mark(offset)); }
void remove_province_flag(int32_t offset) {
  remove_flag(province_flags, province_flag_count, offset, province_mark(offset));
}

int32_t count_city_flags() { return city_flag_count = count_used(city_flags); }
int32_t count_province_flags() { return province_flag_count = count_used(province_flags); }
int32_t count_event_markers() { return event_marker_count = count_used(event_markers); }

int32_t next_city_flag() { return next_flag(city_flags, city_flag_cursor, city_flag_count); }
int32_t next_province_flag() { return next_flag(province_flags, province_flag_cursor, province_flag_count); }
int32_t next_event_marker() { return next_flag(event_markers, event_marker_cursor, event_marker_count); }

// Only slot 0 and the cursor change here; the cached count follows at the next recount, and the
// map mark at the next mark_flags_on_maps.
void set_event_marker(int32_t offset) {
  event_markers.offset[0] = offset;
  event_marker_cursor = 0;
}

void mark_flags_on_maps() {
  flags_shown = 1;
  // Wiping both layers first drops marks whose flags are gone, along with anything else held in
  // the scratch byte.
  clear_city_layer(SCRATCH_BYTE);
  clear_province_layer(SCRATCH_BYTE);
  for (int32_t o : city_flags.offset) set_mark(city_mark(o), MARK_CITY_FLAG);
  for (int32_t o : province_flags.offset) set_mark(province_mark(o), MARK_PROVINCE_FLAG);
  // Written last, so an event mark replaces a flag mark on the same cell.
  for (int32_t o : event_markers.offset) set_mark(markers_on_province ? province_mark(o) : city_mark(o), MARK_EVENT);
}

// Touches only the map in view; a view_kind other than 0 or 1 changes nothing.
void clear_highlight() {
  if (view_kind == 0) mask_city_layer(3, uint8_t(~DRAW_HIGHLIGHT));
  if (view_kind == 1) mask_province_layer(3, uint8_t(~DRAW_HIGHLIGHT));
}
