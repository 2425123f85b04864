// SPDX-License-Identifier: MIT
// Loading the synthetic view sheets and painting the fixture city.
#include "tests/view_render/city_fixture.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/data_loader.h"
#include "game/gfx/font.h"
#include "game/sim/city_map.h"
#include "game/sim/map_flags.h"
#include "game/sim/object_tables.h"
#include "game/sim/record_bytes.h"
#include "game/view/city_renderer.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"

namespace fs = std::filesystem;

namespace {

// Generates sprite sheets once per program with an external tool, keeps their bytes in memory, and
// points the renderer's global sheet slots at them one zoom at a time. Loading must succeed before
// a test body runs, because the zoom switches only make views into the loaded bytes. Painting
// writes straight into the global city map and walker table, and is independent of the zoom.
// Drawing then selects sheets, builds the view table, centres the window and renders, in that
// order.
constexpr int32_t SLOTS = 8;
// Indexed by zoom, then view slot; the column order must match the slot arrays in use_zoom.
const char* const SHEET_NAMES[3][SLOTS] = {
    {"ltlmen1b", "cityfixt", "houses1", "build1a", "build1b", "build1c", "build1d", "citytop1"},
    {"ltlmen2b", "cityfix2", "houses2", "build2a", "build2b", "build2c", "build2d", "citytop2"},
    {"ltlmen3b", "cityfix3", "houses3", "build3a", "build3b", "build3c", "build3d", "citytop3"},
};

// These vectors own the bytes behind the sheet slots, so they must not be resized once a view is
// taken.
std::vector<uint8_t> sheets[3][SLOTS];
std::vector<uint8_t> province_sheets[3][SLOTS];
std::vector<uint8_t> overlay_sheets[3];
std::vector<uint8_t> mouse_sheet;
std::vector<uint8_t> font_sheet;
bool loaded = false;

// A file that cannot be opened gives an empty vector, which the size checks after loading turn
// into a failure.
std::vector<uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The result owns nothing. A test may shorten the view's size without touching the stored bytes,
// and the next use_zoom restores it.
SpriteSheet view_of(std::vector<uint8_t>& bytes) {
  return SpriteSheet{bytes.data(), static_cast<int32_t>(bytes.size()), static_cast<int32_t>(bytes.size())};
}

}  // namespace

void CityViewTest::SetUpTestSuite() {
  if (loaded) return;
  std::string pattern = (fs::temp_directory_path() / "view-render-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const std::string command = std::string(PELLAX_BUILD_DIR "/tools/mkdata ") + dir.string() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (int32_t z = 0; z < 3; ++z) {
    for (int32_t s = 0; s < SLOTS; ++s) {
      sheets[z][s] = read_file(dir / (std::string(SHEET_NAMES[z][s]) + ".pl8"));
      ASSERT_GT(sheets[z][s].size(), 8u) << SHEET_NAMES[z][s];
    }
    for (int32_t s = 0; s < SLOTS; ++s) {
      // Rows 3 to 5 of the table serve the province at zooms 0 to 2. A size of 0 leaves the slot's
      // vector empty, which use_province_zoom relies on.
      const GraphicsFileEntry& entry = view_sheet_table[3 + z][s];
      if (entry.size == 0) continue;
      province_sheets[z][s] = read_file(dir / entry.name);
      ASSERT_GT(province_sheets[z][s].size(), 8u) << entry.name;
      if (province_sheets[z][s].size() > entry.size) province_sheets[z][s].resize(entry.size);
    }
    overlay_sheets[z] = read_file(dir / ("overlay" + std::to_string(z + 1) + ".pl8"));
    ASSERT_GT(overlay_sheets[z].size(), 8u);
  }
  mouse_sheet = read_file(dir / "mouse.pl8");
  font_sheet = read_file(dir / "font_q7.pl8");
  fs::remove_all(dir);
  // Set last: a failed assertion returns earlier, leaving this false so that SetUp fails the test.
  loaded = true;
}

void CityViewTest::SetUp() {
  FrameTest::SetUp();
  ASSERT_TRUE(loaded);
}

void CityViewTest::use_zoom(int32_t zoom) {
  SpriteSheet* slots[SLOTS] = {&figure_sheet,     &ground_sheet,     &house_sheet,      &building_sheet_a,
                               &building_sheet_b, &building_sheet_c, &building_sheet_d, &top_sheet};
  for (int32_t s = 0; s < SLOTS; ++s) *slots[s] = view_of(sheets[zoom][s]);
  cursor_sheet = view_of(mouse_sheet);
  main_font = view_of(font_sheet);
  set_map_view_geometry(zoom);
}

void CityViewTest::use_province_zoom(int32_t zoom) {
  SpriteSheet* slots[SLOTS] = {&figure_sheet,     &ground_sheet,     &house_sheet,      &building_sheet_a,
                               &building_sheet_b, &building_sheet_c, &building_sheet_d, &top_sheet};
  // An empty vector becomes a blank sheet, so no sheet from an earlier zoom stays in the slot.
  for (int32_t s = 0; s < SLOTS; ++s) *slots[s] = province_sheets[zoom][s].empty() ? SpriteSheet{} : view_of(province_sheets[zoom][s]);
  cursor_sheet = view_of(mouse_sheet);
  main_font = view_of(font_sheet);
  set_map_view_geometry(zoom);
}

