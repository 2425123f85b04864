// SPDX-License-Identifier: MIT
// The .pl8 sprite-sheet format: sheets held in memory with the bytes actually loaded, and their records.
#pragma once

#include <cstdint>

// A sheet as loaded: an 8-byte header, 16-byte records from byte 8, then pixel rows that
// the records address. There is no record count; every read is checked against size.
struct SpriteSheet {
  uint8_t* data = nullptr;  // first byte of the sheet, null while nothing is held
  int32_t capacity = 0;     // bytes the buffer can hold
  int32_t size = 0;         // bytes actually loaded: the bound of every read
};

// Record layout (little-endian):   bytes 0-1 width   2-3 height   4-6 data offset (7 is zero;
// 4-7 read together are an interface sheet's file offset)   8-9 home x   10-11 home y
// 12 body shape   13 rows above the floor / glyph top / standing row   14 standing column
constexpr int32_t SHEET_HEADER_BYTES = 8;
constexpr int32_t SPRITE_RECORD_BYTES = 16;
constexpr int32_t SPRITE_OFFSET_LIMIT = 310000;  // a record with a data offset above this is never drawn

// The record of sprite index, or null when the record lies beyond the loaded bytes.
const uint8_t* sprite_record(const SpriteSheet& sheet, int32_t index);  // every sprite draw
int32_t record_width(const uint8_t* record);        // bytes 0-1
int32_t record_height(const uint8_t* record);       // bytes 2-3
int32_t record_data_offset(const uint8_t* record);  // bytes 4-6
uint32_t record_file_offset(const uint8_t* record); // bytes 4-7, interface sheets
int32_t record_home_x(const uint8_t* record);       // bytes 8-9
int32_t record_home_y(const uint8_t* record);       // bytes 10-11

// True when rows rows of row_bytes bytes, stride bytes apart, starting at offset lie inside
// the loaded bytes; called by every blit before it reads a sheet.
bool sheet_span_ok(const SpriteSheet& sheet, int64_t offset, int64_t rows, int64_t stride,
                   int64_t row_bytes);

// Reads a whole game file into the sheet's buffer through the service layer and records
// the bytes loaded; returns them (0 on failure, which leaves the sheet empty).
// Called by the data loader and by the screens that load a page into the work buffer.
int32_t read_sprite_sheet(SpriteSheet& sheet, const char* name);

// ---- Resident sheets (fixed buffers of the sizes the game loads) ----
extern SpriteSheet system_sheet;       // system.pl8: icons, dialog buttons, nine-patch pieces 0..8
extern SpriteSheet panel_tiles_sheet;  // panels.pl8: 16x16 panel tiles and 32x32 panel icons
extern SpriteSheet cursor_sheet;       // mouse.pl8: pointer shapes
extern SpriteSheet misc_sheet;         // misc.pl8
extern SpriteSheet landfill_sheet;     // landfill.pl8: minimap blocks
extern SpriteSheet video_frame_sheet;  // smacker.pl8
extern SpriteSheet buffer_sheet;       // the sheet held in work_buffer (set up by graphics_init)

// The interface-sheet indexes of the three map views: the header and 28 records (456 bytes).
constexpr int32_t PANEL_INDEX_BYTES = 456;
extern SpriteSheet city_panel_index;      // int_city.pl8
extern SpriteSheet province_panel_index;  // int_prov.pl8
extern SpriteSheet battle_panel_index;    // int_batl.pl8

void reset_sprite_sheets();  // called by reset_game_state: empties every resident sheet
