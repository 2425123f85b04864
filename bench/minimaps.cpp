// SPDX-License-Identifier: MIT
// The city minimap and the map-report colours of a dense 80x80 city on the synthetic minimap sheet:
// both are redrawn after a scroll or a placement, so each should cost a small part of a frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/gfx/graphics.h"
#include "game/gfx/sprite_sheet.h"
#include "game/sim/service_coverage.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/minimaps.h"
#include "game/view/overlays.h"
#include "tools/simrun/sample_city.h"

namespace fs = std::filesystem;

namespace {

struct Sheets {
  std::vector<uint8_t> landfill, misc;
  bool ready = false;

  Sheets() {
    // mkdata sits next to this program's folder: build/bench/.. /tools/mkdata.
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path mkdata = self.parent_path().parent_path() / "tools" / "mkdata";
    std::string pattern = (fs::temp_directory_path() / "bench-minimaps-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    const std::string command = mkdata.string() + " " + pattern + " > /dev/null";
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "could not run %s\n", mkdata.c_str());
      fs::remove_all(pattern);
      return;
    }
    landfill = read(fs::path(pattern) / "landfill.pl8");
    misc = read(fs::path(pattern) / "misc.pl8");
    fs::remove_all(pattern);
    ready = !landfill.empty() && !misc.empty();
  }

  static std::vector<uint8_t> read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
};

// The dense city with its coverage bytes filled in, the sheets in place and the frame obtained.
bool set_up_city(benchmark::State& state) {
  static Sheets sheets;
  if (!sheets.ready) {
    state.SkipWithError("no synthetic data");
    return false;
  }
  sample_city::build_dense_city(7);
  if (!graphics_init()) {
    state.SkipWithError("no frame buffer");
    return false;
  }
  recompute_city_maps();
  landfill_sheet = SpriteSheet{sheets.landfill.data(), int32_t(sheets.landfill.size()), int32_t(sheets.landfill.size())};
  misc_sheet = SpriteSheet{sheets.misc.data(), int32_t(sheets.misc.size()), int32_t(sheets.misc.size())};
  return true;
}

// Arg: the report shown (0 the plain map, 1 land value).
void BM_DrawCityMinimap(benchmark::State& state) {
  if (!set_up_city(state)) return;
  overlay_report = uint8_t(state.range(0));
  compute_overlay(0);
  for (auto _ : state) {
    draw_city_minimap(minimap_x, minimap_y);
    benchmark::DoNotOptimize(frame_buffer[(minimap_y + 80) * 640 + minimap_x + 80]);
  }
  graphics_shutdown();
}
BENCHMARK(BM_DrawCityMinimap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arg: the report coloured.
void BM_ComputeOverlay(benchmark::State& state) {
  if (!set_up_city(state)) return;
  overlay_report = uint8_t(state.range(0));
  for (auto _ : state) {
    compute_overlay(0);
    benchmark::DoNotOptimize(overlay_map[3280]);
  }
  graphics_shutdown();
}
BENCHMARK(BM_ComputeOverlay)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

}  // namespace
