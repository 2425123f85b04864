// SPDX-License-Identifier: MIT
// Full-screen one-picture sheets (640 x 480 from byte 24) with their palettes.
#include "tools/mkdata/sheets.h"

#include "tools/mkdata/palettes.h"

namespace mkdata {

namespace {

struct Picture {
  const char* base;
  int ramp;
};

// Title background, start logos, empire map, forum and the ratings pages.
constexpr Picture PICTURES[] = {
    {"backgrnd", 0}, {"logo1", 4},    {"logo2", 8},     {"empire", 12},
    {"forum", 2},    {"rat_back", 6}, {"rat_fron", 10},
};

Sprite full_screen(int ramp, unsigned label) {
  Canvas c(640, 480);
  // Bands of the picture's ramp with a 32-pixel grid, so that scaling and offsets show.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      uint8_t v = ramp_colour(ramp + (y / 160), 2 + ((x / 80 + y / 60) % 5));
      if (x % 32 == 0 || y % 32 == 0) v = 24;
      c.put(x, y, v);
    }
  c.frame_rect(0, 0, 640, 480, 16);
  // The picture's number, large, in the middle.
  Canvas mark(16, 6);
  draw_label(mark, 1, 0, label, 15);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 16; ++x)
      if (mark.at(x, y)) c.fill_rect(256 + x * 8, 216 + y * 8, 8, 8, 15);
  return c.take_sprite();
}

}  // namespace

bool make_pictures(FileSet& files, std::string& error) {
  unsigned label = 0;
  for (const Picture& p : PICTURES) {
    SheetBuilder sheet(1);
    sheet.set(0, full_screen(p.ramp, label++));
    Bytes out;
    if (!sheet.finish(sheet.bytes_needed(), out)) {
      error = std::string("cannot lay out ") + p.base + ".pl8";
      return false;
    }
    add_file(files, std::string(p.base) + ".pl8", std::move(out));
    add_file(files, std::string(p.base) + ".256", make_palette(PaletteKind::PICTURE));
  }
  return true;
}

}  // namespace mkdata
