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

// Frames every unit sheet carries, by the kind of figure it holds (178 records each):
// foot figures 20 per direction (0..159), death frames 160..167, missiles 170..177;
// a cavalry sheet 5 per direction (0..39) and the horse archers' missiles 40..47; a rider
// sheet 9 per direction (0..71) and death frames 72..79; the war elephants' sheet 6 per
// direction (0..47), the riders 48..79 and their missiles 80..87.
constexpr size_t UNIT_FRAMES = 178;

enum class UnitKind { FOOT, CAVALRY, RIDER, ELEPHANT };

UnitKind unit_kind(const Nation& n, int sheet) {
  const std::string code = n.sheets[sheet];
  if (code.rfind("CAVA", 0) != 0) return UnitKind::FOOT;
  if (code == "CAVA2") return UnitKind::RIDER;
  // The one nation with war elephants keeps them on its first sheet.
  return std::string(n.prefix) == "CA" ? UnitKind::ELEPHANT : UnitKind::CAVALRY;
}

bool is_missile_frame(size_t f, UnitKind kind) {
  switch (kind) {
    case UnitKind::FOOT: return f >= 170 && f < 178;
    case UnitKind::CAVALRY: return f >= 40 && f < 48;
    case UnitKind::ELEPHANT: return f >= 80 && f < 88;
    default: return false;
  }
}

// Frames of one screen direction, and the frames that have directions (the rest are deaths,
// riders and missiles).
size_t per_direction(UnitKind kind) {
  switch (kind) {
    case UnitKind::CAVALRY: return 5;
    case UnitKind::RIDER: return 9;
    case UnitKind::ELEPHANT: return 6;
    default: return 20;
  }
}

// The figure's nominal size at battle zoom 1 (the body offsets place a sprite of this size
// with its bottom centre on the figure's foot); zoom 2 halves it.
void nominal_size(UnitKind kind, int zoom_set, int& w, int& h) {
  w = kind == UnitKind::FOOT ? 20 : kind == UnitKind::ELEPHANT ? 48 : 40;
  h = kind == UnitKind::FOOT ? 32 : kind == UnitKind::ELEPHANT ? 64 : 42;
  if (zoom_set == 2) {
    w /= 2;
    h /= 2;
  }
}

Sprite unit_sprite(UnitKind kind, int zoom_set, int ramp, size_t frame, size_t label, int level) {
  if (is_missile_frame(frame, kind)) {
    int side = zoom_set == 1 ? 6 : 4;
    return plain_sprite(side, side, ramp + 1, unsigned(label));
  }
  if (kind == UnitKind::ELEPHANT && frame >= 48) {
    // a rider: small, standing on the point its offsets give
    return plain_sprite(zoom_set == 1 ? 8 : 4, zoom_set == 1 ? 10 : 6, ramp + 2, unsigned(label));
  }
  int nominal_w, nominal_h;
  nominal_size(kind, zoom_set, nominal_w, nominal_h);
  int w = std::max(4, nominal_w * (8 - level) / 8);
  int h = std::max(6, nominal_h * (8 - level) / 8);
  Sprite s = plain_sprite(w, h, ramp, unsigned(label));
  // A band across the top in a colour per screen direction, so a turning figure is seen
  // turning (death frames have none).
  const size_t per = per_direction(kind);
  if (label < 8 * per && h > 4 && w > 2) {
    uint8_t band = ramp_colour(ramp + 10, int(label / per));
    for (int y = 1; y < 3; ++y)
      for (int x = 1; x < w - 1; ++x) s.pixels[size_t(y * w + x)] = band;
  }
  // Smaller sprites shift their standing point so that their bottom centre stays on the foot.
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
          const UnitKind kind = unit_kind(NATIONS[n], k);
          int ramp = n * 2 + (alternative ? 1 : 0) + k * 7;
          auto draw = [&](size_t frame, size_t label, int level) {
            // runs never mix figure and missile frames: a missile keeps its own label
            if (is_missile_frame(frame, kind) || is_missile_frame(label, kind)) label = frame;
            return unit_sprite(kind, zoom_set, ramp, frame, label, level);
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
