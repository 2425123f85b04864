// SPDX-License-Identifier: MIT
// Simulated months per second of a dense 80x80 city, and the time of single plan steps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "game/sim/monthly_plan.h"
#include "tools/simrun/sample_city.h"

namespace {

void BM_DenseCityMonth(benchmark::State& state) {
  sample_city::build_dense_city(7);
  for (auto _ : state) {
    for (int32_t i = 0; i < PLAN_STEPS; ++i) sample_city::step();
  }
  state.counters["months/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DenseCityMonth)->Unit(benchmark::kMillisecond);

// Each iteration times every step of one month; the counters give the mean and the worst step.
void BM_CityTickStep(benchmark::State& state) {
  sample_city::build_dense_city(7);
  double worst = 0, total = 0;
  int64_t steps = 0;
  int32_t worst_step = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < PLAN_STEPS; ++i) {
      const int32_t which = plan_step;
      const auto start = std::chrono::steady_clock::now();
      sample_city::step();
      const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      total += us;
      ++steps;
      if (us > worst) worst = us, worst_step = which;
    }
  }
  state.counters["mean_us"] = total / double(std::max<int64_t>(steps, 1));
  state.counters["worst_us"] = worst;
  state.counters["worst_step"] = worst_step;
}
BENCHMARK(BM_CityTickStep)->Unit(benchmark::kMillisecond);

}  // namespace
