// SPDX-License-Identifier: MIT
// Battle ticks of battlerun's largest sample battle (about 180 figures at 80 men each): time per
// frame's bookkeeping and tick, mean and worst, over whole fights and over their crowded first
// 3000 ticks, with the figures on the field.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "tools/battlerun/sample_battles.h"

namespace {

const sample_battles::Fixture& largest() { return *sample_battles::find_fixture("large"); }

// Frames until the battle ends, or until ticks_per_fight when it is not 0; then a new fight.
void run(benchmark::State& state, int64_t ticks_per_fight) {
  uint32_t seed = 1;
  sample_battles::set_up(largest(), seed);
  sample_battles::start_fighting();
  double total = 0, worst = 0;
  int64_t ticks = 0, in_fight = 0, figures = 0;
  for (auto _ : state) {
    if (battle_state >= BattleState::FINISHED || (ticks_per_fight != 0 && in_fight >= ticks_per_fight)) {
      state.PauseTiming();
      sample_battles::set_up(largest(), ++seed);
      sample_battles::start_fighting();
      in_fight = 0;
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    sample_battles::frame();
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    total += us;
    worst = std::max(worst, us);
    figures += soldier_count;
    ++ticks;
    ++in_fight;
  }
  const double n = double(std::max<int64_t>(ticks, 1));
  state.counters["mean_us"] = total / n;
  state.counters["worst_us"] = worst;
  state.counters["ticks/s"] = total > 0 ? n / (total / 1e6) : 0;
  state.counters["figures"] = double(figures) / n;
}

void BM_LargeBattleWholeFights(benchmark::State& state) { run(state, 0); }
BENCHMARK(BM_LargeBattleWholeFights)->Iterations(60000);

void BM_LargeBattleCrowded(benchmark::State& state) { run(state, 3000); }
BENCHMARK(BM_LargeBattleCrowded)->Iterations(30000);

}  // namespace
