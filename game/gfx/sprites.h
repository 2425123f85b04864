// SPDX-License-Identifier: MIT
// Drawing one sheet sprite into the frame: clipped and transparent, opaque, from the work buffer,
// the map views' interface pictures and the full-screen pictures.
#pragma once

#include <cstdint>

#include "game/gfx/sprite_sheet.h"

// Sprite index of a resident sheet, transparent, clipped to the screen. Every screen and panel.
void draw_sprite(const SpriteSheet& sheet, int32_t index, int32_t x, int32_t y);
// Sprite index, opaque, at its home position, clipped to the screen. Panels and pages.
void draw_sprite_in_place(const SpriteSheet& sheet, int32_t index);

// Sprites of buffer_sheet (the sheet in work_buffer). Pages, the help viewer, still pictures.
void draw_buffer_sprite(int32_t index, int32_t x, int32_t y);          // opaque, clipped
void draw_buffer_sprite_clipped(int32_t index, int32_t x, int32_t y);  // transparent, clipped
// As draw_buffer_sprite_clipped without the sprite's first skip rows (drawn from y + skip).
void draw_buffer_sprite_from_row(int32_t index, int32_t x, int32_t y, int32_t skip);
// Leaves the width and height of a buffer-sheet sprite in blit_width, blit_height (0 when
// there is no such record). The help viewer's picture layout.
void get_buffer_sprite_size(int32_t index);

// Interface pictures of the map views, read from their files into work_buffer on each draw
// and drawn opaque at the record's home position. The side panels and the panel redraws.
void draw_city_panel_piece(int32_t index);
void draw_province_panel_piece(int32_t index);
void draw_battle_panel_piece(int32_t index);

// Reads rows x 640 bytes from byte 24 of a one-picture sheet into the frame from its top
// row; on failure sounds error_alarm and leaves the frame untouched. Full-screen pages.
void load_screen_picture(const char* name, int32_t rows);
