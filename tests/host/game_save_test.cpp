// SPDX-License-Identifier: MIT
// The game's own registry over a fixture game: the file's size and a load back to the same
// state, refusals of wrong sizes and of every out-of-range value the checks know (the game, the
// history file and the message ring left as they were), and a battle saved while deploying.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/battle/battle_driver.h"
#include "game/battle/battle_loop.h"
#include "game/battle/invasions.h"
#include "game/data_loader.h"
#include "game/history_file.h"
#include "game/screens/message_ring.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/map_flags.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/overlays.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "host/save_state.h"
#include "tests/support/user_folder.h"
#include "tools/simrun/sample_city.h"

namespace {

// Saves a simulated town through the game's registry, disturbs the live state, loads, and
// compares. The game lives in globals, so registry_hash serialises them all and boils the bytes
// down to one number that shows whether a load restored or altered anything. The offset helpers
// turn a global or a record's field into its place in the file, which lets the refusal test damage
// single values of a good save. The history file and the message ring are compared separately.
// Each test starts from the town that the fixture's SetUp builds.
uint64_t registry_hash() {
  std::vector<uint8_t> bytes(SAVE_STATE_BYTES);
  EXPECT_EQ(savestate_serialize(bytes.data(), save_registry, SAVE_REGISTRY_ENTRIES, battle_soldiers, missiles),
            SAVE_STATE_BYTES);
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// The file offset of the last entry that names a global (the copy a load takes).
size_t file_offset(const void* global) {
  // Entries lie in the file back to back, so an entry's offset is the sum of the lengths before
  // it: after entries of 4 and 8 bytes the next starts at 12. The loop runs on past a match, so a
  // later entry for the same address replaces an earlier one. SIZE_MAX means that no entry
  // matched.
  size_t offset = 0, found = SIZE_MAX;
  for (const SaveRegistryEntry& e : save_registry) {
    if (e.address == global) found = offset;
    offset += static_cast<size_t>(e.length);
  }
  EXPECT_NE(found, SIZE_MAX);
  return found;
}

// A byte of a soldier or missile record as the file holds it: each 8-byte sheet reference is a
// 4-byte flag there.
size_t soldier_byte(int32_t slot, int32_t field) {
  // Fields up to SHEET keep their offset. SHEET shrinks from 8 bytes to 4, so RIDER_SHEET starts 4
  // bytes after it, and with both shrunk the fields from CELL_OFFSET on lie 8 bytes earlier than
  // in memory. An offset inside one of the references maps to -1 and fails the expectation.
  const int32_t packed = field <= SoldierField::SHEET         ? field
                         : field == SoldierField::RIDER_SHEET ? SoldierField::SHEET + 4
                         : field >= SoldierField::CELL_OFFSET ? field - 8
                                                              : -1;
  EXPECT_GE(packed, 0);
  return file_offset(battle_soldiers) + size_t(slot) * PACKED_SOLDIER_BYTES + size_t(packed);
}
size_t missile_byte(int32_t slot, int32_t field) {
  // A missile has one sheet reference, not two, so its later fields move by 4 bytes where a
  // soldier's move by 8.
  const int32_t packed = field <= MissileField::SHEET ? field : field >= MissileField::CELL_X ? field - 4 : -1;
  EXPECT_GE(packed, 0);
  return file_offset(missiles) + size_t(slot) * PACKED_MISSILE_BYTES + size_t(packed);
}

template <class T>
void put(std::string& file, size_t at, T value) {
  // Copying bytes works at unaligned offsets too, which packed records produce. There is no bounds
  // check: the value must fit between at and the end of the file. Callers name T, since it decides
  // how many bytes are overwritten.
  std::memcpy(&file[at], &value, sizeof value);
}

std::string history_of(char c) { return std::string(HISTORY_FILE_BYTES, c); }

std::string ring_bytes() {
  std::string r(reinterpret_cast<const char*>(message_ring), sizeof message_ring);
  r.append(reinterpret_cast<const char*>(&message_write_index), 4);
  r.append(reinterpret_cast<const char*>(&message_read_index), 4);
  return r;
}

class GameSave : public ::testing::Test {
 protected:
  // The steps give the town some history before a test saves it. The ring has to be cleared here
  // because its state is part of the registry: with messages in it, the hash taken before a save
  // would differ from the one after the load. The history file must exist too, as a save carries
  // its contents.
  void SetUp() override {
    sample_city::build_town(7);
    for (int32_t s = 0; s < 3 * PLAN_STEPS; ++s) sample_city::step();
    reset_message_ring();  // shown and gone, as a load leaves the ring
    user.write(HISTORY_FILE_NAME, history_of('h'));
  }
  UserFolder user;
};

TEST_F(GameSave, AFixtureGameSavesToItsSizeAndLoadsBackToTheSameState) {
  ASSERT_TRUE(check_save_registry());
  std::vector<SaveRegistryEntry> unpacked(std::begin(save_registry), std::end(save_registry));
  // Only the copy of the registry is changed. Entry 10 gets the soldiers' size in memory, where
  // each sheet reference takes 8 bytes, and the check must refuse it because the file's records
  // are packed.
  unpacked[10].length = SOLDIER_SLOTS * int32_t(sizeof(BattleSoldier));  // 19,296: the soldiers as they lie
  EXPECT_FALSE(savestate_check_registry(unpacked.data(), SAVE_REGISTRY_ENTRIES, battle_soldiers, missiles));
  const uint64_t saved = registry_hash();
  ASSERT_TRUE(save_game_file("CITY.SAV"));
  const std::string file = user.read("CITY.SAV");
  ASSERT_EQ(file.size(), 225745u);
  // The history file's bytes follow the registry's and run to the end of the save.
  EXPECT_EQ(file.substr(SAVE_STATE_BYTES), history_of('h'));
  // The game moves on and the history file is overwritten, so the matches after the load can come
  // only from the save. The inequality proves that the steps did change the hash.
  for (int32_t s = 0; s < PLAN_STEPS; ++s) sample_city::step();
  ASSERT_NE(registry_hash(), saved);
  user.write(HISTORY_FILE_NAME, history_of('x'));
  ASSERT_TRUE(load_game_file("CITY.SAV"));
  EXPECT_EQ(registry_hash(), saved);
  EXPECT_EQ(user.read(HISTORY_FILE_NAME), history_of('h'));
}

// The checks' answer while a load runs, for the table below.
const char* refused_by = nullptr;
// Passed to savestate_load in place of the plain validator. It notes the name of the failed check
// and still returns the real verdict, so the load goes as it would in the game. It is a plain
// function, so the name travels through a global.
bool note_refusal(const SaveScratch& state) {
  refused_by = failed_saved_state_check(state);
  return validate_saved_state(state);
}

TEST_F(GameSave, WrongSizesAndOutOfRangeValuesAreRefusedWithNothingChanged) {
  ASSERT_TRUE(save_game_file("CITY.SAV"));
  const std::string good = user.read("CITY.SAV");
  // Makes the live game, the ring and the history file all differ from the good save. A refused
  // load that had already copied something, or reset the ring, would then show up in the
  // comparisons below.
  for (int32_t s = 0; s < PLAN_STEPS; ++s) sample_city::step();
  message_ring[2] = {82, 1600};
  message_write_index = 3;
  user.write(HISTORY_FILE_NAME, history_of('b'));
  const uint64_t before = registry_hash();
  const std::string ring_before = ring_bytes();

  using Damage = void (*)(std::string&);
  // Each row spoils one thing in a fresh copy of the good save. The text is the exact name that
  // failed_saved_state_check must return, so a file refused by a different check fails the row.
  const struct {
    const char* what;  // the check that refuses it, or null for a size
    Damage damage;
  } cases[] = {
      {nullptr, [](std::string& f) { f.pop_back(); }},
      {nullptr, [](std::string& f) { f.push_back('x'); }},
      {"message ring write index", [](std::string& f) { put<int32_t>(f, file_offset(&message_write_index), 16); }},
      {"message ring read index", [](std::string& f) { put<int32_t>(f, file_offset(&message_read_index), -1); }},
      {"history slot", [](std::string& f) { put<int32_t>(f, file_offset(&history_next_slot), 200); }},
      {"history count", [](std::string& f) { put<int32_t>(f, file_offset(&history_record_count), 201); }},
      {"city flag cursor", [](std::string& f) { put<int32_t>(f, file_offset(&city_flag_cursor), 20); }},
      {"province flag cursor", [](std::string& f) { put<int32_t>(f, file_offset(&province_flag_cursor), -1); }},
      {"event marker cursor", [](std::string& f) { put<int32_t>(f, file_offset(&event_marker_cursor), 99); }},
      {"view kind", [](std::string& f) { put<uint8_t>(f, file_offset(&view_kind), 3); }},
      {"map report", [](std::string& f) { put<uint8_t>(f, file_offset(&overlay_report), 10); }},
      {"zoom", [](std::string& f) { put<uint8_t>(f, file_offset(&zoom_level), 3); }},
      {"battle zoom", [](std::string& f) { put<int32_t>(f, file_offset(&saved_zoom_level), 3); }},
      {"view orientation", [](std::string& f) { put<int32_t>(f, file_offset(&view_orientation), 8); }},
      {"city zoom", [](std::string& f) { put<int32_t>(f, file_offset(&city_zoom), -1); }},
      {"province zoom", [](std::string& f) { put<int32_t>(f, file_offset(&province_zoom), 3); }},
      {"game mode", [](std::string& f) { put<int32_t>(f, file_offset(&game_mode), 5); }},
      {"battle state", [](std::string& f) { put<int32_t>(f, file_offset(&battle_state), 3); }},
      {"skill level", [](std::string& f) { put<uint8_t>(f, file_offset(&settings.skill_level), 5); }},
      {"province", [](std::string& f) { put<int32_t>(f, file_offset(&current_province), 44); }},
      {"governor rank", [](std::string& f) { put<int32_t>(f, file_offset(&governor_rank), 11); }},
      {"battle enemy nation", [](std::string& f) { put<int32_t>(f, file_offset(&battle_enemy_nation), 24); }},
      {"auxiliary nation", [](std::string& f) { put<int32_t>(f, file_offset(&auxiliary_nation), -1); }},
      {"battle size class", [](std::string& f) { put<int32_t>(f, file_offset(&battle_size_class), 5); }},
      {"battle player army", [](std::string& f) { put<int16_t>(f, file_offset(&battle_player_army), 26); }},
      {"battle enemy army", [](std::string& f) { put<int16_t>(f, file_offset(&battle_enemy_army), -1); }},
      {"followed army", [](std::string& f) { put<int16_t>(f, file_offset(&followed_army), 300); }},
      {"battle site", [](std::string& f) { put<int32_t>(f, file_offset(&battle_site), 28800); }},
      {"city on the province map", [](std::string& f) { put<int32_t>(f, file_offset(&city_province_y), 60); }},
      {"requested goods", [](std::string& f) { put<int32_t>(f, file_offset(&requested_goods), 17); }},
      {"exit goods", [](std::string& f) { put<int32_t>(f, file_offset(&exit_goods_west), 17); }},
      {"trade slots", [](std::string& f) { put<int32_t>(f, file_offset(&trade_and_routes) + 16 * 5 + 4, 3); }},
      {"message kinds", [](std::string& f) { put<int32_t>(f, file_offset(&message_ring) + 8 * 9, -4); }},
      {"city cell walkers", [](std::string& f) { put<uint8_t>(f, file_offset(&city_map) + 20 * 4321 + 8, 201); }},
      {"battle cell figures", [](std::string& f) { put<uint8_t>(f, file_offset(&battle_grid) + 4 * 77 + 1, 201); }},
      {"walkers", [](std::string& f) {
         // Walker 150 starts 58 * 150 = 8,700 bytes into its entry. Its first byte is set along
         // with the bad column, as the rows below set IN_USE, so that the bad value sits in a
         // record that counts.
         const size_t w = file_offset(&walkers) + 58 * 150;
         put<uint8_t>(f, w, 1);
         put<int8_t>(f, w + 4, 80);  // column 80: off the map
       }},
      {"armies", [](std::string& f) {
         const size_t a = file_offset(&armies) + 175 * 20;
         put<uint8_t>(f, a, 1);
         put<uint8_t>(f, a + 7, 60);
       }},
      {"soldiers", [](std::string& f) {
         // Soldiers and missiles need the packed offsets of soldier_byte and missile_byte.
         // Formations hold no such references, and their row adds the field straight to the
         // record's start.
         put<uint8_t>(f, soldier_byte(9, SoldierField::IN_USE), 1);
         put<uint8_t>(f, soldier_byte(9, SoldierField::TYPE), 18);
       }},
      {"formations", [](std::string& f) {
         const size_t at = file_offset(&battle_formations) + 78 * 4;
         put<uint8_t>(f, at + FormationField::IN_USE, 1);
         put<uint8_t>(f, at + FormationField::TYPE, 200);
       }},
      {"missiles", [](std::string& f) {
         put<uint8_t>(f, missile_byte(3, MissileField::IN_USE), 1);
         put<int32_t>(f, missile_byte(3, MissileField::CELL_OFFSET), 2);  // not on a cell's first byte
       }},
  };
  std::set<std::string> covered;
  for (const auto& c : cases) {
    const std::string what = c.what ? c.what : "size";
    // Starting from good each time keeps one row's damage out of the next.
    std::string file = good;
    c.damage(file);
    user.write("BAD.SAV", file);
    // Cleared so that a name left by the row before cannot pass for this one's.
    refused_by = nullptr;
    EXPECT_FALSE(load_game_file("BAD.SAV")) << what;
    // The same file is loaded a second time through the lower-level call, which accepts a
    // validator, to learn which check refused it. The comparisons that follow cover both attempts.
    EXPECT_FALSE(savestate_load("BAD.SAV", save_registry, SAVE_REGISTRY_ENTRIES, battle_soldiers, missiles,
                                note_refusal))
        << what;
    if (c.what) {
      EXPECT_STREQ(refused_by, c.what);
      covered.insert(c.what);
    }
    EXPECT_EQ(registry_hash(), before) << what;
    EXPECT_EQ(user.read(HISTORY_FILE_NAME), history_of('b')) << what;
    EXPECT_EQ(ring_bytes(), ring_before) << what;
  }
  // Names are counted once each, so a check added without a row here makes the totals differ and
  // fails the test.
  EXPECT_EQ(static_cast<int32_t>(covered.size()), saved_state_check_count());
  // Shows that the refusals came from the damage and not from the save itself or from the loads
  // refused before it.
  user.write("BAD.SAV", good);
  EXPECT_TRUE(load_game_file("BAD.SAV"));  // the undamaged file still loads
}

// A battle saved while the player deploys comes back deploying, its figures' and missiles'
// sheet references pointing at the loaded sheets again (the file holds only flags).
TEST_F(GameSave, ABattleSavedWhileDeployingLoadsIntoItsDeployment) {
  game_mode = 4;
  view_kind = 2;
  battle_state = BattleState::DEPLOYING;
  uint8_t* s = soldier_bytes(4);
  s[SoldierField::IN_USE] = 1;
  s[SoldierField::TYPE] = SoldierType::HEAVY_CAVALRY;
  s[SoldierField::SPRITE_SET] = SpriteSet::ENEMY_A;
  s[SoldierField::X] = s[SoldierField::Y] = 10;
  // The figure and its cell name each other: slot 4 holds the offset of cell (10, 10), and that
  // cell holds soldier 4.
  store_i32_at(s, SoldierField::CELL_OFFSET, battle_offset(10, 10));
  battle_cell(10, 10).soldier = 4;
  // The two references take different sheets of the set, 0 and 1, so a load that mixed them up
  // would be noticed.
  set_sheet_ref(s, SoldierField::SHEET, sprite_set_sheet(SpriteSet::ENEMY_A, 0));
  set_sheet_ref(s, SoldierField::RIDER_SHEET, sprite_set_sheet(SpriteSet::ENEMY_A, 1));
  uint8_t* m = missile_bytes(2);
  m[MissileField::IN_USE] = 1;
  m[MissileField::SPRITE_SET] = SpriteSet::ROMAN_C;
  set_sheet_ref(m, MissileField::SHEET, sprite_set_sheet(SpriteSet::ROMAN_C, 0));
  ASSERT_TRUE(save_game_file("BATTLE.SAV"));
  const std::string file = user.read("BATTLE.SAV");
  int32_t flag = 0;
  // In the file the reference is a 4-byte flag, 1 for a sheet that is set, and not an address.
  std::memcpy(&flag, &file[soldier_byte(4, SoldierField::SHEET)], 4);
  EXPECT_EQ(flag, 1);

  // Another town is built first, so the battle has to come back from the file.
  sample_city::build_town(3);
  ASSERT_TRUE(load_game_file("BATTLE.SAV"));
  EXPECT_EQ(game_mode, 4);
  EXPECT_EQ(view_kind, 2);
  EXPECT_EQ(battle_state, BattleState::DEPLOYING);
  EXPECT_EQ(battle_cell(10, 10).soldier, 4);
  // The flag cannot tell which sheet was meant, so the expected slots are worked out afresh from
  // the sprite set and the sheet's index.
  EXPECT_EQ(sheet_ref_slot(soldier_bytes(4), SoldierField::SHEET), sprite_set_sheet(SpriteSet::ENEMY_A, 0));
  EXPECT_EQ(sheet_ref_slot(soldier_bytes(4), SoldierField::RIDER_SHEET), sprite_set_sheet(SpriteSet::ENEMY_A, 1));
  EXPECT_EQ(sheet_ref_slot(missile_bytes(2), MissileField::SHEET), sprite_set_sheet(SpriteSet::ROMAN_C, 0));
}

}  // namespace
