// SPDX-License-Identifier: MIT
// Loading the game's data: the fixed files at start-up and the sprite sheets of the map views and battlefield.
#pragma once

#include <cstdint>

#include "game/gfx/sprite_sheet.h"

// ---- View slots 0..7 (heap buffers of the view sheet table's sizes) ----
extern SpriteSheet figure_sheet;      // 0: walkers (city), armies (province); the overlay sheet in overlay mode
extern SpriteSheet ground_sheet;      // 1: border codes 0..10 and ground tiles from 16; the battlefield's fixed sheet
extern SpriteSheet house_sheet;       // 2: houses (city), features (province)
extern SpriteSheet building_sheet_a;  // 3
extern SpriteSheet building_sheet_b;  // 4
extern SpriteSheet building_sheet_c;  // 5
extern SpriteSheet building_sheet_d;  // 6: the seasonal sheet in a large city
extern SpriteSheet top_sheet;         // 7: animated and extra parts
constexpr int32_t VIEW_SLOTS = 8;
extern SpriteSheet* const view_slots[VIEW_SLOTS];  // the slots in table order

// ---- Battle slots ----
extern SpriteSheet battle_roman_sheet_a;
extern SpriteSheet battle_roman_sheet_b;
extern SpriteSheet battle_roman_sheet_c;
extern SpriteSheet battle_enemy_sheet_a;
extern SpriteSheet battle_enemy_sheet_b;
extern SpriteSheet battle_enemy_sheet_c;
extern SpriteSheet battle_extra_sheet_a;  // auxiliaries from the alternative table
extern SpriteSheet battle_extra_sheet_b;

// ---- Fixed buffers without a sheet of their own ----
extern uint8_t city_palette[768];      // cityfixt.256
extern uint8_t province_palette[768];  // provfixt.256

// One file of a sheet table: the name and the buffer it needs (0 = no sheet).
struct GraphicsFileEntry {
  char name[16];
  uint32_t size;
};
static_assert(sizeof(GraphicsFileEntry) == 20);

constexpr int32_t VIEW_SHEET_SETS = 6;     // zoom + 3 for the province view
constexpr int32_t BATTLE_SHEET_ENTRIES = 34;
extern const GraphicsFileEntry view_sheet_table[VIEW_SHEET_SETS][VIEW_SLOTS];
extern const GraphicsFileEntry overlay_sheet_table[3];
// Battle zoom set 1 or 2 is row 0 or 1; the alternative table holds the auxiliaries' sheets.
extern const GraphicsFileEntry (&battle_sheet_table)[2][BATTLE_SHEET_ENTRIES];
extern const GraphicsFileEntry (&battle_alt_sheet_table)[2][BATTLE_SHEET_ENTRIES];
extern const uint8_t nation_sheet_index[24];  // by enemy nation: the first of its three sheets

// Reads the 14 fixed files into their buffers; 0, or the number (1..14) of the first one
// that could not be read whole. Called by game_main.
int32_t load_fixed_data();
// Frees every view and battle sheet and loads the view set of kind (1 province, else city)
// and zoom. Called on entering a view or zoom; a failure ends the game (code 100).
void load_view_graphics(int32_t kind, int32_t zoom);
void swap_overlay_sheet(int32_t on);  // the colour overlays: overlay sheet or walkers into figure_sheet
void swap_seasonal_buildings();       // the year end and view set-up: build?f/build?d by the year's parity
// Frees every sheet and loads the battlefield's (zoom set 1 or 2). Called by the battle set-up.
void load_battle_graphics(int32_t zoom_set);
// One entry of a battle table into a new heap sheet (the caller frees it with delete[]); its
// data is null for an entry of size 0. A missing file or a failed allocation ends the game (code 100).
SpriteSheet load_battle_sheet(int32_t zoom_set, int32_t entry, int32_t alternative);

// A fatal loading error: the graphics shut down, the line (format with code) on the standard
// output, the game ended with code 100. While the game runs the exit does not come back;
// outside it (a loader called on its own) the caller returns. The loaders of sheets and maps.
void fail_loading(const char* format, int32_t code);

void free_view_sheets();     // free and null the view slots
void free_battle_sheets();   // free and null the battle slots
void forget_view_sheets();   // null only: the slots' bytes were overwritten by other work
void forget_battle_sheets(); // (the loader's own buffers are freed at the next load or free)

void reset_view_slots();  // called by reset_view_core: every slot empty, its buffer freed
