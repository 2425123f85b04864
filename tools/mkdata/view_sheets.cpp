// SPDX-License-Identifier: MIT
// The sprite sheets of the city and province views: figures, ground, buildings, tops, overlays.
#include "tools/mkdata/sheets.h"

#include <algorithm>

namespace mkdata {

namespace {

enum class Kind { FIGURES, GROUND, BOXES, TOPS, ARMIES, OVERLAY };

struct ViewSheet {
  const char* name;
  size_t size;
  Kind kind;
  size_t count;  // records the renderers index
  int ramp;      // hue that tells the sheets apart on screen
};

// Zoom z of the city set, then the province set; slot order as the loader reads them.
// Counts: walkers use base + 3 x direction + phase up to 189; the part tables name
// sprites up to 105 (houses), 123, 163, 71 and 99 (the circus halves); armies use layers up to 102.
constexpr ViewSheet CITY_SETS[3][8] = {
    {{"ltlmen1b.pl8", 60000, Kind::FIGURES, 190, 2},
     {"cityfixt.pl8", 121978, Kind::GROUND, 136, 5},
     {"houses1.pl8", 168528, Kind::BOXES, 106, 0},
     {"build1a.pl8", 147740, Kind::BOXES, 124, 3},
     {"build1b.pl8", 173728, Kind::BOXES, 164, 6},
     {"build1c.pl8", 101546, Kind::BOXES, 72, 8},
     {"build1d.pl8", 109856, Kind::BOXES, 100, 11},
     {"citytop1.pl8", 43800, Kind::TOPS, 61, 15}},
    {{"ltlmen2b.pl8", 18000, Kind::FIGURES, 190, 2},
     {"cityfix2.pl8", 29688, Kind::GROUND, 136, 5},
     {"houses2.pl8", 37422, Kind::BOXES, 106, 0},
     {"build2a.pl8", 33836, Kind::BOXES, 124, 3},
     {"build2b.pl8", 39036, Kind::BOXES, 164, 6},
     {"build2c.pl8", 23976, Kind::BOXES, 72, 8},
     {"build2d.pl8", 26000, Kind::BOXES, 100, 11},
     {"citytop2.pl8", 43800, Kind::TOPS, 61, 15}},
    {{"ltlmen3b.pl8", 8000, Kind::FIGURES, 190, 2},
     {"cityfix3.pl8", 7288, Kind::GROUND, 136, 5},
     {"houses3.pl8", 8272, Kind::BOXES, 106, 0},
     {"build3a.pl8", 7662, Kind::BOXES, 124, 3},
     {"build3b.pl8", 8090, Kind::BOXES, 164, 6},
     {"build3c.pl8", 5250, Kind::BOXES, 72, 8},
     {"build3d.pl8", 5918, Kind::BOXES, 100, 11},
     {"citytop3.pl8", 43800, Kind::TOPS, 61, 15}},
};

// Slots 5 and 6 are empty and slot 7 reads the front of the city's top sheet.
constexpr ViewSheet PROVINCE_SETS[3][5] = {
    {{"my_stds.pl8", 158712, Kind::ARMIES, 103, 17},
     {"provfixt.pl8", 128248, Kind::GROUND, 141, 9},
     {"prvbld1a.pl8", 108800, Kind::BOXES, 96, 1},
     {"mountns1.pl8", 110250, Kind::BOXES, 92, 7},
     {"prvbld1b.pl8", 116684, Kind::BOXES, 164, 12}},
    {{"my_stds2.pl8", 39194, Kind::ARMIES, 103, 17},
     {"provfix2.pl8", 29688, Kind::GROUND, 141, 9},
     {"prvbld2a.pl8", 23442, Kind::BOXES, 96, 1},
     {"mountns2.pl8", 25166, Kind::BOXES, 92, 7},
     {"prvbld2b.pl8", 27038, Kind::BOXES, 164, 12}},
    {{"my_stds3.pl8", 9024, Kind::ARMIES, 103, 17},
     {"provfix3.pl8", 7288, Kind::GROUND, 141, 9},
     {"prvbld3a.pl8", 5700, Kind::BOXES, 96, 1},
     {"mountns3.pl8", 6502, Kind::BOXES, 92, 7},
     {"prvbld3b.pl8", 6530, Kind::BOXES, 164, 12}},
};

constexpr ViewSheet OVERLAYS[3] = {
    {"overlay1.pl8", 60000, Kind::OVERLAY, 35, 19},
    {"overlay2.pl8", 18000, Kind::OVERLAY, 35, 19},
    {"overlay3.pl8", 8000, Kind::OVERLAY, 35, 19},
};

// The other season's version of building_sheet_d.
constexpr ViewSheet SEASONAL[3] = {
    {"build1f.pl8", 109856, Kind::BOXES, 100, 13},
    {"build2f.pl8", 26000, Kind::BOXES, 100, 13},
    {"build3f.pl8", 5918, Kind::BOXES, 100, 13},
};

constexpr int BODY_LEVELS = 8;
constexpr int BODY_MAX[3] = {48, 22, 10};
constexpr int BODY_MIN[3] = {6, 3, 1};

// Top-sheet part sizes at zoom 0: flames, epidemic, signs, goods piles, spare, arches, shows.
void top_size(size_t i, int& w, int& h) {
  if (i < 8) {
    w = 20;
    h = 24;
  } else if (i < 25) {
    w = 16;
    h = 16;
  } else if (i < 41) {
    w = 16;
    h = 12;
  } else if (i < 53) {
    w = 8;
    h = 8;
  } else if (i < 59) {
    w = 30;
    h = 20;
  } else {
    w = 40;
    h = 30;
  }
}

Sprite draw_view_sprite(const ViewSheet& sheet, int zoom, size_t index, size_t label, int level) {
  unsigned l = unsigned(label);
  int scale = 1 << zoom;  // zoom 1 halves, zoom 2 quarters the plain sprites
  switch (sheet.kind) {
    case Kind::FIGURES: {
      // Walkers: a hue per walker kind and a band whose shade is the relative direction
      // (sprite = kind base + 3 x direction + step phase).
      static constexpr unsigned BASES[] = {166, 164, 110, 81, 54, 27, 0};
      unsigned base = 0;
      for (unsigned b : BASES)
        if (l >= b) {
          base = b;
          break;
        }
      int w = std::max(2, (16 - 2 * level) / scale), h = std::max(4, (32 - 4 * level) / scale);
      Sprite s = plain_sprite(w, h, sheet.ramp + int(base / 27), l);
      if (base != 164 && h > 6 && w > 2) {
        uint8_t band = ramp_colour(sheet.ramp + 10, int((l - base) / 3 % 8));
        for (int x = 1; x < w - 1; ++x) s.pixels[size_t(w + x)] = band;
      }
      return s;
    }
    case Kind::ARMIES: {
      // All layers of a zoom share one width (layers 2 and 3 are drawn with the base's);
      // banners (up to 41 and from 86) are shorter than the bodies stacked under them.
      int side = std::max(4, (32 - 4 * level) / scale);
      bool banner = l < 18 || (l >= 34 && l < 42) || l >= 86;
      return plain_sprite(side, banner ? std::max(4, side / 2) : side * 3 / 4, sheet.ramp + int(l % 3), l);
    }
    case Kind::TOPS: {
      int w, h;
      top_size(index, w, h);
      return plain_sprite(std::max(2, w / scale), std::max(2, h / scale), sheet.ramp + int(l / 25), l);
    }
    case Kind::GROUND: {
      // 0..10 the border beyond the map, 11..15 unused, then the ground codes from 16
      if (label < 16) {
        unsigned shown = label <= 10 ? l : 11;
        return iso_floor_sprite(zoom, 4, shown == 7 ? 3 : 1, shown);
      }
      unsigned code = l - 16;
      return iso_floor_sprite(zoom, sheet.ramp + int(code / 24), 3 + int(code % 4), l);
    }
    case Kind::OVERLAY:
      return iso_floor_sprite(zoom, sheet.ramp - int(l / 8), 2 + int(l % 6), l);
    case Kind::BOXES: {
      int top = BODY_MAX[zoom] - (BODY_MAX[zoom] - BODY_MIN[zoom]) * level / (BODY_LEVELS - 1);
      int rows = std::max(1, top * int(2 + (l * 7) % 3) / 4);
      return iso_box_sprite(zoom, rows, sheet.ramp, l);
    }
  }
  return {};
}

bool make_sheet(FileSet& files, const ViewSheet& sheet, int zoom, std::string& error) {
  Bytes out;
  // Ground labels 11..15 share one picture from the start: the large sheets have just
  // room for the border codes and every ground code.
  auto draw = [&](size_t index, size_t label, int level) {
    if (sheet.kind == Kind::GROUND && label >= 11 && label <= 15) label = 11;
    return draw_view_sprite(sheet, zoom, index, label, level);
  };
  int levels = sheet.kind == Kind::BOXES                                   ? BODY_LEVELS
               : sheet.kind == Kind::FIGURES || sheet.kind == Kind::ARMIES ? 4
                                                                           : 1;
  if (!build_fitted_sheet(sheet.count, sheet.size, levels, draw, out)) {
    error = std::string("the sprites of ") + sheet.name + " do not fit in its size";
    return false;
  }
  add_file(files, sheet.name, std::move(out));
  return true;
}

}  // namespace

bool make_view_sheets(FileSet& files, std::string& error) {
  for (int zoom = 0; zoom < 3; ++zoom) {
    for (const ViewSheet& s : CITY_SETS[zoom])
      if (!make_sheet(files, s, zoom, error)) return false;
    for (const ViewSheet& s : PROVINCE_SETS[zoom])
      if (!make_sheet(files, s, zoom, error)) return false;
    if (!make_sheet(files, OVERLAYS[zoom], zoom, error)) return false;
    if (!make_sheet(files, SEASONAL[zoom], zoom, error)) return false;
  }
  return true;
}

}  // namespace mkdata
