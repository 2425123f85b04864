// SPDX-License-Identifier: MIT
// Full-screen one-picture sheets (640 x 480 from byte 24) with their palettes: the pages and the
// tutorial's pictures; the forum's sprites and hot map, and the ratings page's columns.
#include "tools/mkdata/sheets.h"

#include <cstdio>
#include <iterator>

#include "game/screens/empire_map.h"
#include "game/ui/hot_regions.h"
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

// Each advisor as a framed figure with the number of its page, where the hot map says.
void draw_advisors(Canvas& c) {
  for (size_t k = 0; k < std::size(ADVISOR_PAGES); ++k) {
    const int x = advisor_column(k) * 8, y = ADVISOR_FIRST_ROW * 8;
    const int w = ADVISOR_COLUMNS * 8, h = ADVISOR_ROWS * 8;
    c.fill_rect(x, y, w, h, ramp_colour(14, 5));
    c.frame_rect(x, y, w, h, 16);
    draw_label_scaled(c, x + 12, y + 40, ADVISOR_PAGES[k], 4, 15);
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

// e_parts2.pl8: sprite p (0..43) is province p's picture at its origin on the empire map, an
// ellipse around its mark point (the pixels that are not 0 are the province's mask, as the
// pointer test reads them); 44..46 the header's and footer's ornaments.
constexpr int PROVINCE_HALF_WIDTH = 20, PROVINCE_HALF_HEIGHT = 14;

Sprite empire_province(int p) {
  const int cx = empire_province_marks[p][0] - empire_province_origins[p][0];
  const int cy = empire_province_marks[p][1] - empire_province_origins[p][1];
  Canvas c(cx + PROVINCE_HALF_WIDTH, cy + PROVINCE_HALF_HEIGHT);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      // An ellipse reaching from the origin to the half sizes past the mark point.
      const double dx = double(x - cx) / (x < cx ? cx : PROVINCE_HALF_WIDTH);
      const double dy = double(y - cy) / (y < cy ? cy : PROVINCE_HALF_HEIGHT);
      if (dx * dx + dy * dy <= 1.0) c.put(x, y, ramp_colour(5 + p % 3, 3 + p % 4));
    }
  draw_label_centred(c, cx, cy + 4, unsigned(p), 15);
  return c.take_sprite();
}

bool make_empire_parts(FileSet& files, std::string& error) {
  SheetBuilder parts(EMPIRE_PROVINCES + 3);
  for (int p = 0; p < EMPIRE_PROVINCES; ++p) parts.set(size_t(p), empire_province(p));
  // Sized so that the header's four and the footer's five join into unbroken bands: the
  // header's band under the name field (216 .. 436) is redrawn before each new name.
  parts.set(44, plain_sprite(64, 16, 18, 44));
  parts.set(45, plain_sprite(72, 16, 18, 45));
  parts.set(46, plain_sprite(32, 16, 19, 46));
  Bytes out;
  if (parts.bytes_needed() > size_t(EMPIRE_PARTS_BYTES) || !parts.finish(parts.bytes_needed(), out)) {
    error = "the province pictures of e_parts2.pl8 do not fit in its buffer";
    return false;
  }
  add_file(files, "e_parts2.pl8", std::move(out));
  return true;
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
    Canvas picture = full_screen(p.ramp, p.label);
    if (std::string(p.base) == "forum") draw_advisors(picture);
    if (!add_picture(files, p.base, std::move(picture), error)) return false;
  }
  for (int page = 0; page < TUTORIAL_PAGES; ++page) {
    char base[24];
    std::snprintf(base, sizeof base, "tut_%02d%c", page / 2 + 1, page % 2 == 0 ? 'a' : 'b');
    if (!add_picture(files, base, tutorial_page(page), error)) return false;
  }
  return make_forum_files(files, error) && make_empire_parts(files, error);
}

}  // namespace mkdata
