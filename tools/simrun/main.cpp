// SPDX-License-Identifier: MIT
// simrun: runs the city simulation headless from a seed and prints a digest of the state each month.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "game/call_log.h"
#include "game/history_file.h"
#include "game/game_main.h"
#include "game/random.h"
#include "game/services.h"
#include "game/screens/message_ring.h"
#include "game/battle/invasions.h"
#include "game/sim/army_reach.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/city_map.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/land_value.h"
#include "game/sim/legions.h"
#include "game/sim/map_codes.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/ratings.h"
#include "host/asset_view.h"
#include "host/save_state.h"
#include "tools/simrun/sample_city.h"

namespace {

// Parses the options, builds or loads a city, then advances it step by step, printing a line for
// the starting state, after each step that leaves plan_step at 0, and at the step that leaves
// game_mode nonzero. The state lives in the game's globals, which the printing functions read
// directly. After each step note_messages moves the waiting message kinds into the string posted,
// and print_month prints and clears it, so draining has to come before printing. The digest at the
// end of a line lets two runs be compared month by month.
constexpr const char* USAGE =
    "usage: simrun [--city town|dense|debt|province | --load FILE] [--seed N] [--months N | --steps N]\n"
    "              [--save FILE]\n"
    "  runs the city's monthly plan headless and prints one digest line per month;\n"
    "  debt is the town at -5000 denarii, province the town with a province round it and\n"
    "  its armies on the march (a legion meeting a village does not attack it);\n"
    "  a run stops when the province ends (mode 1..3) or a battle is due (mode 4);\n"
    "  --load starts from a saved game instead of a city, --save saves the game after the run;\n"
    "  the saved game's folder is the user folder (its history file is made when missing)\n";

constexpr int32_t DEBT = -5000;

// The message kinds posted since the last month line.
std::string posted;

// Takes every waiting message out of the ring after a step, in the order the window would
// show them, as the frames between two steps would.
void note_messages() {
  // Starts at the read index and wraps round, so older messages come first: with 8 slots and a
  // read index of 6 the order would be 6, 7, 0 and on to 5. The mask works as a modulus only while
  // MESSAGE_SLOTS is a power of two.
  for (int32_t i = 0; i < MESSAGE_SLOTS; ++i) {
    MessageSlot& slot = message_ring[(message_read_index + i) & (MESSAGE_SLOTS - 1)];
    if (slot.kind == 0) continue;
    if (!posted.empty()) posted += ',';
    posted += std::to_string(slot.kind);
    slot = MessageSlot{};
  }
  // Shown and gone: the ring is left as a load leaves it, so a loaded run goes on alike.
  message_read_index = message_write_index = 0;
  message_pending = 0;
  reset_call_log();
  message_pending = 0;  // the driver shows every message at once
}

// FNV-1a: each byte is xored in before the multiply, and the product wraps at 64 bits by design.
// The running hash is a parameter, so calls can be chained; with n of 0 it comes back unchanged.
uint64_t fnv(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

// The hash of the state as a saved game holds it.
uint64_t state_digest() {
  // Allocated once and reused by later calls. Only the n bytes just serialized are hashed, so
  // leftovers beyond them cannot change the digest.
  static std::vector<uint8_t> bytes(SAVE_STATE_BYTES);
  const int32_t n = savestate_serialize(bytes.data(), save_registry, SAVE_REGISTRY_ENTRIES, battle_soldiers, missiles);
  return fnv(0xcbf29ce484222325ull, bytes.data(), static_cast<size_t>(n));
}

// The saved game's folder becomes the user folder and the name inside it is returned; the
// history file a save carries is made empty when the folder has none. Null on failure.
const char* use_folder_of(const std::string& path, std::string& name) {
  // "saves/a.sav" splits into "saves" and "a.sav", a bare "a.sav" uses ".", and "/a.sav" keeps its
  // one slash as the folder. A path ending in a slash leaves no name and is refused.
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || !host_set_user_dir(folder.c_str())) return nullptr;
  // One byte more than a history file holds, so that a longer file does not pass for one of the
  // right size. Any count other than HISTORY_FILE_BYTES leads to an empty file being written.
  uint8_t probe[HISTORY_FILE_BYTES + 1];
  if (svc_read_user_file(HISTORY_FILE_NAME, probe, sizeof probe, 0) != HISTORY_FILE_BYTES) {
    static const uint8_t empty[HISTORY_FILE_BYTES] = {};
    if (svc_write_user_file(HISTORY_FILE_NAME, empty, HISTORY_FILE_BYTES) != HISTORY_FILE_BYTES) return nullptr;
  }
  // Points into the caller's string, so it is good only while name lives unchanged.
  return name.c_str();
}

// The level of the first anchor of each kind of site: the city, the town site, the exit, a
// work camp, the farm and the mine; '-' for a kind the province lacks.
std::string site_levels() {
  struct Kind {
    uint8_t first, last;
    int32_t (*level)(const ProvinceCell&);
  };
  // The table's order is the order of the printed fields. The first four kinds carry their level
  // in the sprite, the farm and mine in the code itself: a work camp with sprite 60 is level 0, a
  // farm with code 222 level 2.
  static constexpr Kind KINDS[] = {
      {ProvinceCode::CITY, ProvinceCode::CITY, [](const ProvinceCell& c) { return c.sprite / 4; }},
      {ProvinceCode::TOWN_SITE, ProvinceCode::TOWN_SITE, [](const ProvinceCell& c) { return c.sprite - 50; }},
      {ProvinceCode::LAND_EXIT_FIRST, ProvinceCode::LAND_EXIT_LAST, [](const ProvinceCell& c) { return c.sprite - 80; }},
      {ProvinceCode::WORK_CAMP, ProvinceCode::WORK_CAMP, [](const ProvinceCell& c) { return c.sprite - 60; }},
      {ProvinceCode::FARM_FIRST, ProvinceCode::FARM_LAST, [](const ProvinceCell& c) { return c.code - 220; }},
      {ProvinceCode::MINE_FIRST, ProvinceCode::MINE_LAST, [](const ProvinceCell& c) { return c.code - 224; }},
  };
  std::string text;
  for (const Kind& k : KINDS) {
    if (!text.empty()) text += '/';
    const ProvinceCell* found = nullptr;
    // The low two bits of army number the parts of a 2x2 site, so asking for 0 finds its upper
    // left cell. Single-cell sites are painted with 0 there and pass too.
    for (const ProvinceCell& c : province_map)
      if (c.code >= k.first && c.code <= k.last && (c.army & 3) == 0) {
        found = &c;
        break;
      }
    text += found ? std::to_string(k.level(*found)) : "-";
  }
  return text;
}

// The armies in use by state, "state:count" in state order, '-' for none.
std::string armies_by_state() {
  // Counting before listing gives ascending states whatever the order of the records: armies in
  // states 7, 1 and 7 print as "1:1,7:2".
  int32_t counts[256] = {};
  for (const ArmyRecord& a : armies)
    if (a.slot_state != ArmySlot::FREE) ++counts[a.state];
  std::string text;
  for (int32_t state = 0; state < 256; ++state) {
    if (counts[state] == 0) continue;
    if (!text.empty()) text += ',';
    text += std::to_string(state) + ":" + std::to_string(counts[state]);
  }
  return text.empty() ? "-" : text;
}

void print_month() {
  int32_t houses = 0, levels = 0, water = 0, forum = 0, security = 0, market = 0, people = 0, output = 0;
  int32_t burning = 0;
  for (const WalkerRecord& w : walkers) people += w.in_use;
  // Forum, security, market and water count cells, while houses and output count buildings, taking
  // only part 0 so that a building of several cells is not counted more than once.
  for (const CityCell& c : city_map) {
    forum += (c.access & 0x0c) ? 1 : 0;
    security += (c.access & 0x30) ? 1 : 0;
    market += (c.access & 0xc0) ? 1 : 0;
    if (is_house_code(c.code) && c.part == 0) {
      ++houses;
      // A house's level is its distance from HOUSE_FIRST, so a town of nothing but first-level
      // houses prints levels 0.
      levels += c.code - CityCode::HOUSE_FIRST;
    }
    water += c.amenities & AmenityBit::WATER_SUPPLY ? 1 : 0;
    // Bits 4 to 6 of state hold a number from 0 to 7: a state of 0x35 adds 3.
    if (c.code == CityCode::BUSINESS && c.part == 0) output += (c.state >> 4) & 7;
    // The burning bit counts only on codes up to RUBBLE_LAST; on higher codes it is ignored.
    burning += c.code <= CityCode::RUBBLE_LAST && (c.draw & DRAW_BURNING) ? 1 : 0;
  }
  int32_t stored = 0;
  for (const ProvinceCell& c : province_map) stored += c.code == ProvinceCode::WAREHOUSE ? c.army & 15 : 0;
  // The arguments must keep the order and 32-bit width the format names. The strings made by
  // site_levels and armies_by_state live until the call ends, so their c_str() pointers hold.
  std::printf("year %" PRId32 " month %" PRId32 " houses %" PRId32 " levels %" PRId32 " watered %" PRId32
              " walkers %" PRId32 " forum %" PRId32 " security %" PRId32 " market %" PRId32
              " population %" PRId32 " treasury %" PRId32 " taxes %" PRId32 "/%" PRId32 " plebs %" PRId32
              " employment %" PRId32 " ratings %" PRId32 "/%" PRId32 "/%" PRId32 "/%" PRId32 " output %" PRId32
              " sites %s warehouses %" PRId32 " troops %" PRId32 "/%" PRId32 "/%" PRId32 "/%" PRId32
              " cohorts %" PRId32 " burning %" PRId32 " insurrection %" PRId32 " armies %s peace %" PRId32
              " messages %s mode %" PRId32 " digest %016" PRIx64 "\n",
              year, month, houses, levels, water, people, forum, security, market, population, treasury,
              population_tax_income, industry_tax_income, plebs, employment, culture_rating, prosperity_rating,
              empire_rating, peace_rating, output, site_levels().c_str(), stored, legion_slingers,
              legion_light_infantry, legion_heavy_infantry, legion_auxiliaries, cohort_count, burning, insurrection,
              armies_by_state().c_str(), peace_points, posted.empty() ? "-" : posted.c_str(), game_mode, state_digest());
  posted.clear();
}

// A whole non-negative decimal that fits 32 bits, or -1.
int64_t parse_count(const char* text) {
  // Ten digits at most keep the sum far inside 64 bits, so the range test can wait until the end:
  // "2147483647" passes and "2147483648" gives -1. Signs and spaces fail the digit test.
  if (!text || !*text || std::strlen(text) > 10) return -1;
  int64_t v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return -1;
    v = v * 10 + (*p - '0');
  }
  return v <= INT32_MAX ? v : -1;
}

}  // namespace

