// SPDX-License-Identifier: MIT
// Recorded music on a fake device: mode words, which kind plays, streaming, rotation and fades.
#include "host/music/recorded_music.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/asset_view.h"
#include "host/audio/audio_channels.h"
#include "host/audio/sound_flags.h"
#include "tests/audio/fake_audio.h"

namespace {

class RecordedMusic : public ::testing::Test {
 protected:
  void SetUp() override {
    install_fake_audio();
    reset_sound_flags();
    reset_recorded_music();
    ASSERT_TRUE(host_setup_roots(dir_.path.c_str()));
  }
  void TearDown() override {
    recmusic_stop_all();
    remove_fake_audio();
    host_setup_roots(nullptr);
  }
  // A track of n bytes, every byte the same value so the tests can tell tracks apart.
  void track(const char* name, size_t n, uint8_t value) { dir_.write(name, std::vector<uint8_t>(n, value)); }
  void play_for(int calls) {
    for (int i = 0; i < calls; ++i) {
      fake_audio.advance(20);
      recmusic_pump();
    }
  }
  AudioTempDir dir_;
};

TEST(RecordedMusicMode, Words) {
  struct Case {
    const char* text;
    int ok, mode;
  } cases[] = {{"windows", 1, 1}, {"recorded", 1, 1}, {"dos", 1, 0}, {"xmidi", 1, 0},
               {"Windows", 0, 7}, {"", 0, 7},        {"dos ", 0, 7}, {nullptr, 0, 7}};
  for (const Case& c : cases) {
    int mode = 7;
    EXPECT_EQ(recmusic_parse_mode(c.text, &mode), c.ok) << (c.text ? c.text : "null");
    EXPECT_EQ(mode, c.mode);
  }
}

TEST_F(RecordedMusic, WhichKindIsInUse) {
  recmusic_set_mode(1);
  EXPECT_EQ(recmusic_available(), 0);  // windows asked for, but no tracks: FM music
  track("citypro0.raw", 100, 1);
  EXPECT_EQ(recmusic_available(), 1);
  recmusic_set_mode(0);
  EXPECT_EQ(recmusic_available(), 1);  // dos asked for, no bank: the tracks
  dir_.write("cityprov.xmi", {1});
  dir_.write("PELLAX.AD", {1});
  EXPECT_EQ(recmusic_available(), 0);
  recmusic_note_bank_unusable(1);      // the bank is there but does not load
  EXPECT_EQ(recmusic_available(), 1);
}

TEST_F(RecordedMusic, TrackNamesMapToFiles) {
  track("citypro0.raw", 22050, 1);
  track("forum0.raw", 22050, 2);
  track("forum2.raw", 22050, 4);
  track("battle0.raw", 22050, 5);
  recmusic_set_mode(1);
  struct Case {
    const char* track;
    int32_t taken;
    uint8_t value;
  } cases[] = {{"forum1.xmi", 1, 2}, {"forum3.xmi", 1, 4}, {"forum4.xmi", 0, 0}, {"forumx", 0, 0},
               {"batest2.xmi", 1, 5}, {"batestanything", 1, 5}, {"battle.xmi", 0, 0}};
  for (const Case& c : cases) {
    recmusic_stop(1);
    EXPECT_EQ(recmusic_play(c.track, 1), c.taken) << c.track;
    EXPECT_STREQ(recmusic_other_request, c.track);
    if (c.taken) {
      ASSERT_NE(fake_stream_of(10), nullptr);
      EXPECT_EQ(fake_stream_of(10)->history.at(0), c.value) << c.track;
    }
  }
}

TEST_F(RecordedMusic, StreamsInChunksUnderHalfASecond) {
  track("citypro0.raw", 22050 * 3, 1);
  recmusic_set_mode(1);
  ASSERT_EQ(recmusic_play("cityprov.xmi", 0), 1);
  FakeStream* city = fake_stream_of(9);
  ASSERT_NE(city, nullptr);
  // Two chunks are 499.9 ms, under the 500 ms mark, so a third one goes at once.
  EXPECT_EQ(city->puts, 3);
  EXPECT_EQ(city->history.size(), 16536u);
  EXPECT_EQ(audio_slots[9].spec.rate, 22050);
  play_for(12);  // 509 ms left
  EXPECT_EQ(city->puts, 3);
  play_for(1);
  EXPECT_EQ(city->puts, 4);
  EXPECT_GE(audio_queued_ms(9), 500u);
}

TEST_F(RecordedMusic, CityFilesRotateAndStopAtAMissingOne) {
  track("citypro0.raw", 5512, 10);
  track("citypro1.raw", 5512, 11);
  track("citypro2.raw", 5512, 12);
  recmusic_set_mode(1);
  ASSERT_EQ(recmusic_play("cityprov.xmi", 0), 1);
  play_for(60);
  const std::vector<uint8_t>& h = fake_stream_of(9)->history;
  std::vector<uint8_t> order;
  for (size_t i = 0; i < h.size(); i += 5512) order.push_back(h[i]);
  ASSERT_GE(order.size(), 5u);
  EXPECT_EQ(std::vector<uint8_t>(order.begin(), order.begin() + 5), (std::vector<uint8_t>{10, 11, 12, 10, 11}));

  recmusic_stop_all();
  dir_.write("citypro2.raw", {});
  ASSERT_EQ(recmusic_play("cityprov.xmi", 0), 1);
  play_for(60);
  EXPECT_EQ(music_streams[0].active, 0);  // after file 1 there is nothing to move on to
  EXPECT_EQ(audio_slots[9].stream, nullptr);
}

TEST_F(RecordedMusic, FadesInOverFiftyCallsAndFadesByTime) {
  track("citypro0.raw", 22050 * 30, 1);
  music_volume = 80;
  recmusic_set_mode(1);
  ASSERT_EQ(recmusic_play("cityprov.xmi", 0), 1);
  EXPECT_FLOAT_EQ(audio_slots[9].gain, 0.8f / 50);  // the start pumps once: the first step
  play_for(49);  // the start already pumped once
  EXPECT_FLOAT_EQ(music_streams[0].volume, 0.8f);
  EXPECT_FLOAT_EQ(music_streams[0].step, 0.0f);
  EXPECT_FLOAT_EQ(audio_slots[9].gain, 0.8f);

  recmusic_set_volume(0, 0, 1000);
  play_for(49);
  EXPECT_GT(music_streams[0].volume, 0.0f);
  play_for(1);
  EXPECT_FLOAT_EQ(music_streams[0].volume, 0.0f);

  // A fade shorter than one pump period takes one step rather than dividing by zero.
  recmusic_set_volume(0, 127, 10);
  play_for(1);
  EXPECT_FLOAT_EQ(music_streams[0].volume, 1.0f);
  recmusic_set_volume(0, 200, 0);
  EXPECT_FLOAT_EQ(audio_slots[9].gain, 1.0f);
  recmusic_set_volume(2, 0, 0);  // no such stream: nothing
}

TEST_F(RecordedMusic, ForumPausesTheCityWhichResumesAtFullVolume) {
  track("citypro0.raw", 22050 * 30, 1);
  track("forum1.raw", 22050 * 30, 2);
  music_volume = 50;
  recmusic_set_mode(1);
  ASSERT_EQ(recmusic_play("cityprov.xmi", 0), 1);
  play_for(3);
  ASSERT_EQ(recmusic_play("forum2.xmi", 1), 1);
  EXPECT_EQ(music_streams[0].paused, 1);
  EXPECT_EQ(audio_slots[9].paused, 1);
  const uint64_t city_offset = music_streams[0].offset;
  play_for(10);
  EXPECT_EQ(music_streams[0].offset, city_offset);  // a paused stream is not pumped
  ASSERT_EQ(recmusic_play("cityprov.xmi", 0), 1);
  EXPECT_EQ(music_streams[1].active, 0);
  EXPECT_EQ(music_streams[0].paused, 0);
  EXPECT_FLOAT_EQ(audio_slots[9].gain, 0.5f);  // no fade on return
  EXPECT_FLOAT_EQ(music_streams[0].step, 0.0f);
  EXPECT_EQ(music_streams[0].offset, city_offset);
  EXPECT_EQ(recmusic_play("cityprov.xmi", 0), 1);  // already playing: left as it is
  EXPECT_EQ(music_streams[0].offset, city_offset);
}

int stops = 0;
std::vector<std::pair<std::string, int32_t>> replayed;

TEST_F(RecordedMusic, ModeChangeReplaysTheLastRequests) {
  const RecmusicHooks hooks{[] { ++stops; },
                            [](const char* name, int32_t slot) { replayed.push_back({name, slot}); }};
  recmusic_set_hooks(&hooks);
  stops = 0;
  replayed.clear();
  track("citypro0.raw", 22050, 1);
  dir_.write("cityprov.xmi", {1});
  dir_.write("pellax.opl", {1});
  recmusic_set_mode(1);  // nothing requested yet: nothing happens
  EXPECT_EQ(stops, 0);
  recmusic_set_mode(0);
  EXPECT_EQ(recmusic_play("cityprov.xmi", 0), 0);  // the FM path plays it
  EXPECT_EQ(recmusic_play("batest2.xmi", 1), 0);
  recmusic_set_mode(1);
  EXPECT_EQ(stops, 1);
  ASSERT_EQ(replayed.size(), 2u);
  EXPECT_EQ(replayed[0], std::make_pair(std::string("cityprov.xmi"), 0));
  EXPECT_EQ(replayed[1], std::make_pair(std::string("batest2.xmi"), 1));
  recmusic_set_mode(1);  // no change of kind
  EXPECT_EQ(stops, 1);
  music_enabled = 0;
  recmusic_set_mode(0);
  EXPECT_EQ(stops, 1);
}

TEST_F(RecordedMusic, StopAllForgetsEverything) {
  track("citypro0.raw", 22050, 1);
  track("forum0.raw", 22050, 2);
  recmusic_set_mode(1);
  recmusic_play("cityprov.xmi", 0);
  recmusic_play("forum1.xmi", 1);
  recmusic_pause(1);
  EXPECT_EQ(music_streams[1].active, 0);
  EXPECT_EQ(recmusic_other_active, 0);
  recmusic_stop_all();
  EXPECT_EQ(music_streams[0].active, 0);
  EXPECT_STREQ(recmusic_city_request, "");
  EXPECT_STREQ(recmusic_other_request, "");
  EXPECT_EQ(audio_slots[9].stream, nullptr);
  EXPECT_EQ(recmusic_start(0, "missing.raw", 0), 0);
  EXPECT_EQ(recmusic_start(5, "citypro0.raw", 0), 0);
}

}  // namespace
