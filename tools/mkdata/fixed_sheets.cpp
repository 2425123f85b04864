// SPDX-License-Identifier: MIT
// The resident interface sheets: minimap blocks, cursors, icons, panel tiles, marks, side panels.
#include "tools/mkdata/sheets.h"

#include <algorithm>

namespace mkdata {

namespace {

bool finish_sheet(FileSet& files, const char* name, size_t size, const SheetBuilder& sheet,
                  std::string& error) {
  Bytes out;
  if (!sheet.finish(size, out)) {
    error = std::string("the sprites of ") + name + " do not fit in its size";
    return false;
  }
  add_file(files, name, std::move(out));
  return true;
}

// Minimap sprites are flat squares: the renderers copy a 2, 4, 6 or 8 pixel block from
// their top-left. A sprite serves both minimaps, so it is as large as either one needs.
int minimap_block(size_t s) {
  int city = s < 90 ? 2 : s < 99 ? 4 : s < 113 ? 6 : 8;
  int province = s < 200 ? 2 : s < 209 ? 4 : s < 213 ? 6 : 8;
  return std::max(city, province);
}

// Few distinct colours, so that equal squares share their pixels.
uint8_t minimap_colour(size_t s) {
  if (s < 16) return 87;  // woodland and ground
  if (s < 24) return 91;
  if (s < 32) return 95;
  if (s >= 184 && s < 192) return 66;  // province water
  if (s == 138) return 15;             // the player's soldiers
  if (s == 147) return 11;             // highlighted cells and enemies
  return ramp_colour(int(s / 16), 4);
}

bool make_landfill(FileSet& files, std::string& error) {
  constexpr size_t COUNT = 218;
  SheetBuilder sheet(COUNT);
  for (size_t s = 0; s < COUNT; ++s) {
    int side = minimap_block(s);
    Sprite sp;
    sp.width = uint16_t(side);
    sp.height = uint16_t(side);
    sp.pixels.assign(size_t(side * side), minimap_colour(s));
    sheet.set(s, sp);
  }
  return finish_sheet(files, "landfill.pl8", 5440, sheet, error);
}

// An arrow pointing up-left, for the plain pointer.
Sprite arrow_sprite(int side) {
  Canvas c(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x <= y && x < side; ++x) {
      if (x + y > side + side / 3) continue;
      bool edge = x == 0 || x == y || x + y >= side + side / 3 - 1;
      c.put(x, y, edge ? 16 : 15);
    }
  return c.take_sprite();
}

bool make_mouse(FileSet& files, std::string& error) {
  // 0..5, 9, 10, 17..21 pointer shapes (21 over a forum button); 6 and 8 the route markers
  // (16 x 28 and 7 x 7); 11..13 and 14..16 the map flags of zooms 0, 1, 2.
  constexpr size_t COUNT = 22;
  SheetBuilder sheet(COUNT);
  for (size_t i = 0; i < COUNT; ++i) {
    Sprite s;
    if (i == 0)
      s = arrow_sprite(20);
    else if (i == 6)
      s = plain_sprite(16, 28, 10, unsigned(i));
    else if (i == 7)
      s = plain_sprite(16, 16, 10, unsigned(i));
    else if (i == 8)
      s = plain_sprite(7, 7, 10, unsigned(i));
    else if (i >= 11 && i <= 16) {
      static constexpr int W[3] = {12, 10, 6}, H[3] = {20, 16, 10};
      int z = int((i - 11) % 3);
      s = plain_sprite(W[z], H[z], i < 14 ? 0 : 14, unsigned(i));
    } else
      s = plain_sprite(20, 20, 16, unsigned(i));
    sheet.set(i, s);
  }
  return finish_sheet(files, "mouse.pl8", 8630, sheet, error);
}

// Nine-patch piece p (0..8) of a light box with a dark rim on its outer sides.
Sprite nine_patch_piece(int p) {
  Canvas c(16, 16);
  c.fill_rect(0, 0, 16, 16, 26);
  int col = p % 3, row = p / 3;
  if (row == 0) c.fill_rect(0, 0, 16, 2, 18);
  if (row == 2) c.fill_rect(0, 14, 16, 2, 18);
  if (col == 0) c.fill_rect(0, 0, 2, 16, 18);
  if (col == 2) c.fill_rect(14, 0, 2, 16, 18);
  return c.take_sprite();
}

bool make_system(FileSet& files, std::string& error) {
  // 0..8 nine-patch pieces (4 doubles as the plain fill), 9..28 small icons, 29..32 the
  // 32-pixel yes/no buttons, 33..51 the 24-pixel buttons (51 the close icon), 52..63 32-pixel
  // buttons (52, 54 and 62 the query pages, 56..61 the query help); every button's pressed
  // image follows it.
  constexpr size_t COUNT = 64;
  SheetBuilder sheet(COUNT);
  for (size_t i = 0; i < COUNT; ++i) {
    Sprite s;
    if (i < 9)
      s = nine_patch_piece(int(i));
    else if (i < 29)
      s = plain_sprite(16, 16, 6, unsigned(i));
    else if (i < 33 || i >= 52)
      s = plain_sprite(32, 32, i % 2 ? 6 : 7, unsigned(i));
    else
      s = plain_sprite(24, 24, i % 2 ? 6 : 7, unsigned(i));
    sheet.set(i, s);
  }
  return finish_sheet(files, "system.pl8", 41672, sheet, error);
}

// Panel tile t: corners, edges, textured interior and bar ends in the earth ramp.
Sprite panel_tile(size_t t) {
  Canvas c(16, 16);
  uint8_t base = uint8_t(22 + (t * 5) % 4);
  c.fill_rect(0, 0, 16, 16, base);
  // a little texture: dots placed by the tile number
  for (int k = 0; k < 6; ++k)
    c.put(int((t * 7 + unsigned(k) * 5) % 16), int((t * 3 + unsigned(k) * 11) % 16), 20);
  bool top = t <= 1 || (t >= 4 && t <= 11) || t == 77 || t == 78;
  bool bottom = t == 2 || t == 3 || (t >= 12 && t <= 19);
  bool left = t == 0 || t == 3 || (t >= 20 && t <= 27) || t == 77;
  bool right = t == 1 || t == 2 || (t >= 28 && t <= 35) || t == 78;
  if (top) c.fill_rect(0, 0, 16, 3, 17);
  if (bottom) c.fill_rect(0, 13, 16, 3, 17);
  if (left) c.fill_rect(0, 0, 3, 16, 17);
  if (right) c.fill_rect(13, 0, 3, 16, 17);
  return c.take_sprite();
}

bool make_panels(FileSet& files, std::string& error) {
  // 0..51 frame tiles and textures, 52 spare, 53..55 the cohort panel's 32 x 32 order icons,
  // 56..76 the small bar sprites (56 morale, 57 men, 58 the player's men), 77 and 78 the bar ends.
  constexpr size_t COUNT = 79;
  SheetBuilder sheet(COUNT);
  for (size_t i = 0; i < COUNT; ++i) {
    Sprite s;
    if (i >= 53 && i <= 55)
      s = plain_sprite(32, 32, 8, unsigned(i));
    else if (i >= 56 && i <= 76)
      s = plain_sprite(8, 8, 10, unsigned(i));
    else
      s = panel_tile(i);
    sheet.set(i, s);
  }
  return finish_sheet(files, "panels.pl8", 23441, sheet, error);
}

bool make_smacker(FileSet& files, std::string& error) {
  SheetBuilder sheet(1);
  sheet.set(0, plain_sprite(64, 64, 12, 0));  // shown in the about box
  return finish_sheet(files, "smacker.pl8", 5344, sheet, error);
}

bool make_misc(FileSet& files, std::string& error) {
  // 0..3 orientation indicator, 4 minimap frame mark, 5..8 province marks, 9..15 spare.
  constexpr size_t COUNT = 16;
  SheetBuilder sheet(COUNT);
  for (size_t i = 0; i < COUNT; ++i) {
    Sprite s;
    if (i < 4)
      s = plain_sprite(16, 16, 3, unsigned(i));
    else if (i >= 5 && i <= 8)
      s = plain_sprite(10, 24, 11 + int(i), unsigned(i));
    else
      s = plain_sprite(8, 8, 3, unsigned(i));
    sheet.set(i, s);
  }
  return finish_sheet(files, "misc.pl8", 3584, sheet, error);
}

// A side-panel picture placed at its home position.
Sprite panel_picture(int x, int y, int w, int h, int ramp, unsigned label) {
  Sprite s = plain_sprite(w, h, ramp, label);
  s.home_x = uint16_t(x);
  s.home_y = uint16_t(y);
  return s;
}

// Interface sheets: pictures 0..3 make the panel at their home positions; records from 4
// are the buttons (hot regions), placed 238 pixels right (city, province) or 200 rows down
// (battle) of their home position. Every sheet has 28 records.
bool make_interface(FileSet& files, const char* name, int buttons, bool battle, std::string& error) {
  SheetBuilder sheet(28);
  if (!battle) {
    sheet.set(0, panel_picture(480, 0, 160, 48, 5, 0));
    sheet.set(1, panel_picture(480, 48, 160, 160, 4, 1));
    sheet.set(2, panel_picture(480, 208, 160, 200, 5, 2));
    sheet.set(3, panel_picture(480, 408, 160, 72, 5, 3));
    for (int r = 4; r < 28; ++r) {
      int k = r - 4;
      if (r < 4 + buttons)
        sheet.set(size_t(r),
                  panel_picture(480 - 238 + (k % 5) * 32, 212 + (k / 5) * 38, 32, 32, 7, unsigned(r)));
      else
        sheet.set(size_t(r), panel_picture(0, 0, 4, 4, 5, unsigned(r)));
    }
  } else {
    sheet.set(0, panel_picture(0, 360, 640, 120, 5, 0));
    sheet.set(1, panel_picture(0, 360, 16, 16, 4, 1));
    sheet.set(2, panel_picture(624, 360, 16, 16, 4, 2));
    sheet.set(3, panel_picture(288, 360, 16, 16, 4, 3));
    for (int r = 4; r < 28; ++r) {
      int k = r - 4;
      if (r < 4 + buttons)
        sheet.set(size_t(r),
                  panel_picture(300 + (k % 9) * 36, 368 - 200 + (k / 9) * 36, 32, 32, 7, unsigned(r)));
      else
        sheet.set(size_t(r), panel_picture(0, 0, 4, 4, 5, unsigned(r)));
    }
  }
  // The file is the whole sheet (read into the 120000-byte work buffer); the game keeps
  // its first 456 bytes resident.
  size_t size = sheet.bytes_needed();
  return finish_sheet(files, name, size, sheet, error);
}

}  // namespace

bool make_fixed_sheets(FileSet& files, std::string& error) {
  return make_landfill(files, error) && make_mouse(files, error) && make_system(files, error) &&
         make_panels(files, error) && make_smacker(files, error) && make_misc(files, error) &&
         make_interface(files, "int_city.pl8", 24, false, error) &&
         make_interface(files, "int_prov.pl8", 19, false, error) &&
         make_interface(files, "int_batl.pl8", 17, true, error);
}

}  // namespace mkdata
