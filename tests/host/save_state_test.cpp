// SPDX-License-Identifier: MIT
// The save file over a registry of the test's own globals and the real soldier and missile
// tables: the registry check, the packed sheet references, saving and loading, a later copy of
// the same bytes winning, refusals that change nothing, and a save killed before its rename.
#include "host/save_state.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/data_loader.h"
#include "game/game_state.h"
#include "game/services.h"
#include "tests/support/user_folder.h"

// A save killed between writing its temporary file and renaming it over the old one: this
// program's rename stands in for the C library's and, when asked, kills the process right
// there. Otherwise it renames as the library does.
std::atomic<bool> kill_at_rename{false};
extern "C" int rename(const char* from, const char* to) noexcept {
  if (kill_at_rename) raise(SIGKILL);
  return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

// The test's state: a counter named twice, a record whose entry runs on into its second field
// (as the trade slots run on into the legion routes) and a filler up to the total.
struct Routed {
  uint8_t slots[128];
  uint8_t routes[3460];
};
constexpr int32_t FILLER = SAVE_STATE_BYTES - (4 + SAVED_SOLDIERS_BYTES + 3460 + SAVED_MISSILES_BYTES + 4 + 256);
int32_t counter;
Routed routed;
uint8_t filler[FILLER];

// File offsets of the entries.
constexpr int32_t AT_COUNTER = 0, AT_SOLDIERS = 4, AT_ROUTES = AT_SOLDIERS + SAVED_SOLDIERS_BYTES;
constexpr int32_t AT_MISSILES = AT_ROUTES + 3460, AT_COUNTER_AGAIN = AT_MISSILES + SAVED_MISSILES_BYTES;
constexpr int32_t AT_ROUTED = AT_COUNTER_AGAIN + 4;

std::vector<SaveRegistryEntry> test_registry() {
  std::vector<SaveRegistryEntry> r(SAVE_REGISTRY_ENTRIES, SaveRegistryEntry{nullptr, 0});
  r[0] = {&counter, 4};
  r[1] = {battle_soldiers, SAVED_SOLDIERS_BYTES};
  r[2] = {routed.routes, 3460};
  r[3] = {missiles, SAVED_MISSILES_BYTES};
  r[4] = {&counter, 4};
  r[5] = {&routed, 256};
  r[6] = {filler, FILLER};
  return r;
}

uint64_t state_hash() {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
  };
  mix(&counter, sizeof counter);
  mix(&routed, sizeof routed);
  mix(filler, sizeof filler);
  mix(battle_soldiers, sizeof battle_soldiers);
  mix(missiles, sizeof missiles);
  return h;
}

void fill_state(uint8_t seed) {
  counter = 1000 + seed;
  for (size_t i = 0; i < sizeof routed; ++i) reinterpret_cast<uint8_t*>(&routed)[i] = uint8_t(i * 3 + seed);
  for (size_t i = 0; i < sizeof filler; ++i) filler[i] = uint8_t(i * 7 + seed);
  for (int32_t s = 0; s < SOLDIER_SLOTS; ++s) {
    for (int32_t b = 0; b < 96; ++b) soldier_bytes(s)[b] = uint8_t(s + b + seed);
    set_sheet_ref(soldier_bytes(s), SoldierField::SHEET, s % 2 ? &battle_roman_sheet_a : nullptr);
    set_sheet_ref(soldier_bytes(s), SoldierField::RIDER_SHEET, s % 3 ? nullptr : &battle_enemy_sheet_b);
  }
  for (int32_t m = 0; m < MISSILE_SLOTS; ++m) {
    for (int32_t b = 0; b < 49; ++b) missile_bytes(m)[b] = uint8_t(m * b + seed);
    set_sheet_ref(missile_bytes(m), MissileField::SHEET, m % 5 ? &battle_extra_sheet_a : nullptr);
  }
}

// What loading gives back: every set reference as the value 1.
void as_loaded() {
  for (BattleSoldier& s : battle_soldiers) {
    for (int field : {SoldierField::SHEET, SoldierField::RIDER_SHEET}) {
      set_sheet_ref(s.bytes, field, sheet_ref_bits(s.bytes, field) ? reinterpret_cast<const SpriteSheet*>(1) : nullptr);
    }
  }
  for (Missile& m : missiles) {
    const uint64_t bits = sheet_ref_bits(m.bytes, MissileField::SHEET);
    set_sheet_ref(m.bytes, MissileField::SHEET, bits ? reinterpret_cast<const SpriteSheet*>(1) : nullptr);
  }
}

std::string history_bytes(uint8_t seed) {
  std::string h(HISTORY_FILE_BYTES, '\0');
  for (size_t i = 0; i < h.size(); ++i) h[i] = char(i * 13 + seed);
  return h;
}

