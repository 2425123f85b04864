// SPDX-License-Identifier: MIT
// The blit registers and the routines that move sheet pixels and patterns into frame_buffer.
#pragma once

#include <cstdint>

#include "game/gfx/sprite_sheet.h"

// ---- Blit registers: filled by the caller, read by the blit routines ----
extern int32_t blit_x;               // destination column of the top-left pixel
extern int32_t blit_y;               // destination row of the top-left pixel
extern int32_t blit_width;           // sprite width (16-pixel columns for blit_fill_columns)
extern int32_t blit_height;          // sprite height in rows
extern int32_t blit_sprite_index;    // record number
extern int32_t blit_record_offset;   // byte offset of that record: 16 * index + 8
extern int32_t blit_data_offset;     // first source byte to copy, from the sheet's first byte
extern int32_t blit_rows;            // rows left after vertical clipping
extern int32_t blit_clip_width;      // bytes copied per row after horizontal clipping
extern int32_t blit_src_skip;        // source bytes skipped after each clipped row
extern int32_t blit_dst_skip;        // destination bytes from one row's end to the next row
extern int32_t blit_opaque;          // glyph blits: 1 copies the glyph's colours, 0 paints blit_colour
extern uint8_t blit_colour;          // paint colour of glyph and silhouette blits
extern uint8_t clip_horizontal_result;  // 0 inside, 1 cut left, 2 cut right, 5 nothing visible
extern uint8_t clip_vertical_result;    // 0 inside, 3 cut top, 4 cut bottom, 5 nothing visible

constexpr uint8_t CLIP_INSIDE = 0;
constexpr uint8_t CLIP_LEFT = 1;
constexpr uint8_t CLIP_RIGHT = 2;
constexpr uint8_t CLIP_TOP = 3;
constexpr uint8_t CLIP_BOTTOM = 4;
constexpr uint8_t CLIP_NOTHING = 5;

void reset_blit_registers();  // called by reset_game_state

// ---- Clipping: horizontally first, then vertically ----
// Both edges are always tested, so a clipped sprite never leaves left..right-1 / top..bottom-1.
void clip_blit_horizontal(int32_t left, int32_t right);  // every clipped sprite draw
void clip_blit_vertical(int32_t top, int32_t bottom);    // every clipped sprite draw

// Loads the size and data offset of record index into the registers (record offset too).
// False when the record lies beyond the sheet's loaded bytes. Called by the sprite draws.
bool load_blit_record(const SpriteSheet& sheet, int32_t index);

// ---- Sprite blits: source sheet + blit_data_offset, destination (blit_x, blit_y) ----
// Each checks the source rows it reads against the sheet's loaded bytes and does nothing
// when they do not fit; the destination is the caller's to clip.
void blit_sprite_opaque(const SpriteSheet& sheet);        // blit_height rows of blit_width, all copied
void blit_opaque_clipped(const SpriteSheet& sheet);       // blit_rows rows of blit_clip_width, all copied
void blit_sprite_transparent(const SpriteSheet& sheet);   // blit_rows rows of blit_width, colour 0 kept out
void blit_transparent_clipped(const SpriteSheet& sheet);  // blit_rows rows of blit_clip_width
void blit_sprite_clipped(const SpriteSheet& sheet);       // the same as blit_transparent_clipped
void blit_silhouette_clipped(const SpriteSheet& sheet);   // blit_colour where the source is non-zero
void blit_glyph_clipped(const SpriteSheet& sheet);        // the same as blit_silhouette_clipped
void blit_glyph_unclipped(const SpriteSheet& sheet);      // blit_rows rows of blit_width, by blit_opaque

// The routine behind blit_glyph_unclipped: non-zero source bytes are copied (copy_colours)
// or painted blit_colour; the steps are added beyond each row. Called by the glyph blits.
void blit_glyph(const uint8_t* source, uint8_t* destination, int32_t width, int32_t rows,
                int32_t source_step, int32_t destination_step, int32_t copy_colours);

// ---- Icon blits: size x size opaque bytes of record blit_sprite_index at (blit_x, blit_y) ----
void blit_icon(const SpriteSheet& sheet, int32_t size);  // panels and dialog buttons
void blit_icon16(const SpriteSheet& sheet);
void blit_icon24(const SpriteSheet& sheet);
void blit_icon32(const SpriteSheet& sheet);

// ---- Patterns, fills and plots (unclipped; the callers keep them on the screen) ----
void blit_block2(const uint8_t* pattern, int32_t frame_offset);  // the minimaps
void blit_block4(const uint8_t* pattern, int32_t frame_offset);
void blit_block6(const uint8_t* pattern, int32_t frame_offset);
void blit_block8(const uint8_t* pattern, int32_t frame_offset);
void blit_fill_columns(int32_t x, int32_t y, uint8_t colour);  // blit_height rows of blit_width x 16
void blit_plot(int32_t x, int32_t y, uint8_t colour);          // one pixel
void blit_plot2(int32_t x, int32_t y, uint8_t colour);         // two adjacent pixels
void blit_plot4(int32_t x, int32_t y, uint8_t colour);         // four adjacent pixels

// Copies n bytes (a positive multiple of 32) front to back in 32-byte chunks; a chunk
// whose ends lie within 32 bytes of each other goes byte by byte. The map-undo snapshots.
void copy_chunks32(const uint8_t* source, uint8_t* destination, int32_t n);
