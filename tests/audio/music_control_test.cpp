// SPDX-License-Identifier: MIT
// The music control: the phrase rules over moods and holds, and mkdata's XMI files played on
// the two sequence slots through the real sequencer and FM driver on the fake device.
#include "game/sound/music_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/random.h"
#include "game/settings_files.h"
#include "game/sound/music_moods.h"
#include "game/sound/sound_control.h"
#include "game/view/city_figures.h"
#include "game/view/view_core.h"
#include "host/audio/sound_driver.h"
#include "host/music/xmidi_sequencer.h"
#include "tests/audio/game_sound_fixture.h"

namespace {

using MusicControl = GameSound;

// Checks how the music picks its next phrase and how the two sequence slots share playback. The
// MusicMoods tests set the global moods, holds and random value by hand and call the choosing
// functions directly. The MusicControl tests play XMI files on the fake device, where each trigger
// reached by the sequencer makes the callback choose a phrase. Most state is global and outlives a
// test, so tests set what they depend on and put some of it back.
TEST(MusicMoods, CityPhraseByMoodAndHolds) {
  // The first row of numbers holds the inputs, the second the expected results. In a calm group
  // the low three bits of random pick the phrase, with 7 folded onto 6: mood 1 with 0x85 gives 10
  // + 5 = 15, mood 0 with 7 gives 6.
  struct Case {
    const char* what;
    int32_t mood, hold1, province, city, settled, paused, triggers, last_phrase, random;
    int32_t phrase, next_mood, next_settled;
  } cases[] = {
      {"calm", 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 0, 0},
      {"group top twice as likely", 0, 0, 0, 0, 0, 0, 0, 0, 7, 6, 0, 0},
      {"mood 1 calms", 1, 0, 0, 0, 1, 0, 0, 0, 0x85, 15, 0, 0},
      {"mood 2 calms", 2, 0, 0, 0, 2, 0, 0, 0, 2, 22, 1, 1},
      {"mood 3 calms", 3, 0, 0, 0, 3, 0, 0, 0, 6, 36, 2, 2},
      {"welcome letter", 10, 0, 0, 0, 2, 0, 0, 0, 0, 40, 1, 1},
      {"event 12", 12, 0, 0, 0, 0, 0, 0, 0, 0, 42, 0, 0},
      {"event 13 holds 1", 13, 0, 0, 0, 0, 0, 0, 0, 0, 45, 1, 1},
      {"event 14", 14, 0, 0, 0, 3, 0, 0, 0, 0, 43, 1, 1},
      {"event 15", 15, 0, 0, 0, 0, 0, 0, 0, 0, 44, 1, 1},
      {"event 16", 16, 0, 0, 0, 0, 0, 0, 0, 0, 46, 1, 1},
      {"event 17 holds 2", 17, 0, 0, 0, 0, 0, 0, 0, 0, 47, 2, 2},
      {"event 19", 19, 0, 0, 0, 0, 0, 0, 0, 0, 49, 2, 2},
      {"fire alert", 20, 0, 0, 0, 0, 0, 0, 0, 0, 50, 3, 3},
      {"event 23", 23, 0, 0, 0, 0, 0, 0, 0, 0, 53, 3, 3},
      {"unknown mood", 5, 0, 0, 0, 3, 0, 0, 0, 0, 0, 2, 2},
      {"negative mood", -4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"hold 1", 0, 5, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1},
      {"province over hold 1", 0, 5, 9, 0, 0, 0, 0, 0, 1, 1, 2, 2},
      {"city over both", 1, 5, 9, 4, 0, 0, 0, 0, 1, 11, 3, 3},
      {"paused rotation", 0, 0, 0, 0, 0, 1, 3, 0, 0, 3, 0, 0},
      {"paused never repeats", 0, 0, 0, 0, 0, 1, 3, 3, 0, 4, 0, 0},
      {"paused first of group taken", 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0},
      {"paused wraps past the last", 0, 0, 0, 0, 0, 1, 5, 6, 0, 0, 0, 0},
      {"paused in group 20", 2, 0, 0, 0, 2, 1, 2, 0, 0, 25, 1, 1},
  };
  for (const Case& c : cases) {
    // Every input is set again for each row, because choose_city_phrase also writes several of
    // them and one row would otherwise leak into the next.
    music_mood = c.mood;
    music_mood1_hold = c.hold1;
    province_alert = c.province;
    city_alert = c.city;
    city_music_mood = c.settled;
    settings.game_paused = static_cast<uint8_t>(c.paused);
    music_trigger_count = c.triggers;
    music_phrase = c.last_phrase;
    random7 = c.random;
    choose_city_phrase();
    EXPECT_EQ(music_phrase, c.phrase) << c.what;
    EXPECT_EQ(music_mood, c.next_mood) << c.what;
    EXPECT_EQ(city_music_mood, c.next_settled) << c.what;
  }
  // These globals are cleared because the plain TESTs have no fixture to reset them.
  settings.game_paused = 0;
  city_alert = 0;
}

TEST(MusicMoods, EventsStartTheirHolds) {
  struct Case {
    int32_t mood, hold1, province, city;
  } cases[] = {{13, 200, 0, 0}, {16, 200, 0, 0}, {17, 0, 200, 0}, {19, 0, 200, 0}, {20, 0, 0, 200}, {23, 0, 0, 200}};
  for (const Case& c : cases) {
    // All three holds start at 0, so a hold started by the wrong event shows up as well as a
    // missing one.
    music_mood1_hold = province_alert = city_alert = 0;
    music_mood = c.mood;
    choose_city_phrase();
    EXPECT_EQ(music_mood1_hold, c.hold1) << c.mood;
    EXPECT_EQ(province_alert, c.province) << c.mood;
    EXPECT_EQ(city_alert, c.city) << c.mood;
  }
  city_alert = 5;
  province_alert = 0;
  // A tick takes 5 down to 4, leaves 0 alone and brings a negative hold back to 0.
  music_mood1_hold = -3;
  music_mood_timers_tick();
  EXPECT_EQ(city_alert, 4);
  EXPECT_EQ(province_alert, 0);
  EXPECT_EQ(music_mood1_hold, 0);
  city_alert = 0;
}

TEST(MusicMoods, BattlePhraseByMoodAndPairToggle) {
  // Toggle 1 picks the first phrase of a pair and toggle 0 follows with the next number. Mood 2
  // with random 4 gives 22 + 4 = 26 and clears the toggle; the next call ignores random, gives 27
  // and sets it again.
  struct Case {
    int32_t mood, toggle, last_phrase, random;
    int32_t phrase, next_toggle;
  } cases[] = {
      {2, 1, 0, 0x04, 26, 0},  {2, 0, 26, 0, 27, 1},   {1, 1, 0, 0x7E, 20, 0},  {3, 1, 0, 0x03, 32, 0},
      {4, 1, 0, 0x06, 44, 0},  {4, 0, 44, 0, 45, 1},   {5, 1, 0, 0x06, 52, 0},  {5, 0, 9, 0x06, 10, 1},
      {6, 0, 0, 0, 0, 0},      {13, 1, 0, 0, 7, 1},    {14, 0, 0, 0, 9, 0},     {18, 0, 0, 0, 13, 0},
      {0, 0, 0, 5, 3, 0},      {19, 0, 0, 0, 6, 0},    {-1, 0, 0, 0x7F, 5, 0},
  };
  for (const Case& c : cases) {
    music_mood = c.mood;
    music_pair_toggle = c.toggle;
    music_phrase = c.last_phrase;
    random7 = c.random;
    choose_battle_phrase();
    EXPECT_EQ(music_phrase, c.phrase) << c.mood << " " << c.toggle;
    EXPECT_EQ(music_pair_toggle, c.next_toggle) << c.mood << " " << c.toggle;
    // The battle mood is recorded even for moods that have no phrase group, such as 6 or -1.
    EXPECT_EQ(battle_music_mood, c.mood);
  }
  // Masking with 6 leaves 0, 2, 4 or 6, so a pick from an even base lands on the first phrase of a
  // pair: 127 from base 38 gives 44.
  for (int32_t r = 0; r < 128; ++r) {
    random7 = r;
    EXPECT_EQ(pick_phrase_pair(38), 38 + (r & 6));
    EXPECT_EQ(pick_phrase_pair(46) % 2, 0);
  }
}

TEST(MusicMoods, RestoreAfterALoadByView) {
  city_music_mood = 2;
  battle_music_mood = 4;
  // View 2 takes back the battle mood, view 1 the city mood.
  view_kind = 2;
  restore_music_mood();
  EXPECT_EQ(music_mood, 4);
  view_kind = 1;
  restore_music_mood();
  EXPECT_EQ(music_mood, 2);
  view_kind = 0;
}

// Plays the music until `count` more triggers were seen, timers ticked `steps` times after each.
struct TriggerLog {
  std::vector<int32_t> values;   // what each trigger carried: the phrase that just ended
  std::vector<int32_t> phrases;  // what each chose
  int32_t steps = 0;
};
// The callback has no parameter for user data, so the log reaches it through this pointer, which
// is set only while play_until runs.
TriggerLog* trigger_log = nullptr;

void logging_callback(int32_t handle, int32_t channel, int32_t value) {
  // The real callback must run first: it chooses the new phrase, which is then logged beside the
  // value of the old one.
  music_trigger_callback(handle, channel, value);
  trigger_log->values.push_back(value);
  trigger_log->phrases.push_back(music_phrase);
  for (int32_t i = 0; i < trigger_log->steps; ++i) music_mood_timers_tick();
}

void play_until(TriggerLog& log, size_t count) {
  trigger_log = &log;
  sequence_set_trigger_callback(1, logging_callback);
  sequence_set_trigger_callback(2, logging_callback);
  // The limit of 4000 rounds of 20 ms, 80 virtual seconds, ends the loop when no trigger comes;
  // the caller then sees a short log.
  for (int32_t i = 0; i < 4000 && log.phrases.size() < count; ++i) {
    fake_audio.advance(20);
    audio_service();
  }
  trigger_log = nullptr;
}

TEST_F(MusicControl, FireAlertWalksFromTheAlarmBackToCalm) {
  view_kind = 0;
  random7 = 0x23;  // phrase 3 of each group
  play_music_file("cityprov.xmi", 0);
  ASSERT_EQ(sequence_status(1), HANDLE_PLAYING);
  TriggerLog log;
  // The alarm sets a hold of 200, and 50 ticks follow each trigger. The hold is 150 after phrase
  // 50, then 100, 50 and 0 after the first three 33s. The fourth 33 is the first choice without a
  // hold, and from there the mood falls one group per trigger: 23, 13, 3.
  log.steps = 50;
  music_mood = 20;  // the "Fire Alert!" message
  play_until(log, 10);
  const std::vector<int32_t> expected = {50, 33, 33, 33, 33, 23, 13, 3, 3, 3};
  EXPECT_EQ(log.phrases, expected);
  // Each trigger carries the marker of the phrase that ended: the branch to every choice took.
  ASSERT_EQ(log.values.size(), expected.size());
  EXPECT_EQ(log.values[0], 0);
  for (size_t i = 1; i < expected.size(); ++i) EXPECT_EQ(log.values[i], expected[i - 1]) << i;
  EXPECT_EQ(city_alert, 0);
  EXPECT_EQ(music_trigger_count, 10);
}

TEST_F(MusicControl, BattleMusicChoosesBattlePhrases) {
  view_kind = 2;
  // 0x02 selects 22 + 2 = 24 whenever the toggle asks for a new pair, so 24 and its partner 25
  // alternate.
  random7 = 0x02;
  play_music_file("batest2.xmi", 1);
  ASSERT_EQ(sequence_status(2), HANDLE_PLAYING);
  music_mood = 2;
  music_pair_toggle = 1;
  battle_mood_event = 1;
  TriggerLog log;
  play_until(log, 4);
  EXPECT_EQ(log.phrases, (std::vector<int32_t>{24, 25, 24, 25}));
  EXPECT_EQ(battle_mood_event, 0);
  view_kind = 0;
}

TEST_F(MusicControl, ForumPausesTheCityMusicWhichResumesWhereItStopped) {
  play_music_file("cityprov.xmi", 0);
  TriggerLog log;
  play_until(log, 3);
  const XmidiSequence* city = sequence_slots[0].sequence;
  play_music_file("forum1.xmi", 1);
  EXPECT_EQ(sequence_status(1), HANDLE_STOPPED);
  EXPECT_EQ(sequence_status(2), HANDLE_PLAYING);
  // Sampled after the forum music started, so any later change would mean the paused city sequence
  // was still serviced.
  const uint8_t* cursor = city->cursor;
  const int32_t ticks = city->tick_count;
  ASSERT_GT(ticks, 90);  // three phrases of 30 ticks
  for (int32_t i = 0; i < 20; ++i) {
    fake_audio.advance(20);
    audio_service();
  }
  EXPECT_EQ(city->tick_count, ticks);  // paused: not serviced while the forum plays
  EXPECT_EQ(city->cursor, cursor);
  play_music_file("cityprov.xmi", 0);
  // The forum sequence is ended for good, whereas the city's was only stopped and can resume.
  EXPECT_EQ(sequence_status(2), HANDLE_DONE);
  EXPECT_EQ(sequence_status(1), HANDLE_PLAYING);
  EXPECT_GE(city->tick_count, ticks);  // a restart would have counted from 0 again
}

TEST_F(MusicControl, StopMusicPausesTheCityAndEndsTheOther) {
  play_music_file("cityprov.xmi", 0);
  stop_music();
  EXPECT_EQ(sequence_status(1), HANDLE_STOPPED);
  play_music_file("forum2.xmi", 1);
  EXPECT_EQ(sequence_status(2), HANDLE_PLAYING);
  // The second stop ends slot 2 and leaves the already paused city as it was.
  stop_music();
  EXPECT_EQ(sequence_status(1), HANDLE_STOPPED);
  EXPECT_EQ(sequence_status(2), HANDLE_DONE);
}

TEST_F(MusicControl, StartsFadeInAndVolumeFollowsTheSetting) {
  settings.music_volume = 50;
  play_music_file("cityprov.xmi", 0);
  const XmidiSequence* city = sequence_slots[0].sequence;
  // The setting is a percentage of 127, rounded down: 50 gives 63, and 40 below gives 50.
  EXPECT_EQ(city->volume_target, 63);
  EXPECT_LT(city->volume, 63);  // a one-second fade from 0
  // One second is 1000 * 1000 microseconds, spread over 63 volume steps.
  EXPECT_EQ(city->volume_fade_step, 1000 * 1000 / 63);
  settings.music_volume = 40;
  apply_music_volume();
  // A changed setting skips the fade and reaches both slots at once, including the one that is not
  // playing.
  EXPECT_EQ(city->volume, 50);
  EXPECT_EQ(sequence_slots[1].sequence->volume, 50);
  // A setting beyond 100 is held at the top volume of 127.
  settings.music_volume = 1000;
  apply_music_volume();
  EXPECT_EQ(city->volume, 127);
}

TEST_F(MusicControl, RefusedRequestsChangeNothing) {
  play_music_file("cityprov.xmi", 0);
  // The rows cover an empty and a null name, slots on either side of 0 and 1, a file that does not
  // exist, and music switched off.
  struct Case {
    const char* name;
    int32_t slot;
    uint8_t music_on;
  } cases[] = {{"", 0, 1}, {nullptr, 1, 1}, {"forum1.xmi", 2, 1}, {"forum1.xmi", -1, 1},
               {"nosuch.xmi", 1, 1}, {"forum1.xmi", 1, 0}};
  for (const Case& c : cases) {
    settings.music_enabled = c.music_on;
    play_music_file(c.name, c.slot);
    // The city has to play on through every refusal, since a valid request for slot 1 would have
    // paused it.
    EXPECT_EQ(sequence_status(1), HANDLE_PLAYING) << (c.name ? c.name : "null") << " " << c.slot;
    EXPECT_NE(sequence_status(2), HANDLE_PLAYING) << (c.name ? c.name : "null") << " " << c.slot;
  }
}

TEST_F(MusicControl, TruncatedFileAfterAWholeOneStartsNothingStale) {
  play_music_file("batest2.xmi", 1);
  ASSERT_EQ(sequence_status(2), HANDLE_PLAYING);
  // forum1.xmi cut before its branch and event chunks: the rest of the buffer still held
  // batest2.xmi's, laid out alike.
  std::vector<uint8_t> cut = read_file_bytes(mkdata_audio_folder() + "/forum1.xmi");
  cut.resize(60);
  write_file("forum1.xmi", cut);
  play_music_file("forum1.xmi", 1);
  EXPECT_EQ(sequence_status(2), HANDLE_DONE);
  // Loading must clear the buffer behind the 60 bytes read, or the sequencer could find the
  // previous file's chunks there.
  EXPECT_TRUE(std::all_of(music_file_buffer + 60, music_file_buffer + MUSIC_FILE_BYTES, [](uint8_t b) { return b == 0; }));
  TriggerLog log;
  // No trigger is expected, so this runs through all its rounds before giving up.
  play_until(log, 1);
  EXPECT_TRUE(log.phrases.empty());
}

}  // namespace
