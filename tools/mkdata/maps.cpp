// SPDX-License-Identifier: MIT
// The province maps: regions.dat with one 60 x 60 map of province codes per province.
#include "tools/mkdata/maps.h"

#include <array>

namespace mkdata {

namespace {

constexpr int N = REGION_SIDE;

// A small deterministic generator (xorshift32), seeded per region.
struct Rng {
  uint32_t state;
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  int upto(int n) { return int(next() % uint32_t(n)); }
};

// Coast pieces by the land (L) and water (w) around a water cell, in the order
// N NE E SE S SW W NW ('-' either): the first matching row gives the code.
struct CoastRule {
  const char* pattern;
  uint8_t first;
  uint8_t variants;
};
constexpr CoastRule COAST[] = {
    {"L-L-L-L-", 33, 1},  {"L-L-L-w-", 90, 1},  {"w-L-L-L-", 91, 1},  {"L-w-L-L-", 92, 1},
    {"L-L-w-L-", 93, 1},  {"L-w-L-w-", 94, 2},  {"w-L-w-L-", 96, 2},  {"L-L-www-", 58, 4},
    {"w-L-L-ww", 62, 4},  {"www-L-L-", 66, 4},  {"L-www-L-", 70, 4},  {"L-L-wLw-", 108, 1},
    {"w-L-L-wL", 109, 1}, {"wLw-L-L-", 110, 1}, {"L-wLw-L-", 111, 1}, {"L-wwwww-", 42, 4},
    {"w-L-wwww", 46, 4},  {"www-L-ww", 50, 4},  {"wwwww-L-", 54, 4},  {"L-wLwww-", 112, 1},
    {"w-L-wLww", 115, 1}, {"www-L-wL", 118, 1}, {"wLwww-L-", 121, 1}, {"L-wwwLw-", 113, 1},
    {"w-L-wwwL", 116, 1}, {"wLw-L-ww", 119, 1}, {"wwwLw-L-", 122, 1}, {"L-wLwLw-", 114, 1},
    {"w-L-wLwL", 117, 1}, {"wLw-L-wL", 120, 1}, {"wLwLw-L-", 123, 1}, {"wLwLwLwL", 32, 1},
    {"wLwLwLww", 104, 1}, {"wwwLwLwL", 105, 1}, {"wLwwwLwL", 106, 1}, {"wLwLwwwL", 107, 1},
    {"wLwwwLww", 102, 1}, {"wwwLwwwL", 103, 1}, {"wLwLwwww", 98, 1},  {"wwwLwLww", 99, 1},
    {"wwwwwLwL", 100, 1}, {"wLwwwwwL", 101, 1}, {"wLwwwwww", 74, 4},  {"wwwLwwww", 78, 4},
    {"wwwwwLww", 82, 4},  {"wwwwwwwL", 86, 4},  {"wwwwwwww", 34, 8},
};

constexpr int DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};  // N NE E SE S SW W NW
constexpr int DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

struct Region {
  std::array<uint8_t, N * N> code{};
  std::array<uint8_t, N * N> water{};
  std::array<uint8_t, N * N> taken{};  // kept free for a block, a site or an exit
  uint8_t& at(int x, int y) { return code[size_t(y * N + x)]; }
  bool wet(int x, int y) const {
    if (x < 0 || y < 0 || x >= N || y >= N) return true;  // the sea runs on beyond the edge
    return water[size_t(y * N + x)] != 0;
  }
  // True when the square around (x, y) reaching r cells each way is dry, free and inside.
  bool free_square(int x, int y, int r) const {
    if (x - r < 1 || y - r < 1 || x + r > N - 2 || y + r > N - 2) return false;
    for (int j = y - r; j <= y + r; ++j)
      for (int i = x - r; i <= x + r; ++i)
        if (water[size_t(j * N + i)] || taken[size_t(j * N + i)]) return false;
    return true;
  }
  void take(int x, int y, int r) {
    for (int j = y - r; j <= y + r; ++j)
      for (int i = x - r; i <= x + r; ++i)
        if (i >= 0 && j >= 0 && i < N && j < N) taken[size_t(j * N + i)] = 1;
  }
};

uint8_t coast_code(const Region& map, int x, int y) {
  char around[8];
  for (int d = 0; d < 8; ++d) around[d] = map.wet(x + DX[d], y + DY[d]) ? 'w' : 'L';
  for (const CoastRule& rule : COAST) {
    bool match = true;
    for (int d = 0; d < 8 && match; ++d) match = rule.pattern[d] == '-' || rule.pattern[d] == around[d];
    if (match) return uint8_t(rule.first + (x + 2 * y) % rule.variants);
  }
  return 34;
}

// Places something of side s with its anchor at (x, y) somewhere dry; a margin of s cells
// keeps it clear of others whichever corner the loader anchors it by.
bool place(Region& map, Rng& rng, int s, uint8_t code, int lo, int hi) {
  for (int tries = 0; tries < 400; ++tries) {
    int x = lo + rng.upto(hi - lo), y = lo + rng.upto(hi - lo);
    if (!map.free_square(x, y, s)) continue;
    map.take(x, y, s);
    map.at(x, y) = code;
    return true;
  }
  return false;
}

}  // namespace

