// SPDX-License-Identifier: MIT
// Sprite-sheet records read through bounds-checked accessors, and the resident sheets' buffers.
#include "game/gfx/sprite_sheet.h"

#include <cstring>
#include <initializer_list>

#include "game/services.h"

namespace {

// Gives the resident sheets fixed buffers and keeps record lookups within the bytes loaded.
// read_sprite_sheet fills a buffer and sets size, sprite_record checks a record against that size,
// and the record accessors decode its fields without a check of their own, so they need a non-null
// record. sheet_span_ok applies the bound to pixel rows.
uint8_t system_bytes[41672];
uint8_t panel_tiles_bytes[23441];
uint8_t cursor_bytes[8630];
uint8_t misc_bytes[3584];
uint8_t landfill_bytes[5440];
uint8_t video_frame_bytes[5344];
uint8_t city_index_bytes[PANEL_INDEX_BYTES];
uint8_t province_index_bytes[PANEL_INDEX_BYTES];
uint8_t battle_index_bytes[PANEL_INDEX_BYTES];

int32_t u16_at(const uint8_t* p) { return p[0] | (p[1] << 8); }

}  // namespace

SpriteSheet system_sheet{system_bytes, sizeof system_bytes, 0};
SpriteSheet panel_tiles_sheet{panel_tiles_bytes, sizeof panel_tiles_bytes, 0};
SpriteSheet cursor_sheet{cursor_bytes, sizeof cursor_bytes, 0};
SpriteSheet misc_sheet{misc_bytes, sizeof misc_bytes, 0};
SpriteSheet landfill_sheet{landfill_bytes, sizeof landfill_bytes, 0};
SpriteSheet video_frame_sheet{video_frame_bytes, sizeof video_frame_bytes, 0};
// Starts with null data, so lookups give null and reads return 0 until a buffer is attached.
SpriteSheet buffer_sheet{};
SpriteSheet city_panel_index{city_index_bytes, PANEL_INDEX_BYTES, 0};
SpriteSheet province_panel_index{province_index_bytes, PANEL_INDEX_BYTES, 0};
SpriteSheet battle_panel_index{battle_index_bytes, PANEL_INDEX_BYTES, 0};

const uint8_t* sprite_record(const SpriteSheet& sheet, int32_t index) {
  if (sheet.data == nullptr || index < 0) return nullptr;
  // For a 456-byte index, record 27 starts at 440 and ends exactly at 456, so it passes; record 28
  // gives null.
  const int64_t at = SHEET_HEADER_BYTES + int64_t{SPRITE_RECORD_BYTES} * index;
  if (at + SPRITE_RECORD_BYTES > sheet.size) return nullptr;
  return sheet.data + at;
}

int32_t record_width(const uint8_t* record) { return u16_at(record); }
int32_t record_height(const uint8_t* record) { return u16_at(record + 2); }
// Byte 7 is left out, unlike in record_file_offset: bytes 0x10, 0x02, 0x01 give 66064.
int32_t record_data_offset(const uint8_t* record) { return record[4] | (record[5] << 8) | (record[6] << 16); }
uint32_t record_file_offset(const uint8_t* record) {
  uint32_t v;
  std::memcpy(&v, record + 4, 4);  // little-endian on every machine we build for
  return v;
}
int32_t record_home_x(const uint8_t* record) { return u16_at(record + 8); }
int32_t record_home_y(const uint8_t* record) { return u16_at(record + 10); }

bool sheet_span_ok(const SpriteSheet& sheet, int64_t offset, int64_t rows, int64_t stride,
                   int64_t row_bytes) {
  if (sheet.data == nullptr || offset < 0 || rows <= 0 || row_bytes <= 0 || stride < 0) return false;
  // The last row adds only row_bytes, not a full stride: offset 100, 3 rows, stride 40 and 10
  // bytes a row end at 190.
  const int64_t end = offset + (rows - 1) * stride + row_bytes;
  return end <= sheet.size && end <= sheet.capacity;
}

int32_t read_sprite_sheet(SpriteSheet& sheet, const char* name) {
  // Cleared first, so a refused or failed read cannot leave old records reachable.
  sheet.size = 0;
  if (sheet.data == nullptr || sheet.capacity <= 0 || name == nullptr) return 0;
  const int32_t got = svc_read_game_file(name, sheet.data, sheet.capacity, 0);
  sheet.size = got > 0 && got <= sheet.capacity ? got : 0;
  return sheet.size;
}

void reset_sprite_sheets() {
  for (SpriteSheet* s : {&system_sheet, &panel_tiles_sheet, &cursor_sheet, &misc_sheet,
                         &landfill_sheet, &video_frame_sheet, &buffer_sheet, &city_panel_index,
                         &province_panel_index, &battle_panel_index}) {
    // Buffers and capacities stay attached, so a sheet can be read again straight away.
    s->size = 0;
  }
}
