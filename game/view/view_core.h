// SPDX-License-Identifier: MIT
// The isometric view core: the table of screen diamond positions, the scroll window, picking the
// cell under the pointer, rotation, the placement-cursor outlines and the floor-tile dispatch.
#pragma once

#include <cstdint>

#include "game/gfx/sprite_sheet.h"

// ---- Map description (set by the view and battle set-ups) ----
extern uint8_t view_kind;          // ViewKind: 0 city, 1 province, 2 battle (saved)
extern int32_t view_orientation;   // 0, 2, 4 or 6 (saved)
extern int32_t map_width;          // 80, 60 or 52 cells
extern int32_t map_height;
extern int32_t map_cell_size;      // 20, 8 or 4 bytes
extern int32_t map_margin_a;       // table margin: 0 city, 10 province, 14 battlefield
extern int32_t map_margin_b;

// ---- The view table: 161 half-tile rows of 81 columns ----
constexpr int32_t VIEW_TABLE_ROWS = 161;
constexpr int32_t VIEW_TABLE_COLUMNS = 81;
constexpr int32_t OFF_MAP = 0x0FFF0000;  // entries from here on are off-map codes OFF_MAP + k
extern int32_t view_table[VIEW_TABLE_ROWS * VIEW_TABLE_COLUMNS];  // cell byte offset, or an off-map code
static_assert(sizeof(view_table) == 161 * 81 * 4);
constexpr bool view_entry_on_map(int32_t entry) { return entry >= 0 && entry < OFF_MAP; }

// ---- Scroll window (saved) ----
extern int32_t scroll_x;  // first table column shown, 0 .. 80 - view_columns
extern int32_t scroll_y;  // first table row shown, 0 .. 160 - view_rows, kept even

// ---- Picking results ----
extern int32_t cursor_view_col;
extern int32_t cursor_view_row;
extern int32_t cursor_map_offset;     // byte offset of the cell under the pointer, from the last pick
extern int32_t cursor_cell_screen_x;  // top-left of the picked cell's diamond box
extern int32_t cursor_cell_screen_y;
extern int32_t cursor_edge_row;       // 2 on the first view row, 1 on the last, else 0
extern int32_t cursor_edge_col;       // odd rows: 2 in column 0, 1 in the last column, else 0

extern uint8_t view_full_redraw;    // frames that redraw the whole map view, the far border too

// Map sprites skipped this frame for a broken record; the renderers raise it.
extern int32_t bad_sprite_count;

void reset_view_core();  // called by reset_sim_state: the city view, orientation 0

// Fills the table for the current map description; orientations other than 0, 2, 4, 6 become 0.
// Called when a view is entered, after a rotation, after loading and when a battle starts.
void build_view_table(int32_t orientation);
// The cell under the pointer into the picking results: 1 on a map cell, else 0. raw 0 shifts
// the pick point to the placement footprint's top cell (the frame loop); 1 does not (queries).
int32_t pick_map_cell(int32_t raw);
void clamp_scroll();       // the frame loop, after every scroll and zoom
void rotate_view_left();   // the rotate commands: rebuild the table and re-centre the window
void rotate_view_right();

// Screen position (top-left of the diamond box) of view cell (c, r). Renderers and outlines.
int32_t view_cell_screen_x(int32_t c, int32_t r);
int32_t view_cell_screen_y(int32_t r);

// ---- Placement-cursor outlines (the frame loop when no click mode or drag is active) ----
void draw_cursor_footprint();
void draw_cursor_cell(int32_t c, int32_t r);    // one view cell in colour 15; flags it for redraw
void draw_cursor_block3(int32_t c, int32_t r);  // the nine-cell block whose top cell is (c, r)
void draw_cursor_block4(int32_t c, int32_t r);  // the sixteen-cell block

// ---- Floor dispatch: blit_sprite_index, blit_x and blit_y set by the renderer ----
// Slot 1 is the ground sheet, slot 0 the figure (or overlay) sheet. part 0 all, 1 upper
// half, 2 lower half. A broken record is skipped and counted in bad_sprite_count.
void draw_floor_slot1(int32_t part);
void draw_floor_right_slot1();
void draw_floor_left_slot1();
void draw_floor_slot0(int32_t part);
void draw_floor_right_slot0();
void draw_floor_left_slot0();
// The same for any view-slot sheet, by the renderers' cell part: 0 whole, 1 upper half, 2 lower
// half, 3 right half (blit_x its first column), 4 left half. Returns 0 for a broken record.
int32_t draw_floor_of_sheet(const SpriteSheet& sheet, int32_t cell_part);
