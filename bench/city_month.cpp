// SPDX-License-Identifier: MIT
// Simulated months per second of a dense 80x80 city with the whole monthly plan (census, fires
// and riots, month end and year end included), alone and as the capital of a busy province, the
// time of single plan steps, and the census on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/fires_and_riots.h"
#include "game/sim/legions.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/province_growth.h"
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

// The same city as the capital of a busy province, so the empire, site growth and legion
// passes run with the fires and riots.
void BM_DenseProvinceCityMonth(benchmark::State& state) {
  sample_city::build_dense_province_city(7);
  for (auto _ : state) {
    for (int32_t i = 0; i < PLAN_STEPS; ++i) sample_city::step();
  }
  state.counters["months/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DenseProvinceCityMonth)->Unit(benchmark::kMillisecond);

// Each iteration times every step of one month. mean_us is the mean step; worst_us the plan step
// that is slowest on average (worst_step says which), so a preempted step does not stand for it;
// worst_single_us the slowest single call seen.
void BM_CityTickStep(benchmark::State& state) {
  sample_city::build_dense_city(7);
  std::array<double, PLAN_STEPS> per_step{};
  double total = 0, single = 0;
  int64_t months = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < PLAN_STEPS; ++i) {
      const int32_t which = plan_step;
      const auto start = std::chrono::steady_clock::now();
      sample_city::step();
      const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      per_step[which] += us;
      total += us;
      single = std::max(single, us);
    }
    ++months;
  }
  const auto worst = std::max_element(per_step.begin(), per_step.end());
  const double n = double(std::max<int64_t>(months, 1));
  state.counters["mean_us"] = total / (n * PLAN_STEPS);
  state.counters["worst_us"] = *worst / n;
  state.counters["worst_step"] = double(worst - per_step.begin());
  state.counters["worst_single_us"] = single;
}
BENCHMARK(BM_CityTickStep)->Unit(benchmark::kMillisecond);

// The month's survey in its eight bands and the monthly publishing, on a city a year old.
void BM_DenseCityCensus(benchmark::State& state) {
  sample_city::build_dense_city(7);
  for (int32_t i = 0; i < 12 * PLAN_STEPS; ++i) sample_city::step();
  for (auto _ : state) {
    for (int32_t band = 0; band < 8; ++band) {
      plan_row = band * 10;
      survey_city_rows(10);
    }
    publish_census(1);
  }
}
BENCHMARK(BM_DenseCityCensus)->Unit(benchmark::kMicrosecond);

// The fire, province and legion passes alone on the province city a year old: the four fire
// and riot bands, the province's three growth bands, the tally of its warehouses and the
// legions' month.
void BM_FireProvinceAndLegionPasses(benchmark::State& state) {
  sample_city::build_dense_province_city(7);
  for (int32_t i = 0; i < 12 * PLAN_STEPS; ++i) sample_city::step();
  for (auto _ : state) {
    for (int32_t band = 0; band < 4; ++band) {
      plan_row = band * 20;
      update_fires_and_riots(20);
    }
    for (int32_t band = 0; band < 3; ++band) {
      plan_row = band * 20;
      evolve_province_rows(20);
    }
    tally_province_goods();
    update_legion_manpower();
  }
}
BENCHMARK(BM_FireProvinceAndLegionPasses)->Unit(benchmark::kMicrosecond);

}  // namespace
