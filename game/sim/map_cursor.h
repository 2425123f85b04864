// SPDX-License-Identifier: MIT
// The shared positions that map passes, placers and searches leave behind for their callers.
#pragma once

#include <cstdint>

extern int32_t cell_cursor;        // byte offset of the cell a pass or placer visits; road-access test
extern int32_t map_cursor_x;       // column of the last cell a map routine settled on
extern int32_t map_cursor_y;       // its row
extern int32_t map_cursor_offset;  // its byte offset (nearest_free_site leaves its find here)

void reset_map_cursor();  // called by reset_sim_state
