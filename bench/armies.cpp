// SPDX-License-Identifier: MIT
// The army pass on a busy province kept at 24 armies, half of them blocked and searching for
// routes: time per run_armies (mean and worst, by the wall clock and by the thread's processor
// time) and route searches per step; and the month of the dense city with that province on the
// march, whole plan.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "game/game_main.h"
#include "game/random.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/route_finder.h"
#include "tools/simrun/sample_city.h"

namespace {

sample_city::Dice dice{41};

constexpr int32_t WALL_ROW = 44;  // across the south with one gap, far east
constexpr int32_t GAP_X = 52;
constexpr int32_t GROUP = 6;      // armies of each of the four sorts

void wall(int32_t x, int32_t y) { sample_city::put_province(x, y, ProvinceCode::WALL_FIRST, ProvinceFlag::WALL, 0); }

// Walls a cell in on all eight sides.
void pen(int32_t x, int32_t y) {
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx)
      if (dx != 0 || dy != 0) wall(x + dx, y + dy);
}

// Outside the timing, the province kept busy: the walls rebuilt where sieges broke them; six
// legions walled in, sent for the city again and again (every search fails); six invaders just
// south of the long wall, whose searches must find the gap or who besiege it; six invaders
// marching on the city from the north edge and six legions (no men, so they pick no fights)
// marching to cells picked at random.
void top_up() {
  game_mode = 0;
  city_province_x = sample_city::province::CITY_X;
  city_province_y = sample_city::province::CITY_Y;
  for (int32_t x = 1; x < PROVINCE_SIZE - 1; ++x)
    if (x != GAP_X) wall(x, WALL_ROW);
  struct Slot {
    uint8_t kind, state;
    int32_t x, y;
  };
  for (int32_t i = 0; i < 4 * GROUP; ++i) {
    const int32_t group = i / GROUP, k = i % GROUP;
    const int32_t slot = i + 1;
    ArmyRecord& a = armies[slot];
    Slot want;
    switch (group) {
      case 0: want = {ArmyKind::LEGION, ArmyState::MARCH, 4 + 8 * k, 3}; break;
      case 1: want = {ArmyKind::ENEMY_ARMY, ArmyState::MARCH_ON_CITY, 6 + 8 * k, WALL_ROW + 2}; break;
      case 2: want = {ArmyKind::BARBARIANS, ArmyState::MARCH_ON_CITY, 5 + 9 * k, 0}; break;
      default: want = {ArmyKind::LEGION, ArmyState::MARCH, 8 + 8 * k, 36}; break;
    }
    if (group == 0) pen(want.x, want.y);
    const bool gone = a.slot_state == ArmySlot::FREE || a.state == ArmyState::REMOVE || a.kind != want.kind;
    const bool past = group == 1 && (a.state == ArmyState::BESIEGE || a.y < WALL_ROW);
    if (gone || past) {
      delete_army(slot);
      province_cell(want.x, want.y).army = 0;
      // create_army takes the lowest free slot: this one, as every lower slot is held.
      if (!create_army(want.kind, want.x, want.y, 0) || new_army != slot) continue;
      armies[slot].state = want.state;
      store_i32(armies[slot].total_troops, want.kind == ArmyKind::LEGION ? 0 : 500);
      armies[slot].legion = int8_t(k);
    }
    if (want.kind != ArmyKind::LEGION || a.state == ArmyState::STEP_ROUND) continue;
    if (group == 0) {
      a.dest_x = uint8_t(city_province_x);
      a.dest_y = uint8_t(city_province_y);
    } else if (a.state != ArmyState::MARCH) {
      a.dest_x = uint8_t(2 + dice.below(PROVINCE_SIZE - 4));
      a.dest_y = uint8_t(30 + dice.below(12));
    }
    a.state = ArmyState::MARCH;
    a.holds_position = 0;
    a.travelling = 1;
  }
}

void build_marching_province() {
  sample_city::build_dense_province_city(7);
  ask_attack_village = sample_city::refuse_village_attack;  // a town taken becomes a village
  clear_all_armies();
  top_up();
}

// The engine thread's own processor time, in microseconds: a shared machine's preemptions, which
// the wall clock's worst step mostly shows, are left out.
double thread_cpu_us() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

void BM_RunArmies(benchmark::State& state) {
  build_marching_province();
  for (int32_t i = 0; i < PLAN_STEPS; ++i) {
    if ((i & 15) == 0) top_up();
    sample_city::step();
  }
  double total = 0, worst = 0, total_cpu = 0, worst_cpu = 0;
  int64_t steps = 0, armies_seen = 0, slow_steps = 0;
  const int32_t searches_before = route_search_count;
  for (auto _ : state) {
    state.PauseTiming();
    if ((steps & 15) == 0) top_up();
    advance_anim_counters();
    random_step();
    city_tick();
    run_walkers();
    state.ResumeTiming();
    const double cpu_start = thread_cpu_us();
    const auto start = std::chrono::steady_clock::now();
    run_armies();
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    const double cpu_us = thread_cpu_us() - cpu_start;
    total += us;
    worst = std::max(worst, us);
    total_cpu += cpu_us;
    worst_cpu = std::max(worst_cpu, cpu_us);
    if (cpu_us > 1000) ++slow_steps;
    armies_seen += army_count;
    ++steps;
  }
  const double n = double(std::max<int64_t>(steps, 1));
  state.counters["mean_us"] = total / n;
  state.counters["worst_us"] = worst;
  state.counters["cpu_mean_us"] = total_cpu / n;
  state.counters["cpu_worst_us"] = worst_cpu;
  state.counters["cpu_steps_over_1ms"] = double(slow_steps);
  state.counters["armies"] = double(armies_seen) / n;
  state.counters["searches/step"] = double(route_search_count - searches_before) / n;
}
BENCHMARK(BM_RunArmies)->Iterations(20000);

// The dense city's whole monthly plan with the province on the march (topped up between months).
void BM_DenseCityMonthWithArmies(benchmark::State& state) {
  build_marching_province();
  for (auto _ : state) {
    state.PauseTiming();
    top_up();
    state.ResumeTiming();
    for (int32_t i = 0; i < PLAN_STEPS; ++i) sample_city::step();
  }
  state.counters["months/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DenseCityMonthWithArmies)->Unit(benchmark::kMillisecond);

}  // namespace
