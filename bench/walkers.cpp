// SPDX-License-Identifier: MIT
// The walker pass in a dense walled city kept at 200 walkers with fires and attackers: time per
// run_walkers (mean and worst) and route searches per step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "game/random.h"
#include "game/sim/city_map.h"
#include "game/sim/land_value.h"
#include "game/sim/map_codes.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/route_finder.h"
#include "game/sim/walkers.h"
#include "tools/simrun/sample_city.h"

namespace {

// Prepares a walled city, then runs it step by step and times the walker pass alone. The map, the
// walkers and the fire counts are global state that top_up, the city tick and run_walkers all
// change, so each step starts from what the last one left. The dice have a constant seed and are
// never reseeded here, so top_up draws from one continuing sequence.
sample_city::Dice dice{99};

// A wall round the city, a ring inside the map edge, with gateways where the streets cross it.
void build_walled_city() {
  sample_city::build_dense_city(7);
  for (int32_t i = 2; i < CITY_SIZE - 1; ++i) {
    // Some corners come up twice. A gateway keeps its ROAD flag and a wall has none, so the second
    // visit gives the same result.
    for (auto [x, y] : {std::pair{i, 1}, std::pair{i, CITY_SIZE - 2}, std::pair{2, i}, std::pair{CITY_SIZE - 2, i}}) {
      CityCell& c = city_cell(x, y);
      if (c.flags & CityFlag::ROAD) {
        c.code = CityCode::GATEWAY;
        c.flags = CityFlag::ROAD | CityFlag::TOWER;
      } else {
        c = {};
        c.code = CityCode::WALL_FIRST;
        c.flags = CityFlag::WALL;
      }
    }
  }
}

// Outside the timing: fresh fires, and attackers and praefects until 200 walkers are about.
void top_up() {
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t x = 3 + dice.below(CITY_SIZE - 6), y = 3 + dice.below(CITY_SIZE - 6);
    CityCell& c = city_cell(x, y);
    // Fires start only on houses or on cells without flags; these two tests pass over other
    // buildings, roads and walls.
    if (c.flags & CityFlag::BUILDING && !is_house_code(c.code)) continue;
    if (c.flags & ~CityFlag::BUILDING) continue;
    c.code = CityCode::RUBBLE_FIRST;
    c.flags = 0;
    c.draw |= DRAW_BURNING;
    c.timer = 10;
    // The sector's fire count has to rise together with the burning cell.
    ++fire_sectors[fire_sector_index(x, y)];
  }
  int32_t live = 0;
  for (const WalkerRecord& w : walkers) live += w.in_use;
  // Creating a walker can fail, so the number of tries is bounded and the total may stay below
  // 200.
  for (int32_t tries = 0; live < 200 && tries < 400; ++tries) {
    const bool attacker = dice.below(3) != 0;
    const int32_t x = attacker ? dice.below(CITY_SIZE) : 3 + dice.below(CITY_SIZE - 6);
    // Attackers start on the top or bottom edge, outside the wall; praefects start inside it.
    const int32_t y = attacker ? (dice.below(2) ? 0 : CITY_SIZE - 1) : 3 + dice.below(CITY_SIZE - 6);
    if (!create_walker(attacker ? WalkerKind::ATTACKER : WalkerKind::PRAEFECT, x, y, 0)) continue;
    WalkerRecord& w = walkers[new_walker];
    w.state = WalkerState::WAIT;
    w.wait = 1;
    w.queued_state = attacker ? WalkerState::SEEK_DESIRABLE : WalkerState::FIGHT_FIRE;
    w.dest_x = int8_t(desirable_cell_x);
    w.dest_y = int8_t(desirable_cell_y);
    ++live;
  }
}

void BM_RunWalkers(benchmark::State& state) {
  build_walled_city();
  // Two full plan cycles run before anything is measured.
  for (int32_t i = 0; i < 2 * PLAN_STEPS; ++i) sample_city::step();
  double total = 0, worst = 0;
  int64_t steps = 0, walkers_seen = 0;
  const int32_t searches_before = route_search_count;
  for (auto _ : state) {
    state.PauseTiming();
    // Walkers and fires are renewed on every sixteenth step, starting with the first: 1,250 times
    // in 20,000 steps.
    if ((steps & 15) == 0) top_up();
    advance_anim_counters();
    random_step();
    city_tick();
    state.ResumeTiming();
    // A separate clock reading per call is needed for the worst case, which the benchmark's
    // accumulated time cannot show.
    const auto start = std::chrono::steady_clock::now();
    run_walkers();
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    total += us;
    worst = std::max(worst, us);
    walkers_seen += walker_count;
    ++steps;
  }
  const double n = double(std::max<int64_t>(steps, 1));
  state.counters["mean_us"] = total / n;
  state.counters["worst_us"] = worst;
  state.counters["walkers"] = double(walkers_seen) / n;
  state.counters["searches/step"] = double(route_search_count - searches_before) / n;
}
BENCHMARK(BM_RunWalkers)->Iterations(20000);

}  // namespace