class SaveState : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_game_state();
    fill_state(1);
    user.write("history.dat", history_bytes(1));
  }
  bool save(const char* name, SaveValidator validate = nullptr) {
    return savestate_save(name, registry.data(), SAVE_REGISTRY_ENTRIES, battle_soldiers, missiles, validate);
  }
  bool load(const char* name, SaveValidator validate = nullptr) {
    return savestate_load(name, registry.data(), SAVE_REGISTRY_ENTRIES, battle_soldiers, missiles, validate);
  }
  std::vector<SaveRegistryEntry> registry = test_registry();
  UserFolder user;
};

TEST_F(SaveState, TheRegistryCheck) {
  const struct {
    const char* what;
    std::function<void(std::vector<SaveRegistryEntry>&)> change;
    bool passes;
  } cases[] = {
      {"as made", [](auto&) {}, true},
      {"soldiers at their unpacked size", [](auto& r) { r[1].length = SOLDIER_SLOTS * 96; r[6].length -= 1608; }, false},
      {"missiles at their unpacked size", [](auto& r) { r[3].length = MISSILE_SLOTS * 49; r[6].length -= 804; }, false},
      {"a negative length", [](auto& r) { r[7] = {filler, -1}; }, false},
      {"a null address", [](auto& r) { r[0].address = nullptr; }, false},
      {"a byte short", [](auto& r) { r[6].length -= 1; }, false},
      {"a byte over", [](auto& r) { r[7] = {filler, 1}; }, false},
      {"ended early by a zero length", [](auto& r) { r[5].length = 0; }, false},
      {"entries after the end do not count", [](auto& r) { r[8] = {nullptr, -3}; }, true},
  };
  for (const auto& c : cases) {
    std::vector<SaveRegistryEntry> r = test_registry();
    c.change(r);
    EXPECT_EQ(savestate_check_registry(r.data(), SAVE_REGISTRY_ENTRIES, battle_soldiers, missiles), c.passes) << c.what;
  }
  EXPECT_FALSE(savestate_check_registry(nullptr, SAVE_REGISTRY_ENTRIES, battle_soldiers, missiles));
  EXPECT_FALSE(savestate_check_registry(registry.data(), SAVE_REGISTRY_ENTRIES, nullptr, missiles));
  EXPECT_FALSE(savestate_check_registry(registry.data(), SAVE_REGISTRY_ENTRIES, battle_soldiers, nullptr));
  EXPECT_FALSE(savestate_check_registry(registry.data(), 6, battle_soldiers, missiles));  // the filler left out
}

TEST_F(SaveState, SheetReferencesTravelAsFlags) {
  BattleSoldier soldier{};
  for (int32_t b = 0; b < 96; ++b) soldier.bytes[b] = uint8_t(b);
  set_sheet_ref(soldier.bytes, SoldierField::SHEET, &battle_roman_sheet_b);
  set_sheet_ref(soldier.bytes, SoldierField::RIDER_SHEET, &battle_enemy_sheet_a);
  std::vector<uint8_t> packed(SAVED_SOLDIERS_BYTES);
  battle_soldiers[7] = soldier;
  savestate_pack_soldiers(packed.data(), battle_soldiers);
  const uint8_t* p = packed.data() + 7 * PACKED_SOLDIER_BYTES;
  uint32_t flags[2];
  std::memcpy(flags, p + 10, sizeof flags);
  EXPECT_EQ(flags[0], 1u);
  EXPECT_EQ(flags[1], 1u);
  EXPECT_EQ(std::memcmp(p, soldier.bytes, 10), 0);
  EXPECT_EQ(std::memcmp(p + 18, soldier.bytes + 26, 70), 0);
  // Any non-zero byte of a flag gives the reference 1; a zero flag none.
  const uint32_t high_only = 0x01000000u, none = 0;
  std::memcpy(packed.data() + 7 * PACKED_SOLDIER_BYTES + 10, &high_only, 4);
  std::memcpy(packed.data() + 7 * PACKED_SOLDIER_BYTES + 14, &none, 4);
  savestate_unpack_soldiers(battle_soldiers, packed.data());
  EXPECT_EQ(sheet_ref_bits(soldier_bytes(7), SoldierField::SHEET), 1u);
  EXPECT_EQ(sheet_ref_bits(soldier_bytes(7), SoldierField::RIDER_SHEET), 0u);
  EXPECT_EQ(std::memcmp(soldier_bytes(7) + 26, soldier.bytes + 26, 70), 0);

  std::vector<uint8_t> packed_missiles(SAVED_MISSILES_BYTES);
  set_sheet_ref(missile_bytes(200), MissileField::SHEET, &battle_extra_sheet_b);
  savestate_pack_missiles(packed_missiles.data(), missiles);
  uint32_t flag;
  std::memcpy(&flag, packed_missiles.data() + 200 * PACKED_MISSILE_BYTES + 8, 4);
  EXPECT_EQ(flag, 1u);
  savestate_unpack_missiles(missiles, packed_missiles.data());
  EXPECT_EQ(sheet_ref_bits(missile_bytes(200), MissileField::SHEET), 1u);
}

