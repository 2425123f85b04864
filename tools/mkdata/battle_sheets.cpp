// SPDX-License-Identifier: MIT
// The battlefield's ground sheets and the unit sheets of every nation, normal and alternative.
#include "tools/mkdata/sheets.h"

#include <algorithm>
#include <cstdio>

namespace mkdata {

namespace {

// Nations in table order with their three sheet codes.
struct Nation {
  const char* prefix;
  const char* sheets[3];
};
constexpr Nation NATIONS[11] = {
    {"RO", {"SWDA", "SPRB", "SLGC"}},   {"AF", {"SPRA", "KNFB", "BOWC"}},   {"AR", {"SPRA", "SWDB", "BOWC"}},
    {"GM", {"SWDA", "SPRB", "BOWC"}},   {"GL", {"SWDA", "SPRB", "BOWC"}},   {"BR", {"SWDA", "SWDB", "JAVC"}},
    {"HN", {"CAVA1", "CAVA2", "SWDB"}}, {"CA", {"CAVA1", "CAVA2", "SPRB"}}, {"GK", {"SPRA", "SPRB", "SLGC"}},
    {"EG", {"SPRA", "SWDB", "BOWC"}},   {"PA", {"CAVA1", "CAVA2", "SWDB"}},
};

// Buffer size of entries 1..33, the same in every table; entry 23 has no sheet.
constexpr size_t ENTRY_SIZES[34] = {
    14000,  90000,  105000, 98000, 102000, 100000, 98000, 115000, 118000, 95000,  95000,  105000,
    105000, 110000, 105000, 98000, 110000, 105000, 98000, 65000,  120000, 100000, 235000, 0,
    110000, 110000, 105000, 95000, 102000, 100000, 98000, 65000,  120000, 100000,
};

// Frames every unit sheet carries: foot figures 20 per direction (0..159) and death frames
// 160..167; mounted and elephant figures use the low frames, elephant riders 48..79;
// missiles 40..47 (horse archers), 80..87 (elephant riders) and 170..177 (foot shooters).
constexpr size_t UNIT_FRAMES = 178;

bool is_missile_frame(size_t f, bool mounted) {
  return (f >= 170 && f < 178) || (f >= 80 && f < 88 && !mounted) || (mounted && f >= 40 && f < 48);
}

// Figure size of a sheet at zoom 1 (battle set 1); zoom 2 halves it.
void unit_size(bool mounted, int zoom_set, int level, int& w, int& h) {
  w = mounted ? 40 : 20;
  h = mounted ? 42 : 32;
  w = w * (8 - level) / 8;
  h = h * (8 - level) / 8;
  if (zoom_set == 2) {
    w = std::max(4, w / 2);
    h = std::max(6, h / 2);
  }
}

Sprite unit_sprite(bool mounted, int zoom_set, int ramp, size_t frame, size_t label, int level) {
  if (is_missile_frame(frame, mounted)) {
    int side = zoom_set == 1 ? 6 : 4;
    return plain_sprite(side, side, ramp + 1, unsigned(label));
  }
  int w, h;
  unit_size(mounted, zoom_set, level, w, h);
  Sprite s = plain_sprite(w, h, ramp, unsigned(label));
  // A band across the top in a colour per screen direction, so a turning figure is seen
  // turning (20 frames a direction on foot, 5 mounted; death frames have none).
  size_t per_direction = mounted ? 5 : 20;
  if (label < 8 * per_direction && h > 4 && w > 2) {
    uint8_t band = ramp_colour(ramp + 10, int(label / per_direction));
    for (int y = 1; y < 3; ++y)
      for (int x = 1; x < w - 1; ++x) s.pixels[size_t(y * w + x)] = band;
  }
  // The standing point: the body offsets put a sprite of the nominal size with its
  // bottom centre on the figure's foot, so smaller sprites shift their standing point.
  int nominal_w = mounted ? 40 : 20, nominal_h = mounted ? 42 : 32;
  if (zoom_set == 2) {
    nominal_w /= 2;
    nominal_h /= 2;
  }
  s.byte13 = uint8_t(int8_t(h - nominal_h));
  s.byte14 = uint8_t(int8_t(w / 2 - nominal_w / 2));
  return s;
}

// Ground tiles: 0..10 the border beyond the field, 13..15 the selection marks, 16 + tile
// for the ground tiles 0..43 (plain ground and the marks left where figures fell).
bool make_field(FileSet& files, const char* name, int zoom, std::string& error) {
  constexpr size_t COUNT = 60;
  auto draw = [zoom](size_t, size_t label, int) {
    unsigned l = unsigned(label);
    if (l <= 10) return iso_floor_sprite(zoom, 4, l == 7 ? 3 : 1, l);
    if (l <= 12) return iso_floor_sprite(zoom, 4, 1, 11);
    if (l <= 15) return iso_floor_sprite(zoom, 0, 6, l);
    unsigned tile = l - 16;
    return iso_floor_sprite(zoom, tile < 32 ? 5 : 1, tile < 32 ? 3 + int(tile % 4) : 2 + int(tile % 4), l);
  };
  Bytes out;
  if (!build_fitted_sheet(COUNT, 14000, 1, draw, out)) {
    error = std::string("the sprites of ") + name + " do not fit in its size";
    return false;
  }
  add_file(files, name, std::move(out));
  return true;
}

std::string sheet_name(const Nation& n, int sheet, int zoom_digit, bool alternative) {
  std::string code = n.sheets[sheet];
  char buf[32];
  if (alternative && code.rfind("CAVA", 0) == 0) {
    // the alternative cavalry sheets are numbered on (CAVA1 -> CAVA3) and carry no X
    code[4] = char(code[4] + 2);
    std::snprintf(buf, sizeof buf, "%s%d%s.PL8", n.prefix, zoom_digit, code.c_str());
  } else {
    std::snprintf(buf, sizeof buf, "%s%d%s%s.PL8", n.prefix, zoom_digit, code.c_str(),
                  alternative ? "X" : "");
  }
  return buf;
}

}  // namespace

bool make_battle_sheets(FileSet& files, std::string& error) {
  if (!make_field(files, "batlfix2.pl8", 1, error) || !make_field(files, "batlfix3.pl8", 2, error))
    return false;
  for (int zoom_set = 1; zoom_set <= 2; ++zoom_set) {
    for (int alternative = 0; alternative < 2; ++alternative) {
      for (int n = 0; n < 11; ++n) {
        for (int k = 0; k < 3; ++k) {
          size_t entry = size_t(1 + n * 3 + k);
          size_t size = ENTRY_SIZES[entry];
          if (size == 0) continue;
          bool mounted = std::string(NATIONS[n].sheets[k]).rfind("CAVA", 0) == 0;
          int ramp = n * 2 + (alternative ? 1 : 0) + k * 7;
          auto draw = [&](size_t frame, size_t label, int level) {
            // runs never mix figure and missile frames: a missile keeps its own label
            if (is_missile_frame(frame, mounted))
              label = frame;
            else if (is_missile_frame(label, mounted))
              label = frame;
            return unit_sprite(mounted, zoom_set, ramp, frame, label, level);
          };
          Bytes out;
          std::string name = sheet_name(NATIONS[n], k, zoom_set + 1, alternative != 0);
          if (!build_fitted_sheet(UNIT_FRAMES, size, 4, draw, out)) {
            error = "the sprites of " + name + " do not fit in its size";
            return false;
          }
          add_file(files, name, std::move(out));
        }
      }
    }
  }
  return true;
}

}  // namespace mkdata
