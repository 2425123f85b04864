// SPDX-License-Identifier: MIT
// Full-screen one-picture sheets (640 x 480 from byte 24) with their palettes: the pages and the
// tutorial's pictures.
#include "tools/mkdata/sheets.h"

#include <cstdio>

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

Canvas full_screen(int ramp, unsigned label) {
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
  draw_label_scaled(c, 264, 216, label, 8, 15);
  return c;
}

bool add_picture(FileSet& files, const std::string& base, Canvas picture, std::string& error) {
  SheetBuilder sheet(1);
  sheet.set(0, picture.take_sprite());
  Bytes out;
  if (!sheet.finish(sheet.bytes_needed(), out)) {
    error = "cannot lay out " + base + ".pl8";
    return false;
  }
  add_file(files, base + ".pl8", std::move(out));
  add_file(files, base + ".256", make_palette(PaletteKind::PICTURE));
  return true;
}

// The tutorial's 32 pages, tut_01a .. tut_16b: each shows its page number and the three
// 32-pixel buttons the page's loop tests (back, first building section, forward).
constexpr int TUTORIAL_PAGES = 32;
constexpr int TUTORIAL_BUTTON_X[3] = {24, 64, 104};
constexpr int TUTORIAL_BUTTON_Y = 424;

Canvas tutorial_page(int page) {
  Canvas c = full_screen(page % 16, unsigned(page));
  for (int i = 0; i < 3; ++i) {
    c.fill_rect(TUTORIAL_BUTTON_X[i], TUTORIAL_BUTTON_Y, 32, 32, ramp_colour(14, 6));
    c.frame_rect(TUTORIAL_BUTTON_X[i], TUTORIAL_BUTTON_Y, 32, 32, 16);
    draw_label_scaled(c, TUTORIAL_BUTTON_X[i] + 13, TUTORIAL_BUTTON_Y + 11, unsigned(i + 1), 2, 16);
  }
  return c;
}

}  // namespace

bool make_pictures(FileSet& files, std::string& error) {
  unsigned label = 0;
  for (const Picture& p : PICTURES) {
    if (!add_picture(files, p.base, full_screen(p.ramp, label++), error)) return false;
  }
  for (int page = 0; page < TUTORIAL_PAGES; ++page) {
    char base[24];
    std::snprintf(base, sizeof base, "tut_%02d%c", page / 2 + 1, page % 2 == 0 ? 'a' : 'b');
    if (!add_picture(files, base, tutorial_page(page), error)) return false;
  }
  return true;
}

}  // namespace mkdata
