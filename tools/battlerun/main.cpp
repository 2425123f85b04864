// SPDX-License-Identifier: MIT
// battlerun: fights a sample battle headless from a seed, one tick a frame at zoom 1, and prints
// each side's state, the winner, the ticks and a digest of the battle.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "tools/battlerun/sample_battles.h"

namespace {

constexpr const char* USAGE =
    "usage: battlerun [--fixture raiders|horse-archers|elephants|large] [--seed N] [--ticks N] [--bench]\n"
    "  deploys two armies, starts the fighting and runs a tick a frame until the battle ends or\n"
    "  the ticks run out (100000 unless told); --bench also prints the ticks per second\n";

// A whole non-negative decimal that fits 32 bits, or -1.
int64_t parse_count(const char* text) {
  if (!text || !*text || std::strlen(text) > 10) return -1;
  int64_t v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return -1;
    v = v * 10 + (*p - '0');
  }
  return v <= INT32_MAX ? v : -1;
}

// Deploys the fixture and starts the fighting.
void begin(const sample_battles::Fixture& fixture, uint32_t seed) {
  sample_battles::set_up(fixture, seed);
  sample_battles::start_fighting();
}

// Runs frames until the battle ends or the cap; returns the ticks run.
int64_t run_ticks(int64_t cap) {
  int64_t ticks = 0;
  while (ticks < cap && battle_state < BattleState::FINISHED) {
    sample_battles::frame();
    ++ticks;
  }
  return ticks;
}

void print_side(const char* name, int32_t men, int32_t morale, int32_t formations) {
  std::printf("%s men %" PRId32 " morale %" PRId32 " formations %" PRId32 "\n", name, men, morale, formations);
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view name = "raiders";
  int64_t seed = 1, cap = 100000;  // every sample battle ends long before
  bool bench = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(USAGE, stdout);
      return 0;
    }
    if (arg == "--bench") {
      bench = true;
      continue;
    }
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!value) {
      std::fprintf(stderr, "battlerun: missing value after %s\n", argv[i]);
      return 2;
    }
    ++i;
    if (arg == "--fixture") {
      name = value;
      if (!sample_battles::find_fixture(name)) {
        std::fprintf(stderr, "battlerun: unknown fixture '%s' (raiders, horse-archers, elephants, large)\n", value);
        return 2;
      }
      continue;
    }
    const int64_t n = parse_count(value);
    if (n < 0) {
      std::fprintf(stderr, "battlerun: %s wants a whole number, not '%s'\n", argv[i - 1], value);
      return 2;
    }
    if (arg == "--seed") {
      seed = n;
    } else if (arg == "--ticks") {
      cap = n;
    } else {
      std::fprintf(stderr, "battlerun: unknown option %s\n%s", argv[i - 1], USAGE);
      return 2;
    }
  }

  const sample_battles::Fixture& fixture = *sample_battles::find_fixture(name);
  begin(fixture, uint32_t(seed));
  const int64_t ticks = run_ticks(cap);
  const bool finished = battle_state >= BattleState::FINISHED;
  std::printf("fixture %.*s seed %" PRId64 " size class %" PRId32 " figures %" PRId32 "\n", int(name.size()),
              name.data(), seed, battle_size_class, soldier_count);
  print_side("player", battle_player_men, battle_player_morale, battle_player_formations);
  print_side("enemy", battle_enemy_men, battle_enemy_morale, battle_enemy_formations);
  if (!finished) {
    std::printf("winner none\n");
  } else {
    std::printf("winner %s\n", battle_player_men > 0 && battle_player_morale > 0 ? "player" : "enemy");
  }
  std::printf("ticks %" PRId64 " %s\n", ticks, finished ? "finished" : "unfinished");
  std::printf("hash %016" PRIx64 "\n", sample_battles::digest());

  if (bench) {
    // Whole fights again and again for at least half a second of ticks.
    int64_t total = 0;
    double seconds = 0;
    while (seconds < 0.5 || total == 0) {
      begin(fixture, uint32_t(seed));
      const auto start = std::chrono::steady_clock::now();
      const int64_t n = run_ticks(cap);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      total += n;
      if (n == 0) break;
    }
    std::printf("bench %.0f ticks per second\n", seconds > 0 ? double(total) / seconds : 0.0);
  }
  return 0;
}
