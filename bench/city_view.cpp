// SPDX-License-Identifier: MIT
// A full city view frame on the synthetic sheets: an 80x80 city dense with buildings and roads and
// 200 walkers, drawn at each zoom from the centre of the map, in frames per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/data_loader.h"
#include "game/game_state.h"
#include "game/gfx/graphics.h"
#include "game/sim/city_map.h"
#include "game/sim/object_tables.h"
#include "game/sim/record_bytes.h"
#include "game/view/city_renderer.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"

namespace fs = std::filesystem;

namespace {

// The first index is the zoom, the second the position in use_zoom's slots array, so both lists
// must keep the same order or a sheet's bytes land in the wrong slot.
const char* const SHEET_NAMES[3][8] = {
    {"ltlmen1b", "cityfixt", "houses1", "build1a", "build1b", "build1c", "build1d", "citytop1"},
    {"ltlmen2b", "cityfix2", "houses2", "build2a", "build2b", "build2c", "build2d", "citytop2"},
    {"ltlmen3b", "cityfix3", "houses3", "build3a", "build3b", "build3c", "build3d", "citytop3"},
};

// Owns the sheet bytes that use_zoom hands to the global sprite sheets, so it has to outlive the
// drawing. An early return in the constructor leaves ready false, which the benchmark checks
// before it draws.
struct City {
  std::vector<uint8_t> sheets[3][8];
  bool ready = false;

  City() {
    reset_game_state();
    if (!graphics_init()) return;
    // mkdata sits next to this program's folder: build/bench/.. /tools/mkdata.
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path mkdata = self.parent_path().parent_path() / "tools" / "mkdata";
    std::string pattern = (fs::temp_directory_path() / "bench-city-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's in place, so from here on pattern is the
    // path to use.
    if (mkdtemp(pattern.data()) == nullptr) return;
    const std::string command = mkdata.string() + " " + pattern + " > /dev/null";
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "could not run %s\n", mkdata.c_str());
      return;
    }
    for (int z = 0; z < 3; ++z) {
      for (int s = 0; s < 8; ++s) {
        std::ifstream in(fs::path(pattern) / (std::string(SHEET_NAMES[z][s]) + ".pl8"), std::ios::binary);
        sheets[z][s].assign(std::istreambuf_iterator<char>(in), {});
      }
    }
    // The sheets are in memory by now, so the folder is no longer needed.
    fs::remove_all(pattern);
    build_city();
    ready = true;
  }

  // Blocks of 3x3 and 2x2 buildings and houses between a road grid every sixth cell; walkers
  // on the roads.
  static void build_city() {
    for (int32_t y = 0; y < CITY_SIZE; ++y) {
      for (int32_t x = 0; x < CITY_SIZE; ++x) {
        CityCell& c = city_cell(x, y);
        // Clearing the cell also empties walker1, which the walker loop below tests to choose a
        // place.
        c = CityCell{};
        if (x % 6 == 0 || y % 6 == 0) {
          c.code = 82;
          c.flags = CityFlag::ROAD;
          continue;
        }
        // Row and column 0 of each block were taken by the road branch, so neither value can be
        // -1.
        const int32_t bx = (x % 6) - 1, by = (y % 6) - 1;  // 0..4 inside the block
        c.flags = CityFlag::BUILDING;
        if (bx < 3 && by < 3) {  // a 3x3 building
          c.code = 174;
          c.draw = 4;
          // Each cell takes its own piece, row by row: 16 to 24 here, and 26 to 29 for the 2x2
          // house. With bx 2 and by 1 this gives 21.
          c.sprite = static_cast<uint8_t>(16 + by * 3 + bx);
        } else if (bx >= 3 && by < 2) {  // a 2x2 house
          c.code = 145;
          c.sprite = static_cast<uint8_t>(26 + by * 2 + (bx - 3));
        } else {  // single houses of several levels
          c.code = static_cast<uint8_t>(130 + (x + y) % 8);
          c.sprite = static_cast<uint8_t>((x * 3 + y) % 26);
        }
      }
    }
    // Slots start at 1 because 0 in a cell means no walker, and 200 still fits the cell's byte.
    for (int32_t slot = 1; slot <= 200; ++slot) {
      WalkerRecord& w = walkers[slot];
      w = WalkerRecord{};
      // Slot 12 gives 84, so x is 4 and y is 12. Slot 200 gives y 108, which the lookup below
      // wraps to 28.
      const int32_t x = (slot * 7) % 80, y = ((slot * 7) / 80) * 6 + 6;
      w.facing = static_cast<uint8_t>(slot & 7);
      w.sub_step = static_cast<uint8_t>(slot & 15);
      store_i16(w.draw_sprite, static_cast<int16_t>(slot % 190));
      CityCell& c = city_cell(x, y % 80);
      (c.walker1 == 0 ? c.walker1 : c.walker2) = static_cast<uint8_t>(slot);
    }
  }

  void use_zoom(int32_t zoom) {
    SpriteSheet* slots[8] = {&figure_sheet,     &ground_sheet,     &house_sheet,      &building_sheet_a,
                             &building_sheet_b, &building_sheet_c, &building_sheet_d, &top_sheet};
    for (int s = 0; s < 8; ++s) {
      // A reference, because the sheet is given this buffer's address and a local copy would be
      // freed at the end of the pass.
      auto& b = sheets[zoom][s];
      *slots[s] = SpriteSheet{b.data(), static_cast<int32_t>(b.size()), static_cast<int32_t>(b.size())};
    }
    set_map_view_geometry(zoom);
    build_view_table(0);
    scroll_x = 40 - view_columns / 2;
    // Clearing the low bit keeps the row even: with 50 view rows, 55 becomes 54.
    scroll_y = (80 - view_rows / 2) & ~1;
    clamp_scroll();
  }
};

// Built on the first call and shared by all zooms, so mkdata runs only once.
City& city() {
  static City c;
  return c;
}

void BM_CityViewFrame(benchmark::State& state) {
  City& c = city();
  if (!c.ready) {
    state.SkipWithError("no synthetic data");
    return;
  }
  c.use_zoom(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    // Set before every draw, so each timed frame asks for a full redraw whatever the last one left
    // in the flag.
    view_full_redraw = 1;
    draw_city_view();
    benchmark::DoNotOptimize(frame_buffer[240 * 640 + 240]);
  }
  state.counters["skipped_sprites"] = bad_sprite_count;  // 0: every sprite of the frame was drawn
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CityViewFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
