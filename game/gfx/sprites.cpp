// SPDX-License-Identifier: MIT
// Sprite draws: each loads the blit registers from a checked record, clips, and picks the blit.
#include "game/gfx/sprites.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "game/alarms.h"
#include "game/game_main.h"
#include "game/gfx/blitter.h"
#include "game/gfx/graphics.h"
#include "game/services.h"

namespace {

constexpr int32_t PICTURE_DATA_START = 24;  // pixels of a one-picture sheet start here

// The sanity limits of the opaque and buffer-sheet draws.
bool record_is_sane() {
  return blit_data_offset <= SPRITE_OFFSET_LIMIT && blit_width >= 1 && blit_width <= screen_width &&
         blit_height >= 1 && blit_height <= screen_height;
}

// Clips the loaded registers at (x, y) to the screen; false when nothing is visible.
bool clip_to_screen(int32_t x, int32_t y) {
  blit_x = x;
  blit_y = y;
  blit_dst_skip = screen_width - blit_width;
  clip_blit_horizontal(0, screen_width);
  clip_blit_vertical(0, screen_height);
  return clip_vertical_result != CLIP_NOTHING;
}

void transparent_at(const SpriteSheet& sheet, int32_t x, int32_t y) {
  if (!clip_to_screen(x, y)) return;
  if (clip_horizontal_result == CLIP_LEFT || clip_horizontal_result == CLIP_RIGHT) {
    blit_transparent_clipped(sheet);
  } else {
    blit_sprite_transparent(sheet);
  }
}

// Opaque draws are clipped as well: a home position or size taken from a file must not be
// able to carry a sprite off the frame.
void opaque_at(const SpriteSheet& sheet, int32_t x, int32_t y) {
  if (!clip_to_screen(x, y)) return;
  blit_opaque_clipped(sheet);
}

void draw_panel_piece(const SpriteSheet& index_sheet, const char* file, int32_t index,
                      int32_t dx, int32_t dy) {
  const uint8_t* record = sprite_record(index_sheet, index);
  if (record == nullptr || buffer_sheet.data == nullptr) return;
  const int32_t width = record_width(record);
  const int32_t height = record_height(record);
  const int64_t bytes = int64_t{width} * height;
  const uint32_t offset = record_file_offset(record);
  // The picture must fit the work buffer it is read into, and the offset the service's range.
  if (bytes <= 0 || bytes > buffer_sheet.capacity || offset > INT32_MAX) return;
  // A failed read leaves whatever the work buffer held; that is still drawn, as it always was.
  svc_read_game_file(file, buffer_sheet.data, static_cast<int32_t>(bytes), static_cast<int32_t>(offset));
  buffer_sheet.size = static_cast<int32_t>(bytes);
  blit_width = width;
  blit_height = height;
  blit_data_offset = 0;
  const int32_t x = record_home_x(record) + (index > 3 ? dx : 0);
  const int32_t y = record_home_y(record) + (index > 3 ? dy : 0);
  opaque_at(buffer_sheet, x, y);
}

}  // namespace

void draw_sprite(const SpriteSheet& sheet, int32_t index, int32_t x, int32_t y) {
  if (!load_blit_record(sheet, index)) return;
  transparent_at(sheet, x, y);
}

void draw_sprite_in_place(const SpriteSheet& sheet, int32_t index) {
  if (!load_blit_record(sheet, index) || !record_is_sane()) return;
  const uint8_t* record = sprite_record(sheet, index);
  opaque_at(sheet, record_home_x(record), record_home_y(record));
}

void draw_buffer_sprite(int32_t index, int32_t x, int32_t y) {
  if (!load_blit_record(buffer_sheet, index) || !record_is_sane()) return;
  opaque_at(buffer_sheet, x, y);
}

void draw_buffer_sprite_clipped(int32_t index, int32_t x, int32_t y) {
  if (!load_blit_record(buffer_sheet, index) || !record_is_sane()) return;
  transparent_at(buffer_sheet, x, y);
}

void draw_buffer_sprite_from_row(int32_t index, int32_t x, int32_t y, int32_t skip) {
  if (!load_blit_record(buffer_sheet, index) || !record_is_sane()) return;
  if (skip < 0) skip = 0;
  if (skip >= blit_height) return;
  blit_height -= skip;
  blit_data_offset += skip * blit_width;
  transparent_at(buffer_sheet, x, y + skip);
}

void get_buffer_sprite_size(int32_t index) {
  if (!load_blit_record(buffer_sheet, index)) blit_width = blit_height = 0;
}

void draw_city_panel_piece(int32_t index) {
  draw_panel_piece(city_panel_index, "int_city.pl8", index, 238, 0);
}

void draw_province_panel_piece(int32_t index) {
  draw_panel_piece(province_panel_index, "int_prov.pl8", index, 238, 0);
}

void draw_battle_panel_piece(int32_t index) {
  draw_panel_piece(battle_panel_index, "int_batl.pl8", index, 0, 200);
}

void load_screen_picture(const char* name, int32_t rows) {
  if (rows > screen_height) rows = screen_height;
  const int32_t bytes = rows * screen_width;
  bool ok = false;
  if (frame_buffer != nullptr && rows > 0 && name != nullptr) {
    // Read aside first so that a short file leaves the frame as it was.
    std::vector<uint8_t> picture(static_cast<size_t>(bytes));
    if (svc_read_game_file(name, picture.data(), bytes, PICTURE_DATA_START) == bytes) {
      std::copy(picture.begin(), picture.end(), frame_buffer);
      ok = true;
    }
  }
  if (ok) {
    invalidate_undo_snapshots();
  } else {
    error_alarm();
  }
}
