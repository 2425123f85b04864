// SPDX-License-Identifier: MIT
// The view-slot sheets.
#include "game/data_loader.h"

#include <initializer_list>

SpriteSheet figure_sheet;
SpriteSheet ground_sheet;
SpriteSheet house_sheet;
SpriteSheet building_sheet_a;
SpriteSheet building_sheet_b;
SpriteSheet building_sheet_c;
SpriteSheet building_sheet_d;
SpriteSheet top_sheet;

void reset_view_slots() {
  for (SpriteSheet* s : {&figure_sheet, &ground_sheet, &house_sheet, &building_sheet_a, &building_sheet_b,
                         &building_sheet_c, &building_sheet_d, &top_sheet}) {
    s->size = 0;  // the buffers stay the loader's to free
  }
}