TEST_F(SaveState, ASaveLoadsBackToTheSameState) {
  ASSERT_TRUE(save("GAME.SAV"));
  const std::string file = user.read("GAME.SAV");
  ASSERT_EQ(file.size(), 225745u);
  EXPECT_EQ(file.substr(SAVE_STATE_BYTES), history_bytes(1));
  std::vector<uint8_t> serialized(SAVE_STATE_BYTES);
  EXPECT_EQ(savestate_serialize(serialized.data(), registry.data(), SAVE_REGISTRY_ENTRIES, battle_soldiers, missiles),
            SAVE_STATE_BYTES);
  EXPECT_EQ(std::memcmp(serialized.data(), file.data(), serialized.size()), 0);

  as_loaded();
  const uint64_t saved = state_hash();
  fill_state(2);
  user.write("history.dat", history_bytes(2));
  ASSERT_TRUE(load("GAME.SAV"));
  EXPECT_EQ(state_hash(), saved);
  EXPECT_EQ(sheet_ref_bits(soldier_bytes(1), SoldierField::SHEET), 1u);  // re-attached before drawing
  EXPECT_EQ(user.read("history.dat"), history_bytes(1));
}

TEST_F(SaveState, OfTwoEntriesOverTheSameBytesTheLaterWins) {
  ASSERT_TRUE(save("GAME.SAV"));
  std::string file = user.read("GAME.SAV");
  const int32_t first = 11, second = 77;
  std::memcpy(&file[AT_COUNTER], &first, 4);
  std::memcpy(&file[AT_COUNTER_AGAIN], &second, 4);
  file[AT_ROUTES] = 'r';          // routes[0] from its own entry...
  file[AT_ROUTED + 128] = 'R';    // ...and again, later, as byte 128 of the record's
  file[AT_ROUTES + 128] = 'k';    // past the record's 256 bytes only the routes' entry holds it
  user.write("GAME.SAV", file);
  ASSERT_TRUE(load("GAME.SAV"));
  EXPECT_EQ(counter, 77);
  EXPECT_EQ(routed.routes[0], 'R');
  EXPECT_EQ(routed.routes[128], 'k');
}

TEST_F(SaveState, RefusedSavesWriteNothing) {
  user.write("GAME.SAV", "an earlier save");
  const struct {
    const char* what;
    std::function<void(UserFolder&, std::vector<SaveRegistryEntry>&)> arrange;
    SaveValidator validate;
    int32_t count;
  } cases[] = {
      {"a count other than 502", [](UserFolder&, auto&) {}, nullptr, 501},
      {"a registry that fails its check", [](UserFolder&, auto& r) { r[6].length -= 1; }, nullptr, 502},
      {"no history file", [](UserFolder& u, auto&) { std::remove((u.path() + "/history.dat").c_str()); }, nullptr, 502},
      {"a short history file", [](UserFolder& u, auto&) { u.write("history.dat", std::string(3999, 'h')); }, nullptr, 502},
      {"a long history file", [](UserFolder& u, auto&) { u.write("history.dat", std::string(4001, 'h')); }, nullptr, 502},
      {"a state the checks refuse", [](UserFolder&, auto&) {}, [](const SaveScratch&) { return false; }, 502},
  };
  for (const auto& c : cases) {
    std::vector<SaveRegistryEntry> r = test_registry();
    user.write("history.dat", history_bytes(1));
    c.arrange(user, r);
    EXPECT_FALSE(savestate_save("GAME.SAV", r.data(), c.count, battle_soldiers, missiles, c.validate)) << c.what;
    EXPECT_EQ(user.read("GAME.SAV"), "an earlier save") << c.what;
  }
  EXPECT_FALSE(save(nullptr));
}

