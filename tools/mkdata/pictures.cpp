// SPDX-License-Identifier: MIT
// Full-screen one-picture sheets (640 x 480 from byte 24) with their palettes, the forum's
// sprites and hot map, and the ratings page's columns.
#include "tools/mkdata/sheets.h"

#include <iterator>

#include "tools/mkdata/palettes.h"

namespace mkdata {

namespace {

struct Picture {
  const char* base;
  int ramp;
  unsigned label;  // the number drawn large in the middle
};

// Title background, start logos, empire map, forum and the ratings page's front.
constexpr Picture PICTURES[] = {
    {"backgrnd", 0, 0}, {"logo1", 4, 1}, {"logo2", 8, 2}, {"empire", 12, 3}, {"forum", 2, 4}, {"rat_fron", 10, 6},
};

// The advisors standing in the forum: the page each one opens and the 8 x 8 cells of the hot
// map it covers (7 columns from column 1 + 9 k, rows 24..47, i.e. y 192..383).
constexpr uint8_t ADVISOR_PAGES[] = {1, 2, 3, 4, 6, 7, 8, 10, 11};
constexpr int ADVISOR_COLUMNS = 7, ADVISOR_FIRST_ROW = 24, ADVISOR_ROWS = 24;
int advisor_column(size_t k) { return 1 + 9 * int(k); }

constexpr size_t HOT_MAP_BYTES = 4000;  // 80 columns x 50 rows of 8 x 8 cells
constexpr size_t FORUM_SPRITES_BYTES = 60000;
constexpr size_t RATINGS_SHEET_BYTES = 50000;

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

// Each advisor as a framed figure with the number of its page, where the hot map says.
void draw_advisors(Canvas& c) {
  for (size_t k = 0; k < std::size(ADVISOR_PAGES); ++k) {
    const int x = advisor_column(k) * 8, y = ADVISOR_FIRST_ROW * 8;
    const int w = ADVISOR_COLUMNS * 8, h = ADVISOR_ROWS * 8;
    c.fill_rect(x, y, w, h, ramp_colour(14, 5));
    c.frame_rect(x, y, w, h, 16);
    Canvas mark(8, 6);
    draw_label(mark, 0, 0, ADVISOR_PAGES[k], 15);
    for (int my = 0; my < 6; ++my)
      for (int mx = 0; mx < 8; ++mx)
        if (mark.at(mx, my)) c.fill_rect(x + 12 + mx * 4, y + 40 + my * 4, 4, 4, 15);
  }
}

Bytes forum_hot_map() {
  Bytes map(HOT_MAP_BYTES, 0);
  for (size_t k = 0; k < std::size(ADVISOR_PAGES); ++k)
    for (int row = ADVISOR_FIRST_ROW; row < ADVISOR_FIRST_ROW + ADVISOR_ROWS; ++row)
      for (int col = advisor_column(k); col < advisor_column(k) + ADVISOR_COLUMNS; ++col)
        map[size_t(row) * 80 + size_t(col)] = ADVISOR_PAGES[k];
  return map;
}

// forumbit.pl8: 0..9 the legions' banners, 10..24 cohort icons (heavy 10, auxiliaries 13,
// light 15, slingers 20, each followed by its variants), 25..32 the frames of the legion's
// icon; 33..65 the same again for the province's cohort panel.
Sprite forum_sprite(size_t i) {
  const size_t k = i % 33;
  if (k < 10) return plain_sprite(32, 16, 6, unsigned(i));
  if (k < 13) return plain_sprite(24, 40, 9, unsigned(i));
  if (k < 15) return plain_sprite(24, 40, 11, unsigned(i));
  if (k < 20) return plain_sprite(24, 40, 13, unsigned(i));
  if (k < 25) return plain_sprite(24, 40, 15, unsigned(i));
  return plain_sprite(32, 32, 17, unsigned(i));
}

// rat_back.pl8: 0 a rating's column, 340 rows with a mark every 30 rows (10 points); 1 and
// 2 its head below and at the promotion's need.
Sprite rating_column() {
  Canvas c(96, 340);
  for (int y = 0; y < 340; ++y)
    for (int x = 0; x < 96; ++x) c.put(x, y, ramp_colour(6, 2 + (x / 16) % 4));
  for (int y = 0; y < 340; y += 30) c.fill_rect(0, y, 96, 2, 16);
  c.frame_rect(0, 0, 96, 340, 16);
  return c.take_sprite();
}

bool make_forum_files(FileSet& files, std::string& error) {
  SheetBuilder sprites(66);
  for (size_t i = 0; i < 66; ++i) sprites.set(i, forum_sprite(i));
  Bytes forumbit;
  if (!sprites.finish(FORUM_SPRITES_BYTES, forumbit)) {
    error = "the sprites of forumbit.pl8 do not fit in its size";
    return false;
  }
  add_file(files, "forumbit.pl8", std::move(forumbit));
  add_file(files, "forum_x.gd8", forum_hot_map());

  SheetBuilder ratings(3);
  ratings.set(0, rating_column());
  ratings.set(1, plain_sprite(96, 24, 0, 1));
  ratings.set(2, plain_sprite(96, 24, 8, 2));
  Bytes rat_back;
  if (!ratings.finish(RATINGS_SHEET_BYTES, rat_back)) {
    error = "the columns of rat_back.pl8 do not fit in its size";
    return false;
  }
  add_file(files, "rat_back.pl8", std::move(rat_back));
  add_file(files, "rat_back.256", make_palette(PaletteKind::PICTURE));
  return true;
}

}  // namespace

bool make_pictures(FileSet& files, std::string& error) {
  for (const Picture& p : PICTURES) {
    SheetBuilder sheet(1);
    Sprite picture = full_screen(p.ramp, p.label);
    if (std::string(p.base) == "forum") {
      Canvas c(640, 480);
      c.pixels = std::move(picture.pixels);
      draw_advisors(c);
      picture = c.take_sprite();
    }
    sheet.set(0, picture);
    Bytes out;
    if (!sheet.finish(sheet.bytes_needed(), out)) {
      error = std::string("cannot lay out ") + p.base + ".pl8";
      return false;
    }
    add_file(files, std::string(p.base) + ".pl8", std::move(out));
    add_file(files, std::string(p.base) + ".256", make_palette(PaletteKind::PICTURE));
  }
  return make_forum_files(files, error);
}

}  // namespace mkdata