// Call this after use_zoom, which would put the figure sheet back into the slot.
void CityViewTest::use_overlay_sheet(int32_t zoom) { figure_sheet = view_of(overlay_sheets[zoom]); }

namespace {

// Writes only these five fields; state, good, scratch and the walker slots keep their values and
// are set separately.
void put(int32_t x, int32_t y, uint8_t code, uint8_t flags, uint8_t draw = 0, uint8_t sprite = 0, uint8_t part = 0) {
  CityCell& c = city_cell(x, y);
  c.code = code;
  c.flags = flags;
  c.draw = draw;
  c.sprite = sprite;
  c.part = part;
}

// An n x n building anchored at (x, y): part index row by row, sprite byte base + rank.
void building(int32_t x, int32_t y, int32_t n, uint8_t code, uint8_t bank, uint8_t base) {
  for (int32_t b = 0; b < n; ++b) {
    for (int32_t a = 0; a < n; ++a) {
      // Rank counts the footprint cells that come earlier by a + b, then by a. For n = 2, cell (a
      // 1, b 0) has rank 2 but part 1, and (a 0, b 1) has rank 1 but part 2.
      int32_t rank = 0;
      for (int32_t bb = 0; bb < n; ++bb) {
        for (int32_t aa = 0; aa < n; ++aa) rank += (aa + bb < a + b || (aa + bb == a + b && aa < a)) ? 1 : 0;
      }
      put(x + a, y + b, code, CityFlag::BUILDING, bank, static_cast<uint8_t>(base + rank),
          static_cast<uint8_t>(b * n + a));
    }
  }
}

void walker(int32_t slot, int32_t x, int32_t y, uint8_t facing, uint8_t step, int16_t sprite) {
  WalkerRecord& w = walkers[slot];
  w.facing = facing;
  w.sub_step = step;
  store_i16(w.draw_sprite, sprite);
  // Zero means a free place, so slot 0 cannot be shown. Walkers 3 and 4 on (41, 40) fill walker1
  // and walker2 in turn.
  CityCell& c = city_cell(x, y);
  (c.walker1 == 0 ? c.walker1 : c.walker2) = static_cast<uint8_t>(slot);
}

}  // namespace

void CityViewTest::build_fixture_city() {
  for (int32_t y = 0; y < CITY_SIZE; ++y) {
    // Codes run from 8 to 23; (40, 40) gives 400 % 16 = 0, so code 8.
    for (int32_t x = 0; x < CITY_SIZE; ++x) put(x, y, static_cast<uint8_t>(8 + (x * 7 + y * 3) % 16), 0);
  }
  // A road along row 40 and column 38, crossing a river on column 43 by a bridge.
  for (int32_t x = 34; x <= 46; ++x) put(x, 40, 82, CityFlag::ROAD);
  for (int32_t y = 34; y <= 46; ++y) put(38, y, 83, CityFlag::ROAD);
  put(38, 40, 84, CityFlag::ROAD);
  for (int32_t y = 33; y <= 47; ++y) put(43, y, 30, CityFlag::RIVER);
  // Must follow both the road and river loops, since put replaces the whole flag byte and the
  // bridge needs both flags.
  put(43, 40, 78, CityFlag::RIVER | CityFlag::ROAD);
  // Houses of several levels north of the road, a 2x2 house beside them.
  put(39, 39, 130, CityFlag::BUILDING, 0, 1);
  put(40, 39, 133, CityFlag::BUILDING, 0, 5);
  put(41, 39, 136, CityFlag::BUILDING, 0, 9);
  building(39, 37, 2, 145, 0, 26);
  // A 2x2 and a 3x3 building south of the road.
  building(39, 41, 2, 170, 4, 0);
  // Covers columns 40 to 42 and rows 43 to 45, just west of the river, with sprites 16 to 24.
  building(40, 43, 3, 174, 4, 16);
  // A burning ruin and a business with its sign.
  put(37, 41, 0, 0, DRAW_BURNING, 0);
  city_cell(37, 41).state = 3;
  put(36, 39, 250, CityFlag::BUILDING, 8 | DRAW_BURNING, 20);
  city_cell(36, 39).good = 3;
  // Walkers on the roads, one between cells, two sharing a cell.
  walker(1, 36, 40, 2, 0, 10);
  walker(2, 38, 37, 4, 6, 42);
  walker(3, 41, 40, 6, 12, 77);
  walker(4, 41, 40, 0, 3, 120);
  // A city flag on the crossing.
  flags_shown = 1;
  city_cell(38, 42).scratch = MARK_CITY_FLAG;
}

void CityViewTest::draw_fixture(int32_t zoom, int32_t orientation) {
  use_zoom(zoom);
  build_view_table(orientation);
  scroll_x = 40 - view_columns / 2;
  // Clearing the lowest bit keeps the first row even, so 67 becomes 66.
  scroll_y = (80 - view_rows / 2) & ~1;
  clamp_scroll();
  view_full_redraw = 1;
  draw_city_view();
}