TEST_F(SaveState, RefusedLoadsChangeNoGlobalAndNoFile) {
  ASSERT_TRUE(save("GOOD.SAV"));
  const std::string good = user.read("GOOD.SAV");
  user.write("SHORT.SAV", good.substr(0, good.size() - 1));
  user.write("LONG.SAV", good + "x");
  user.write("EMPTY.SAV", "");
  fill_state(3);
  user.write("history.dat", history_bytes(3));
  const uint64_t before = state_hash();
  const struct {
    const char* what;
    const char* name;
    SaveValidator validate;
    bool block_history;
  } cases[] = {
      {"225,744 bytes", "SHORT.SAV", nullptr, false},
      {"225,746 bytes", "LONG.SAV", nullptr, false},
      {"an empty file", "EMPTY.SAV", nullptr, false},
      {"no file", "NONE.SAV", nullptr, false},
      {"a state the checks refuse", "GOOD.SAV", [](const SaveScratch&) { return false; }, false},
      {"a history file that cannot be written", "GOOD.SAV", nullptr, true},
  };
  for (const auto& c : cases) {
    if (c.block_history) {
      std::remove((user.path() + "/history.dat").c_str());
      user.block("history.dat");
    }
    EXPECT_FALSE(load(c.name, c.validate)) << c.what;
    EXPECT_EQ(state_hash(), before) << c.what;
    if (!c.block_history) {
      EXPECT_EQ(user.read("history.dat"), history_bytes(3)) << c.what;
    }
  }
  std::vector<SaveRegistryEntry> bad = test_registry();
  bad[1].length = SOLDIER_SLOTS * 96;
  EXPECT_FALSE(savestate_load("GOOD.SAV", bad.data(), SAVE_REGISTRY_ENTRIES, battle_soldiers, missiles));
  EXPECT_FALSE(savestate_load("GOOD.SAV", registry.data(), 501, battle_soldiers, missiles));
  EXPECT_EQ(state_hash(), before);
}

// The checks see the state as the load would leave it, while the globals still hold the old one.
int32_t seen_counter, live_counter_then;
uint8_t seen_route;
uint64_t seen_reference;
bool look_at_scratch(const SaveScratch& state) {
  const int32_t* c = savestate_view(state, counter);
  const Routed* r = savestate_view(state, routed);
  const BattleSoldier* s = savestate_view(state, battle_soldiers[3]);
  if (c == nullptr || r == nullptr || s == nullptr) return false;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % alignof(int32_t), 0u);
  seen_counter = *c;
  seen_route = r->routes[0];
  seen_reference = sheet_ref_bits(s->bytes, SoldierField::SHEET);
  live_counter_then = counter;
  EXPECT_EQ(savestate_scratch_bytes(state, &counter, 8), nullptr);  // beyond what the registry covers
  return true;
}

TEST_F(SaveState, TheChecksSeeTheLoadedValuesBeforeTheGlobalsChange) {
  ASSERT_TRUE(save("GAME.SAV"));
  std::string file = user.read("GAME.SAV");
  const int32_t later = 4242;
  std::memcpy(&file[AT_COUNTER_AGAIN], &later, 4);
  file[AT_ROUTED + 128] = 'V';
  user.write("GAME.SAV", file);
  counter = 5;
  ASSERT_TRUE(load("GAME.SAV", look_at_scratch));
  EXPECT_EQ(seen_counter, 4242);
  EXPECT_EQ(live_counter_then, 5);
  EXPECT_EQ(seen_route, 'V');
  EXPECT_EQ(seen_reference, 1u);
  EXPECT_EQ(counter, 4242);
}

TEST_F(SaveState, ASaveKilledBeforeItsRenameLeavesTheEarlierSave) {
  ASSERT_TRUE(save("GAME.SAV"));
  const std::string earlier = user.read("GAME.SAV");
  as_loaded();
  const uint64_t earlier_state = state_hash();
  fill_state(4);
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    kill_at_rename = true;
    save("GAME.SAV");
    _exit(0);  // not reached when the kill came
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(user.read("GAME.SAV"), earlier);
  // The new bytes were all written, beside the old file, under a name no listing takes.
  int32_t temporaries = 0;
  for (const auto& e : std::filesystem::directory_iterator(user.path())) {
    const std::string name = e.path().filename().string();
    if (name.rfind("GAME.SAV.", 0) == 0) {
      ++temporaries;
      EXPECT_EQ(e.file_size(), 225745u);
    }
  }
  EXPECT_EQ(temporaries, 1);
  ASSERT_EQ(svc_list_user_files("*.sav"), 1);
  EXPECT_STREQ(file_list[0], "GAME.SAV");
  ASSERT_TRUE(load("GAME.SAV"));
  EXPECT_EQ(state_hash(), earlier_state);
}

TEST(SaveTables, LookupTable5) {
  const int32_t table[15] = {0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24};
  EXPECT_EQ(lookup_table5(table, 0, 0), 0);
  EXPECT_EQ(lookup_table5(table, 1, 4), 14);
  EXPECT_EQ(lookup_table5(table, 2, 1), 21);
}

}  // namespace