Bytes make_region(int region) {
  Region map;
  Rng rng{uint32_t(0x9E3779B9u ^ uint32_t(region * 2654435761u)) | 1u};
  // Ground: patches of woodland, grassland, rocky ground and meadow.
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      uint32_t h = uint32_t((x / 7) * 73856093u ^ (y / 6) * 19349663u ^ uint32_t(region) * 83492791u);
      h = (h ^ (h >> 13)) * 0x5bd1e995u;
      int zone = int((h >> 16) % 8);
      int v = (x * 3 + y * 5) % 8;
      map.at(x, y) = uint8_t(zone < 3 ? v : zone < 6 ? 16 + v : zone < 7 ? 24 + v % 4 : 28 + v % 4);
    }
  // The sea along one side, with a wavy shore.
  int sea = region % 4;  // 0 north, 1 east, 2 south, 3 west
  for (int t = 0; t < N; ++t) {
    int depth = 6 + region % 5 + (t * (region + 3) / 7) % 3;
    for (int k = 0; k < depth; ++k) {
      int x = sea == 0 ? t : sea == 1 ? N - 1 - k : sea == 2 ? t : k;
      int y = sea == 0 ? k : sea == 1 ? t : sea == 2 ? N - 1 - k : t;
      map.water[size_t(y * N + x)] = 1;
    }
  }
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x)
      if (map.wet(x, y)) map.at(x, y) = coast_code(map, x, y);
  // The player's city (2 x 2), tribes and a Roman town site, then hills and mountains.
  place(map, rng, 2, 146, 18, 42);
  int tribes = 2 + region % 2;
  for (int k = 0; k < tribes; ++k) place(map, rng, 1, uint8_t(147 + (region + k) % 4), 6, 54);
  place(map, rng, 1, 151, 6, 54);
  for (int k = 0; k < 3; ++k) place(map, rng, 4, 145, 6, 54);
  for (int k = 0; k < 4; ++k) place(map, rng, 3, uint8_t(141 + (region + k) % 4), 5, 55);
  for (int k = 0; k < 6; ++k) place(map, rng, 2, uint8_t(133 + (region + k) % 8), 4, 56);
  for (int k = 0; k < 10; ++k) place(map, rng, 1, uint8_t(125 + (region + k) % 8), 3, 57);
  // Exits: a land exit on the two sides after the sea's (clockwise), a sea exit on the sea's.
  auto edge_cell = [](int side, int t, int& x, int& y) {
    x = side == 0 ? t : side == 1 ? N - 1 : side == 2 ? t : 0;
    y = side == 0 ? 0 : side == 1 ? t : side == 2 ? N - 1 : t;
  };
  int t = 24 + region % 12;
  int x = 0, y = 0;
  for (int k = 1; k <= 2; ++k) {
    edge_cell((sea + k) % 4, t, x, y);
    map.at(x, y) = 152;
  }
  edge_cell(sea, t + 4, x, y);
  map.at(x, y) = 156;
  return Bytes(map.code.begin(), map.code.end());
}

void make_regions(FileSet& files) {
  Bytes all;
  for (int r = 0; r < REGION_COUNT; ++r) {
    Bytes one = make_region(r);
    all.insert(all.end(), one.begin(), one.end());
  }
  add_file(files, "regions.dat", std::move(all));
}

}  // namespace mkdata
