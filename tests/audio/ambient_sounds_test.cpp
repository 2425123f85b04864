// SPDX-License-Identifier: MIT
// The ambient sounds on the fake device: the three tables, the tick that plays a variant at
// 200, the triggers of the renderers and the battle, and the codes that choose the records.
#include "game/sound/ambient_sounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/random.h"
#include "game/settings_files.h"
#include "game/sound/sound_control.h"
#include "tests/audio/game_sound_fixture.h"

namespace {

// The tests drive the sounds as the game does: triggers flag records, then tick runs one frame and
// reports what began to play. random7 is set by hand because a record's counter restarts from it
// after firing.
class AmbientSounds : public GameSound {
 protected:
  // One frame: the tick, with 20 ms of sound played so that finished effects free their handles.
  // The name of the effect it started, or "".
  std::string tick() {
    fake_audio.advance(20);
    // Live and destroyed streams are added together, so an effect that is freed during the tick
    // does not hide one that starts in it.
    const size_t streams = fake_audio.live.size() + fake_audio.destroyed_history.size();
    ambient_sound_tick();
    if (fake_audio.live.size() + fake_audio.destroyed_history.size() == streams) return "";  // no stream started
    // Read only after a stream has started; otherwise the current cache entry could still name an
    // earlier effect.
    return sample_cache_entries[sample_cache_current].name;
  }
  // The one record a trigger flagged, 0 for record 0 and -1 when none was.
  static int32_t flagged() {
    // The search goes on after a match, so a second flagged record fails the test and is the one
    // returned.
    int32_t found = -1;
    for (int32_t r = 0; r < AMBIENT_RECORDS; ++r) {
      if (ambient_sounds[r].triggered != 0) {
        EXPECT_EQ(found, -1) << "records " << found << " and " << r;
        found = r;
      }
    }
    return found;
  }
  // Clears the flags only; counters, names and variants stay as the table set them.
  static void clear_flags() {
    for (AmbientSoundRecord& a : ambient_sounds) a.triggered = 0;
  }
};

TEST_F(AmbientSounds, GardenDrawnEveryFramePlaysOnTheHundredAndNinetySecondThenCycles) {
  init_city_ambient_sounds();
  // Record 1 starts at 8, so 192 counted frames bring it to 200. Each restart from 100 then needs
  // 100 more frames, giving 292, 392 and 492.
  random7 = 100;
  std::vector<std::pair<int32_t, std::string>> heard;
  for (int32_t frame = 1; frame <= 500; ++frame) {
    // The tick uses up the flag, so the garden has to be triggered again in each frame for its
    // counter to move.
    trigger_city_tile_sound(121, 0);
    const std::string played = tick();
    if (!played.empty()) heard.push_back({frame, played});
  }
  const std::vector<std::pair<int32_t, std::string>> expected = {
      {192, "gardenb.wav"}, {292, "gardenc.wav"}, {392, "gardend.wav"}, {492, "gardenb.wav"}};
  EXPECT_EQ(heard, expected);
  // Eight frames follow the last restart: 100 + 8.
  EXPECT_EQ(ambient_sounds[1].counter, 108);
}

TEST_F(AmbientSounds, DeathPlaysAtTheNextTick) {
  init_battle_sounds();
  random7 = 0;
  ASSERT_EQ(ambient_sounds[13].counter, 104);
  // Death puts the counter straight at 200 instead of adding to it, so the sound does not wait for
  // further triggers.
  trigger_death_sound(5);
  EXPECT_EQ(ambient_sounds[13].counter, 200);
  EXPECT_EQ(tick(), "deathb.wav");
  EXPECT_EQ(ambient_sounds[13].counter, 0);
  EXPECT_EQ(tick(), "");  // not triggered again: nothing counts
  EXPECT_EQ(ambient_sounds[13].counter, 0);
}

TEST_F(AmbientSounds, AdvanceHoldRaisesOnlyTo185) {
  init_battle_sounds();
  random7 = 3;
  trigger_advance_sound(1);  // record 15, counter 120 at the start
  // One short of 200: the next tick counts the last step and plays.
  EXPECT_EQ(ambient_sounds[15].counter, 199);
  EXPECT_EQ(advance_sound_hold, 10);
  EXPECT_EQ(tick(), "soldadv.wav");
  EXPECT_EQ(advance_sound_hold, 9);
  // The tick restarted the counter at 3 and left the hold at 9. While the hold runs, the counter
  // is raised only to 185, fifteen triggered frames short of playing, and the hold goes back to
  // 10.
  trigger_advance_sound(2);
  EXPECT_EQ(ambient_sounds[15].counter, 185);
  EXPECT_EQ(advance_sound_hold, 10);
  // Nothing is triggered in these ten frames, so they run the hold down without record 15 reaching
  // 200 again.
  for (int32_t i = 0; i < 10; ++i) tick();
  EXPECT_EQ(advance_sound_hold, 0);
  trigger_advance_sound(11);  // record 16; the hold has run out
  EXPECT_EQ(ambient_sounds[16].counter, 199);
  EXPECT_EQ(tick(), "singcav.wav");
  EXPECT_EQ(ambient_sounds[16].loop_count, 2);
}

TEST_F(AmbientSounds, WithAmbientSoundsOffARecordAtTwoHundredEndsTheTick) {
  init_city_ambient_sounds();
  settings.ambient_sounds_enabled = 0;
  // A restart value unlike the other counters here, so a 42 can only come from the restart.
  random7 = 42;
  ambient_sounds[2].counter = 199;
  ambient_sounds[5].counter = 50;
  // The order of the triggers does not matter: the tick visits the records by number, so 1 is
  // counted, 2 fires and 5 is not reached.
  trigger_ambient(2);
  trigger_ambient(5);
  trigger_ambient(1);
  EXPECT_EQ(tick(), "");
  EXPECT_EQ(ambient_sounds[1].counter, 9);   // before the record that fired: counted
  EXPECT_EQ(ambient_sounds[2].counter, 42);  // restarted, silent
  EXPECT_EQ(ambient_sounds[2].next_variant, 0);
  EXPECT_EQ(ambient_sounds[5].counter, 50);  // after it: not counted this frame
  EXPECT_EQ(ambient_sounds[5].triggered, 1);
  EXPECT_EQ(tick(), "");
  // Its flag outlived the first tick, so this frame counts it without a new trigger.
  EXPECT_EQ(ambient_sounds[5].counter, 51);
}

TEST_F(AmbientSounds, FireRaisesItsCounterAndHitsAddUpWithoutWrapping) {
  init_city_ambient_sounds();
  raise_ambient_counter(6, 190);
  EXPECT_EQ(ambient_sounds[6].counter, 190);
  EXPECT_EQ(ambient_sounds[6].triggered, 1);
  // Raising is a minimum, not an addition: 100 is below the 190 already there and changes nothing.
  raise_ambient_counter(6, 100);
  EXPECT_EQ(ambient_sounds[6].counter, 190);
  init_battle_sounds();
  for (int32_t i = 0; i < 2000; ++i) trigger_hit_sound(6);  // record 10, a long melee between frames
  // 2000 hits of 25 come to 50000, more than a signed 16-bit counter can hold, so the sum stops at
  // 32767.
  EXPECT_EQ(ambient_sounds[10].counter, 32767);
  random7 = 1;
  // A counter far above 200 fires just like one that is exactly there.
  EXPECT_EQ(tick(), "spearht.wav");
  // Record numbers outside the table are ignored; no record may end up flagged.
  trigger_ambient(-1);
  trigger_ambient(25);
  raise_ambient_counter(99, 5);
  EXPECT_EQ(flagged(), -1);
}

TEST_F(AmbientSounds, TablesSetCountersNamesAndLoops) {
  init_city_ambient_sounds();
  // The starting counters are spread 8 apart, so records triggered together do not all reach 200
  // in the same frame.
  for (int32_t r = 0; r < AMBIENT_RECORDS; ++r) EXPECT_EQ(ambient_sounds[r].counter, 8 * r);
  EXPECT_EQ(ambient_sounds[5].variant_count, 2);
  EXPECT_STREQ(ambient_sounds[5].variants[1], "colisum6.wav");
  EXPECT_STREQ(ambient_sounds[13].variants[0], "marketl.wav");
  // Called without a reset in between, to show that a table overwrites the records it names and
  // leaves the others' names alone.
  init_province_ambient_sounds();
  EXPECT_EQ(ambient_sounds[1].variant_count, 4);
  EXPECT_STREQ(ambient_sounds[1].variants[2], "birdsp4.wav");
  EXPECT_STREQ(ambient_sounds[11].variants[3], "farm6.wav");
  EXPECT_STREQ(ambient_sounds[13].variants[0], "marketl.wav");  // not in this table: kept
  init_battle_sounds();
  EXPECT_EQ(ambient_sounds[15].loop_count, 3);
  EXPECT_EQ(ambient_sounds[16].loop_count, 2);
  EXPECT_EQ(ambient_sounds[19].loop_count, 3);
  EXPECT_EQ(ambient_sounds[12].loop_count, 1);
  EXPECT_STREQ(ambient_sounds[2].variants[0], "mining3.wav");  // the province's, never triggered here
  // A record no table named plays nothing and keeps its variant in range.
  reset_ambient_sounds();
  // One triggered tick brings it to 200 with no variant to play, so the tick must cope with an
  // empty list.
  ambient_sounds[24].counter = 199;
  trigger_ambient(24);
  EXPECT_EQ(tick(), "");
  EXPECT_EQ(ambient_sounds[24].next_variant, 0);
}

// The codes are mostly the two ends of each range, so a boundary that moves by one fails. Code 250
// alone is split by state: up to 0x3F gives record 21, from 0x40 on record 20.
TEST_F(AmbientSounds, CityCodesChooseTheirRecords) {
  struct Case {
    int32_t code, state, record;  // -1: no record
  } cases[] = {
      {0, 0, -1},     {119, 0, -1},   {120, 0, 1},    {123, 0, 1},    {124, 0, 14},   {129, 0, 14},
      {130, 0, -1},   {161, 0, -1},   {162, 0, 18},   {173, 0, 18},   {174, 0, 7},    {187, 0, 7},
      {188, 0, 17},   {189, 0, 17},   {190, 0, 16},   {191, 0, -1},   {202, 0, -1},   {203, 0, 17},
      {214, 0, 17},   {215, 0, 15},   {218, 0, 15},   {219, 0, 8},    {222, 0, 8},    {223, 0, 4},
      {226, 0, 4},    {227, 0, 23},   {228, 0, 3},    {229, 0, 19},   {230, 0, 19},   {231, 0, 5},
      {232, 0, 5},    {233, 0, 2},    {242, 0, 2},    {243, 0, 10},   {244, 0, 11},   {245, 0, -1},
      {249, 0, -1},   {250, 0x00, 21}, {250, 0x3F, 21}, {250, 0x40, 20}, {250, 0xF0, 20}, {251, 0, 22},
      {252, 0, 13},   {253, 0, 13},   {254, 0, 12},   {255, 0, 12},
  };
  for (const Case& c : cases) {
    // A flag left from the previous case would be reported as a second record.
    clear_flags();
    trigger_city_tile_sound(c.code, c.state);
    EXPECT_EQ(flagged(), c.record) << c.code << " state " << c.state;
  }
}

// 212 and 213 are neighbours with different records, and 210 is the last code without one.
TEST_F(AmbientSounds, ProvinceCodesChooseTheirRecords) {
  struct Case {
    int32_t code, record;
  } cases[] = {{0, -1},   {210, -1}, {211, 12}, {212, 5},  {213, 4},  {219, 4},  {220, 11}, {223, 11},
               {224, 2},  {227, 2},  {228, 6},  {231, 6},  {232, 7},  {235, 7},  {236, 3},  {255, 3}};
  for (const Case& c : cases) {
    clear_flags();
    trigger_province_tile_sound(c.code);
    EXPECT_EQ(flagged(), c.record) << c.code;
  }
}

// Types 0, 18 and -5 lie outside the known ones and fall back to record 0, which is still flagged
// and raised; no row expects -1.
TEST_F(AmbientSounds, BattleTypesChooseTheirRecords) {
  struct Case {
    int32_t type, death, hit, missile_hit, launch, advance;
  } cases[] = {
      {0, 0, 0, 0, 0, 0},       {1, 12, 8, 6, 4, 15},     {2, 12, 8, 6, 4, 15},   {3, 12, 9, 6, 4, 15},
      {4, 13, 8, 11, 0, 15},    {5, 13, 8, 11, 0, 15},    {6, 13, 10, 11, 0, 15}, {7, 13, 7, 11, 0, 15},
      {8, 13, 10, 11, 0, 15},   {9, 13, 9, 11, 0, 15},    {10, 13, 9, 6, 4, 15},  {11, 13, 8, 3, 1, 16},
      {12, 13, 8, 3, 1, 16},    {13, 13, 8, 3, 1, 16},    {14, 13, 9, 3, 1, 16},  {15, 14, 9, 3, 1, 16},
      {16, 13, 9, 3, 1, 15},    {17, 13, 9, 11, 0, 15},   {18, 0, 0, 0, 0, 0},    {-5, 0, 0, 0, 0, 0},
  };
  struct Trigger {
    void (*fire)(int32_t);
    // A pointer to member picks the column of Case that holds this trigger's expected record, so
    // one loop checks all five functions.
    int32_t Case::*record;
    int32_t raise;  // the counter's change from 100; 0: set to 200 (death) or raised to 199 (advance)
  } triggers[] = {{trigger_death_sound, &Case::death, 0},
                  {trigger_hit_sound, &Case::hit, 25},
                  {trigger_missile_hit_sound, &Case::missile_hit, 25},
                  {trigger_launch_sound, &Case::launch, 40},
                  {trigger_advance_sound, &Case::advance, 0}};
  for (const Case& c : cases) {
    for (const Trigger& t : triggers) {
      // Must also end the advance hold: no tick runs between the cases, and a hold still running
      // would give 185 where 199 is expected.
      reset_ambient_sounds();
      // From 100, a hit gives 125 and a launch 140, so an addition cannot be mistaken for a fixed
      // value.
      for (AmbientSoundRecord& a : ambient_sounds) a.counter = 100;
      t.fire(c.type);
      const int32_t record = c.*t.record;
      EXPECT_EQ(flagged(), record) << "type " << c.type;
      const int32_t expected = t.raise != 0 ? 100 + t.raise : t.fire == trigger_death_sound ? 200 : 199;
      EXPECT_EQ(ambient_sounds[record].counter, expected) << "type " << c.type;
    }
  }
}

}  // namespace
