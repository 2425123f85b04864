// SPDX-License-Identifier: MIT
// The part tables, built at compile time from the block rules of square buildings.
#include "game/view/part_tables.h"

#include <initializer_list>

namespace {

template <int32_t N>
struct Table {
  uint8_t v[N][4] = {};
};

// Rank of footprint cell (x, y) of an n x n block when the cells are taken along the
// footprint's diamond rows from the top corner, each row from left to right.
constexpr int32_t rank_of(int32_t n, int32_t x, int32_t y) {
  int32_t rank = 0;
  for (int32_t b = 0; b < n; ++b) {
    for (int32_t a = 0; a < n; ++a) {
      if (a + b < x + y || (a + b == x + y && a < x)) ++rank;
    }
  }
  return rank;
}

// The part a quarter turn moves part p to: cell (x, y) goes to (y, n - 1 - x).
constexpr int32_t turned(int32_t n, int32_t p) {
  for (int32_t y = 0; y < n; ++y) {
    for (int32_t x = 0; x < n; ++x) {
      if (rank_of(n, x, y) == p) return rank_of(n, y, n - 1 - x);
    }
  }
  return p;
}

template <int32_t N>
constexpr void singles(Table<N>& t, int32_t first, int32_t last) {
  for (int32_t r = first; r <= last; ++r) {
    for (int32_t o = 0; o < 4; ++o) t.v[r][o] = static_cast<uint8_t>(r);
  }
}

// Blocks of n x n rows from first to last: column o + 1 is column o turned a quarter.
template <int32_t N>
constexpr void blocks(Table<N>& t, int32_t n, int32_t first, int32_t last) {
  for (int32_t base = first; base + n * n - 1 <= last; base += n * n) {
    for (int32_t p = 0; p < n * n; ++p) {
      int32_t q = p;
      for (int32_t o = 0; o < 4; ++o) {
        t.v[base + p][o] = static_cast<uint8_t>(base + q);
        q = turned(n, q);
      }
    }
  }
}

template <int32_t N>
constexpr void row(Table<N>& t, int32_t r, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  t.v[r][0] = a;
  t.v[r][1] = b;
  t.v[r][2] = c;
  t.v[r][3] = d;
}

constexpr Table<HOUSE_PART_ROWS> make_house_table() {
  Table<HOUSE_PART_ROWS> t;
  singles(t, 0, 25);
  blocks(t, 2, 26, 41);
  blocks(t, 3, 42, 59);
  singles(t, 60, 63);
  blocks(t, 2, 64, 79);
  singles(t, 80, 80);
  blocks(t, 3, 81, 89);
  // Rows 110..173 are the turned pieces drawn with sprites 90..105: four runs of sixteen, each
  // orientation a quarter of the way round them.
  for (int32_t r = 110; r <= 173; ++r) {
    for (int32_t o = 0; o < 4; ++o) t.v[r][o] = static_cast<uint8_t>(90 + ((r - 110 + 4 * o) & 15));
  }
  return t;  // rows 90..109, 174 and 175 stay 0: not used
}

constexpr Table<PART_ROWS_A> make_table_a() {
  Table<PART_ROWS_A> t;
  blocks(t, 2, 0, 15);
  blocks(t, 3, 16, 51);
  blocks(t, 4, 52, 115);
  singles(t, 116, 123);
  return t;
}

constexpr Table<PART_ROWS_B> make_table_b() {
  Table<PART_ROWS_B> t;
  singles(t, 0, PART_ROWS_B - 1);  // directional rows without a rule of their own face one way
  row(t, 0, 0, 4, 0, 4);
  row(t, 1, 1, 5, 2, 6);
  row(t, 2, 2, 6, 1, 5);
  row(t, 3, 3, 7, 3, 7);
  row(t, 8, 8, 11, 10, 9);
  row(t, 9, 9, 8, 11, 10);
  row(t, 10, 10, 9, 8, 11);
  row(t, 11, 11, 10, 9, 8);
  blocks(t, 2, 32, 67);
  blocks(t, 3, 68, 94);
  blocks(t, 2, 99, 114);
  return t;
}

constexpr Table<PART_ROWS_C> make_table_c() {
  Table<PART_ROWS_C> t;
  blocks(t, 3, 0, 35);
  blocks(t, 2, 36, 43);
  blocks(t, 3, 44, 70);
  singles(t, 71, 71);
  return t;
}

constexpr Table<PART_ROWS_D> make_table_d() {
  Table<PART_ROWS_D> t;
  singles(t, 0, PART_ROWS_D - 1);
  row(t, 0, 50, 3, 67, 14);  // the large buildings name a separate sprite for each turned view
  return t;
}

// The quarter turn of the ground codes (river banks, bridges, roads and their pieces).
constexpr int32_t turn_ground(int32_t code) {
  struct Run {
    int32_t first, last, to;
  };
  constexpr Run runs[] = {{30, 37, 38},   {38, 41, 34},   {42, 45, 30},   {46, 53, 62},   {54, 57, 74},
                          {58, 61, 70},   {62, 65, 50},   {66, 69, 46},   {70, 77, 54},   {78, 78, 81},
                          {79, 79, 80},   {80, 81, 78},   {82, 82, 83},   {83, 83, 82},   {84, 84, 87},
                          {85, 87, 84},   {88, 88, 91},   {89, 91, 88},   {96, 98, 99},   {99, 101, 96},
                          {102, 104, 105}, {105, 107, 102}, {108, 110, 117}, {111, 119, 108}};
  for (const Run& r : runs) {
    if (code >= r.first && code <= r.last) return r.to + code - r.first;
  }
  return code;
}

// The quarter turn of the province's ground codes (coasts, river mouths and their pieces).
constexpr int32_t turn_province_ground(int32_t code) {
  struct Run {
    int32_t first, last, to;
  };
  constexpr Run runs[] = {{42, 45, 54},   {46, 57, 42},   {58, 61, 70},   {62, 73, 58},   {74, 77, 86},
                          {78, 89, 74},   {90, 90, 93},   {91, 93, 90},   {94, 95, 96},   {96, 97, 94},
                          {98, 98, 101},  {99, 101, 98},  {102, 102, 103}, {103, 103, 102}, {104, 104, 107},
                          {105, 107, 104}, {108, 108, 111}, {109, 111, 108}, {112, 114, 121}, {115, 123, 112}};
  for (const Run& r : runs) {
    if (code >= r.first && code <= r.last) return r.to + code - r.first;
  }
  return code;
}

// The province's bank-0 pieces come in runs of sixteen: a straight pair, four corners, four
// tees, a crossing, four ends and a single; each turn steps the pair and the runs of four.
constexpr int32_t turn_province_piece(int32_t piece, int32_t o) {
  const int32_t base = piece & ~15, p = piece & 15;
  if (p < 2) return base + (p ^ (o & 1));
  for (const int32_t first : {2, 6, 11}) {
    if (p >= first && p < first + 4) return base + first + ((p - first - o) & 3);
  }
  return piece;
}

constexpr Table<TILE_ROTATION_ROWS> make_tile_rotation() {
  Table<TILE_ROTATION_ROWS> t;
  for (int32_t r = 0; r < 16; ++r) {
    for (int32_t o = 0; o < 4; ++o) t.v[r][o] = static_cast<uint8_t>(r);
  }
  for (int32_t code = 0; code < PROVINCE_GROUND_ROWS - 16; ++code) {
    int32_t c = code;
    for (int32_t o = 0; o < 4; ++o) {
      t.v[code + 16][o] = static_cast<uint8_t>(c);
      c = turn_ground(c);
    }
  }
  for (int32_t code = 0; code < PROVINCE_HOUSE_ROWS - PROVINCE_GROUND_ROWS; ++code) {
    int32_t c = code;
    for (int32_t o = 0; o < 4; ++o) {
      t.v[PROVINCE_GROUND_ROWS + code][o] = static_cast<uint8_t>(c);
      c = turn_province_ground(c);
    }
  }
  for (int32_t piece = 0; piece < TILE_ROTATION_ROWS - PROVINCE_HOUSE_ROWS; ++piece) {
    for (int32_t o = 0; o < 4; ++o) t.v[PROVINCE_HOUSE_ROWS + piece][o] = static_cast<uint8_t>(turn_province_piece(piece, o));
  }
  return t;
}

constexpr Table<PROVINCE_PART_ROWS_A> make_province_table_a() {
  Table<PROVINCE_PART_ROWS_A> t;
  singles(t, 0, 7);
  blocks(t, 2, 8, 39);
  blocks(t, 3, 40, 75);
  blocks(t, 4, 76, 91);
  return t;
}

constexpr Table<PROVINCE_PART_ROWS_B> make_province_table_b(const Table<PART_ROWS_B>& city) {
  Table<PROVINCE_PART_ROWS_B> t;
  blocks(t, 2, 0, 111);
  singles(t, 112, 139);
  for (int32_t r = 140; r < PROVINCE_PART_ROWS_B; ++r) {
    for (int32_t o = 0; o < 4; ++o) t.v[r][o] = city.v[r][o];  // the city's directional pieces
  }
  return t;
}

constexpr Table<PROVINCE_PART_ROWS_C> make_province_table_c() {
  Table<PROVINCE_PART_ROWS_C> t;
  singles(t, 0, PROVINCE_PART_ROWS_C - 1);
  return t;
}

constexpr Table<HOUSE_PART_ROWS> house_data = make_house_table();
constexpr Table<PART_ROWS_A> data_a = make_table_a();
constexpr Table<PART_ROWS_B> data_b = make_table_b();
constexpr Table<PART_ROWS_C> data_c = make_table_c();
constexpr Table<PART_ROWS_D> data_d = make_table_d();
constexpr Table<TILE_ROTATION_ROWS> rotation_data = make_tile_rotation();
constexpr Table<PROVINCE_PART_ROWS_A> province_data_a = make_province_table_a();
constexpr Table<PROVINCE_PART_ROWS_B> province_data_b = make_province_table_b(data_b);
constexpr Table<PROVINCE_PART_ROWS_C> province_data_c = make_province_table_c();

static_assert(house_data.v[26][0] == 26 && house_data.v[26][1] == 27 && house_data.v[26][2] == 29 &&
              house_data.v[26][3] == 28);
static_assert(rotation_data.v[16 + 30][1] == 38 && rotation_data.v[16 + 30][2] == 34 &&
              rotation_data.v[16 + 30][3] == 42);
static_assert(rotation_data.v[144 + 42][1] == 54 && rotation_data.v[144 + 42][2] == 50 && rotation_data.v[144 + 42][3] == 46 &&
              rotation_data.v[144 + 90][3] == 91 && rotation_data.v[144 + 16][2] == 16);
static_assert(rotation_data.v[336][1] == 1 && rotation_data.v[338][1] == 5 && rotation_data.v[339][2] == 5);
static_assert(turned(3, 0) == 3 && turned(3, 3) == 8 && turned(3, 1) == 6 && turned(3, 4) == 4);

}  // namespace

const uint8_t (&house_part_table)[HOUSE_PART_ROWS][4] = house_data.v;
const uint8_t (&building_part_table_a)[PART_ROWS_A][4] = data_a.v;
const uint8_t (&building_part_table_b)[PART_ROWS_B][4] = data_b.v;
const uint8_t (&building_part_table_c)[PART_ROWS_C][4] = data_c.v;
const uint8_t (&building_part_table_d)[PART_ROWS_D][4] = data_d.v;
const uint8_t (&province_part_table_a)[PROVINCE_PART_ROWS_A][4] = province_data_a.v;
const uint8_t (&province_part_table_b)[PROVINCE_PART_ROWS_B][4] = province_data_b.v;
const uint8_t (&province_part_table_c)[PROVINCE_PART_ROWS_C][4] = province_data_c.v;
const uint8_t (&tile_rotation_table)[TILE_ROTATION_ROWS][4] = rotation_data.v;