// Returns 2 for bad arguments or an unusable folder before the run, 1 when loading or saving
// fails, and 0 otherwise.
int main(int argc, char** argv) {
  std::string_view city = "town";
  // The length is kept in steps, 24 months by default. --months and --steps both set it, so the
  // later one wins.
  int64_t seed = 1, steps = int64_t(24) * PLAN_STEPS;
  const char* save_path = nullptr;
  const char* load_path = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(USAGE, stdout);
      return 0;
    }
    // Every option but --help takes a value, so a missing one is reported before the option's name
    // is checked.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!value) {
      std::fprintf(stderr, "simrun: missing value after %s\n", argv[i]);
      return 2;
    }
    // From here argv[i - 1] is the option and argv[i] its value.
    ++i;
    if (arg == "--save" || arg == "--load") {
      (arg == "--save" ? save_path : load_path) = value;
      continue;
    }
    if (arg == "--city") {
      city = value;
      if (city != "town" && city != "dense" && city != "debt" && city != "province") {
        std::fprintf(stderr, "simrun: unknown city '%s' (town, dense, debt or province)\n", value);
        return 2;
      }
      continue;
    }
    const int64_t n = parse_count(value);
    if (n < 0) {
      std::fprintf(stderr, "simrun: %s wants a whole number, not '%s'\n", argv[i - 1], value);
      return 2;
    }
    if (arg == "--seed") {
      seed = n;
    } else if (arg == "--months") {
      steps = n * PLAN_STEPS;
    } else if (arg == "--steps") {
      steps = n;
    } else {
      std::fprintf(stderr, "simrun: unknown option %s\n%s", argv[i - 1], USAGE);
      return 2;
    }
  }

  std::string file_name;
  // The folder must be set before loading, since the game file is then opened by its bare name.
  // With both options given, the load folder comes first and the save folder waits until after the
  // run.
  const char* folder_of = load_path ? load_path : save_path;
  if (folder_of && !use_folder_of(folder_of, file_name)) {
    std::fprintf(stderr, "simrun: cannot use the folder of %s\n", folder_of);
    return 2;
  }
  if (load_path) {
    // Has to come before the load, because it resets the game state and the map; it also installs
    // the promotion answers a headless run needs.
    sample_city::start_city(uint32_t(seed));
    if (!load_game_file(file_name.c_str())) {
      std::fprintf(stderr, "simrun: %s is not a saved game this program can load\n", load_path);
      return 1;
    }
    city = "saved";
  } else if (city == "dense") {
    sample_city::build_dense_city(uint32_t(seed));
  } else if (city == "province") {
    sample_city::build_province_town(uint32_t(seed));
  } else {
    sample_city::build_town(uint32_t(seed));
    // Set after the build, whose start_city resets the game state.
    if (city == "debt") treasury = DEBT;
  }
  std::printf("city %.*s seed %" PRId64 " steps %" PRId64 "\n", int(city.size()), city.data(), seed, steps);
  reset_call_log();
  // The state before any step, and the only line when steps is 0.
  print_month();
  for (int64_t s = 0; s < steps; ++s) {
    sample_city::step();
    note_messages();
    // A dismissal, the end of the career, a promotion or a battle ends the run there.
    if (plan_step == 0 || game_mode != 0) print_month();
    // Leaves after the line is printed, so the ending state is shown. A run that stops between
    // months with game_mode 0 gets no closing line.
    if (game_mode != 0) break;
  }
  if (save_path) {
    std::string save_name;
    // The folder is chosen again because a load may have set a different one. A run ended by
    // game_mode is saved too.
    if (!use_folder_of(save_path, save_name) || !save_game_file(save_name.c_str())) {
      std::fprintf(stderr, "simrun: the game could not be saved as %s\n", save_path);
      return 1;
    }
  }
  return 0;
}
