// SPDX-License-Identifier: MIT
// The 768-byte palettes (256 colours of 6-bit red, green, blue) of the synthetic data.
#include "tools/mkdata/palettes.h"

#include <algorithm>
#include <cmath>

namespace mkdata {

namespace {

struct Rgb {
  int r, g, b;
};

void set(Bytes& p, int index, Rgb c) {
  p[size_t(index) * 3 + 0] = uint8_t(std::clamp(c.r, 0, 63));
  p[size_t(index) * 3 + 1] = uint8_t(std::clamp(c.g, 0, 63));
  p[size_t(index) * 3 + 2] = uint8_t(std::clamp(c.b, 0, 63));
}

// A hue 0..359 at full saturation, scaled to 0..63.
Rgb hue(int degrees, double light) {
  double h = std::fmod(degrees, 360.0) / 60.0;
  double x = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
  double r = 0, g = 0, b = 0;
  switch (int(h)) {
    case 0:
      r = 1;
      g = x;
      break;
    case 1:
      r = x;
      g = 1;
      break;
    case 2:
      g = 1;
      b = x;
      break;
    case 3:
      g = x;
      b = 1;
      break;
    case 4:
      r = x;
      b = 1;
      break;
    default:
      r = 1;
      b = x;
      break;
  }
  // light 0..1: dark shades toward black, light shades toward white
  auto mix = [light](double v) {
    double out = light < 0.5 ? v * light * 2.0 : v + (1.0 - v) * (light - 0.5) * 1.6;
    return int(std::lround(out * 63.0));
  };
  return {mix(r), mix(g), mix(b)};
}

}  // namespace

Bytes make_palette(PaletteKind kind) {
  Bytes p(768, 0);
  // 0..15: basic colours; 11 is the warning red, 15 white (cursor outlines).
  static constexpr Rgb BASIC[16] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {63, 16, 16},
      {21, 63, 63}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
  };
  for (int i = 0; i < 16; ++i) set(p, i, BASIC[i]);
  // 16..31: earth ramp, dark (16, text) to light (26 backgrounds, 31 bevel highlight).
  for (int i = 0; i < 16; ++i) set(p, 16 + i, {8 + i * 37 / 10, 5 + i * 35 / 10, 2 + i * 3});
  // 32..63: grey ramp from light (32) to dark (63).
  for (int i = 0; i < 32; ++i) set(p, 32 + i, {63 - i * 2, 63 - i * 2, 63 - i * 2});
  // 64..71 and 80..85: water colours that the frame rotates; 72..79 fire.
  for (int i = 0; i < 8; ++i) set(p, 64 + i, {4 + (i % 4) * 2, 14 + i * 2, 36 + (i % 3) * 6});
  for (int i = 0; i < 8; ++i) set(p, 72 + i, {40 + i * 3, i * 5, 0});
  for (int i = 0; i < 6; ++i) set(p, 80 + i, {6, 28 + i * 4, 40 + i * 3});
  // 86..95: greens for ground.
  for (int i = 0; i < 10; ++i) set(p, 86 + i, {8 + i * 2, 22 + i * 3, 6 + i});
  // 96..255: twenty hue ramps of eight shades each.
  int shift = kind == PaletteKind::PROVINCE ? 9 : kind == PaletteKind::BATTLE ? 18 : 0;
  for (int ramp = 0; ramp < 20; ++ramp)
    for (int shade = 0; shade < 8; ++shade)
      set(p, 96 + ramp * 8 + shade, hue(ramp * 18 + shift, 0.2 + shade * 0.09));
  if (kind == PaletteKind::PROVINCE)
    for (int i = 0; i < 8; ++i) set(p, 64 + i, {2, 12 + i * 2, 30 + i * 3});
  return p;
}

void make_palettes(FileSet& files) {
  add_file(files, "cityfixt.256", make_palette(PaletteKind::CITY));
  add_file(files, "provfixt.256", make_palette(PaletteKind::PROVINCE));
  add_file(files, "batlfix2.256", make_palette(PaletteKind::BATTLE));
  add_file(files, "batlfix3.256", make_palette(PaletteKind::BATTLE));
}

}  // namespace mkdata
