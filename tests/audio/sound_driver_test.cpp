// SPDX-License-Identifier: MIT
// The sound driver on a fake device: sample handles, the WAV gate, tones, speech, the music
// pump's release tail and the start-up fallback to recorded music.
#include "host/audio/sound_driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/sound/tones.h"
#include "host/asset_view.h"
#include "host/audio/audio_channels.h"
#include "host/audio/sound_flags.h"
#include "host/music/recorded_music.h"
#include "tests/audio/fake_audio.h"

namespace {

// Calls the driver directly, below the game's sound control, with images built in memory or files
// put in the fixture's folder. A sample goes from handle to image to start and then plays on the
// channel numbered one lower, draining as the fake clock advances; a sequence is rendered in
// blocks to channel 8 by the pump that audio_service runs. The driver's state is global, so the
// fixture resets it and installs the fake device before start-up, and shuts the driver down before
// removing the fake.
class SoundDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    install_fake_audio();
    reset_sound_flags();
    reset_recorded_music();
    ASSERT_TRUE(host_setup_roots(folder_.path.c_str()));
    sound_driver_startup();
    int32_t ready = 0;
    ASSERT_EQ(digital_output_open(&ready), 0);
    ASSERT_EQ(ready, 1);
    // digital_output_open reports through its argument, so the flag that the tones check is set by
    // hand.
    digital_ready = 1;
  }
  void TearDown() override {
    sound_driver_shutdown();
    remove_fake_audio();
    host_setup_roots(nullptr);
  }
  void use_mkdata_files(std::initializer_list<const char*> names) {
    for (const char* name : names) folder_.write(name, read_file_bytes(mkdata_audio_folder() + "/" + name));
  }
  AudioTempDir folder_;
};

TEST_F(SoundDriver, SixSampleHandlesThenNone) {
  for (int32_t h = 1; h <= 6; ++h) EXPECT_EQ(sample_handle_alloc(), h);
  EXPECT_EQ(sample_handle_alloc(), 0);
  EXPECT_EQ(sample_status(7), HANDLE_DONE);
  EXPECT_EQ(sample_start(0), nullptr);
}

TEST_F(SoundDriver, WavHeaderGateAtTheCacheEntrySize) {
  // A RIFF length leaves out the first 8 bytes and here counts 36 header bytes and the samples:
  // 19956 + 36 = 19992, which makes the image exactly the 20000 bytes of a cache entry.
  const std::vector<uint8_t> pcm(19992 - 36, 128);
  // Only the claimed length changes between cases, not the samples: it must cover at least the
  // 4-byte form type and, with the 8 bytes before it, stay within 20000.
  struct Case {
    int64_t riff_length;
    int32_t accepted;
  } cases[] = {{19992, 1}, {19993, 0}, {4, 1}, {3, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> wav = make_wav_u8(pcm, 22050, c.riff_length);
    sample_init(1);
    EXPECT_EQ(sample_set_wav(1, wav.data(), static_cast<int64_t>(wav.size())), c.accepted) << c.riff_length;
    if (c.accepted) {
      EXPECT_EQ(sample_slots[0].size, static_cast<uint64_t>(c.riff_length + 8));
    }
  }
  std::vector<uint8_t> not_wave = make_wav_u8(pcm, 22050);
  not_wave[8] = 'X';
  sample_init(2);
  EXPECT_EQ(sample_set_wav(2, not_wave.data(), 20000), 0);
  EXPECT_EQ(sample_slots[1].image, nullptr);
}

TEST_F(SoundDriver, ShortReadPlaysOnlyTheBytesRead) {
  // A 20000-byte cache entry still holding an older, longer sample past a short file.
  std::vector<uint8_t> entry(20000, 0xAA);
  const std::vector<uint8_t> old_sample = make_wav_u8(std::vector<uint8_t>(10000, 50), 22050);
  std::copy(old_sample.begin(), old_sample.end(), entry.begin());
  // The header claims 10036 + 8 = 10044 bytes, but only 44 + 100 = 144 were read. Unless the
  // driver takes the smaller figure, it plays on into the old sample's bytes of 50.
  const std::vector<uint8_t> short_file = make_wav_u8(std::vector<uint8_t>(100, 200), 22050, 10036);
  std::copy(short_file.begin(), short_file.end(), entry.begin());
  sample_init(1);
  ASSERT_EQ(sample_set_wav(1, entry.data(), static_cast<int64_t>(short_file.size())), 1);
  EXPECT_EQ(sample_slots[0].size, short_file.size());
  ASSERT_NE(sample_start(1), nullptr);
  EXPECT_EQ(fake_stream_of(0)->queued, std::vector<uint8_t>(100, 200));
}

TEST_F(SoundDriver, SampleRunsDryAndEnds) {
  ASSERT_EQ(sample_handle_alloc(), 1);
  const std::vector<uint8_t> wav = make_wav_u8(std::vector<uint8_t>(2205, 90), 22050);  // 100 ms
  sample_init(1);
  EXPECT_EQ(sample_start(1), nullptr);  // no image yet
  ASSERT_EQ(sample_set_wav(1, wav.data(), static_cast<int64_t>(wav.size())), 1);
  sample_set_loops(1, 2);
  ASSERT_EQ(sample_start(1), wav.data());
  EXPECT_EQ(sample_status(1), HANDLE_PLAYING);
  fake_audio.advance(150);
  EXPECT_EQ(sample_status(1), HANDLE_PLAYING);  // two loops: 200 ms
  fake_audio.advance(50);
  EXPECT_EQ(sample_status(1), HANDLE_DONE);
  ASSERT_NE(sample_start(1), nullptr);
  sample_end(1);
  EXPECT_EQ(sample_status(1), HANDLE_DONE);
  EXPECT_EQ(audio_slots[0].stream, nullptr);
}

TEST_F(SoundDriver, DigitalVolumeSetsChannelsZeroToSeven) {
  set_digital_master_volume(64);
  // The volume is a share of 127. Channel 8, the music, and those above it keep full gain.
  for (int32_t c = 0; c < 11; ++c) EXPECT_FLOAT_EQ(audio_slots[c].gain, c <= 7 ? 64.0f / 127.0f : 1.0f) << c;
}

TEST_F(SoundDriver, BeepLowBytesAndWait) {
  const uint64_t start = fake_audio.now;
  beep_low();
  ASSERT_NE(fake_stream_of(6), nullptr);
  const std::vector<uint8_t>& bytes = fake_stream_of(6)->history;
  // 50 ms at 22050 Hz is 1102.5 samples, cut to 1102.
  ASSERT_EQ(bytes.size(), 1102u);
  // i * 440 / 22050 counts the half-waves of a 220 Hz square wave: 50 * 440 = 22000 gives 0 and
  // the low level 80, 51 * 440 = 22440 gives 1 and 176, and 101 * 440 = 44440 gives 2 and 80
  // again.
  for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], (i * 440 / 22050) % 2 ? 176 : 80) << i;
  EXPECT_EQ(bytes[50], 80);
  EXPECT_EQ(bytes[51], 176);
  EXPECT_EQ(bytes[101], 80);
  EXPECT_EQ(fake_audio.delayed_ms, 50u);
  EXPECT_EQ(fake_audio.now, start + 50);
  digital_ready = 0;
  beep_high();
  EXPECT_EQ(fake_audio.delayed_ms, 50u);  // no output, no wait
}

TEST_F(SoundDriver, VoiceClipIgnoredWhileAnotherPlays) {
  folder_.write("a01.raw", std::vector<uint8_t>(22050, 100));
  folder_.write("a02.raw", std::vector<uint8_t>(2205, 150));
  voice_clip_play("a01.raw");
  ASSERT_EQ(voice_clip_playing, 1);
  EXPECT_STREQ(voice_clip_name, "a01.raw");
  voice_clip_play("a02.raw");
  EXPECT_STREQ(voice_clip_name, "a01.raw");
  EXPECT_EQ(fake_stream_of(5)->history.size(), 22050u);
  fake_audio.advance(999);
  // The end of a clip is noticed by audio_service, so the clock has to advance first and the
  // service run after it. At 999 ms the clip's 22050 samples still have one millisecond to go.
  audio_service();
  EXPECT_EQ(voice_clip_playing, 1);
  fake_audio.advance(1);
  audio_service();
  EXPECT_EQ(voice_clip_playing, 0);
  voice_clip_play("a02.raw");
  EXPECT_EQ(voice_clip_playing, 1);
  voice_clip_stop();
  EXPECT_EQ(voice_clip_playing, 0);
  EXPECT_EQ(audio_slots[5].stream, nullptr);
  speech_enabled = 0;
  voice_clip_play("a02.raw");
  EXPECT_EQ(voice_clip_playing, 0);
  speech_enabled = 1;
  voice_clip_play("missing.raw");
  EXPECT_EQ(voice_clip_playing, 0);
}

TEST_F(SoundDriver, MusicPumpKeepsAheadThenSixteenReleaseBlocks) {
  use_mkdata_files({"pellax.opl"});
  const std::vector<uint8_t> xmi = read_file_bytes(mkdata_audio_folder() + "/cityprov.xmi");
  static uint8_t buffer[65536];
  std::copy(xmi.begin(), xmi.end(), buffer);
  int32_t ready = 0;
  ASSERT_EQ(music_output_open(&ready), 0);
  ASSERT_NE(music_player, nullptr);
  ASSERT_EQ(sequence_handle_alloc(), 1);
  ASSERT_EQ(sequence_handle_alloc(), 2);
  EXPECT_EQ(sequence_handle_alloc(), 0);
  ASSERT_EQ(sequence_init(1, buffer, 0), 1);
  int triggers = 0;
  static int* trigger_count = &triggers;
  sequence_set_trigger_callback(1, [](int32_t handle, int32_t, int32_t) {
    EXPECT_EQ(handle, 1);
    ++*trigger_count;
  });
  sequence_start(1);
  EXPECT_EQ(sequence_status(1), HANDLE_PLAYING);
  FakeStream* music = fake_stream_of(8);
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->puts, 3);  // 3 x 46.4 ms reaches 100 ms
  EXPECT_GE(audio_queued_ms(8), 100u);
  for (int i = 0; i < 30; ++i) {
    fake_audio.advance(20);
    audio_service();
  }
  EXPECT_GE(audio_queued_ms(8), 100u);
  EXPECT_GT(triggers, 0);
  bool sound = false;
  // The stream holds 16-bit samples, low byte first, so two bytes are joined before the test for a
  // non-zero one.
  for (size_t i = 0; i + 1 < music->history.size(); i += 2)
    sound |= (music->history[i] | music->history[i + 1] << 8) != 0;
  EXPECT_TRUE(sound);

  sequence_stop(1);
  EXPECT_EQ(sequence_status(1), HANDLE_STOPPED);
  const int32_t before = music->puts;
  // This is 4000 ms of service, far longer than 16 blocks of 46.4 ms, about 742 ms, so a pump that
  // ran on after the release tail would show more than 16 puts.
  for (int i = 0; i < 200; ++i) {
    fake_audio.advance(20);
    audio_service();
  }
  EXPECT_EQ(music->puts - before, 16);
  EXPECT_EQ(music_ringout, 0);
  sequence_resume(1);
  EXPECT_GT(music->puts - before, 16);
}

TEST_F(SoundDriver, SequenceHandlesWithoutAPlayerAreSilent) {
  ASSERT_EQ(sequence_handle_alloc(), 1);
  EXPECT_EQ(sequence_status(1), HANDLE_DONE);
  static uint8_t buffer[65536];
  EXPECT_EQ(sequence_init(1, buffer, 0), 0);
  sequence_start(1);
  music_pump();
  EXPECT_EQ(audio_slots[8].stream, nullptr);
}

TEST_F(SoundDriver, MusicStartUpFallsBack) {
  // A usable bank gives the FM player; without one, or with one that cannot be used, recorded
  // tracks take over, and with neither the opening fails and music is switched off.
  struct Case {
    const char* what;
    bool bank, bad_bank, tracks;
    int32_t result, ready, music_on, player, recorded_in_use;
  } cases[] = {
      {"bank", true, false, false, 0, 1, 1, 1, 0},
      {"no bank, tracks", false, false, true, 0, 1, 1, 0, 1},
      {"no bank, no tracks", false, false, false, 1, 0, 0, 0, 0},
      {"unusable bank, tracks", false, true, true, 0, 1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    AudioTempDir dir;
    ASSERT_TRUE(host_setup_roots(dir.path.c_str()));
    dir.write("cityprov.xmi", read_file_bytes(mkdata_audio_folder() + "/cityprov.xmi"));
    if (c.bank) dir.write("pellax.opl", read_file_bytes(mkdata_audio_folder() + "/pellax.opl"));
    if (c.bad_bank) dir.write("PELLAX.AD", std::vector<uint8_t>(64, 0x33));
    if (c.tracks) dir.write("citypro0.raw", std::vector<uint8_t>(5512, 128));
    // Each round closes what the last one opened and sets the music switch again, since the case
    // with neither source leaves it at 0.
    sound_driver_shutdown();
    reset_recorded_music();
    music_enabled = 1;
    int32_t ready = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(music_output_open(&ready), c.result) << c.what;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ready, c.ready) << c.what;
    EXPECT_EQ(music_enabled, c.music_on) << c.what;
    EXPECT_EQ(music_player != nullptr, c.player == 1) << c.what;
    EXPECT_EQ(recmusic_available(), c.recorded_in_use) << c.what;
    // The message appears only when no source is left; falling back to tracks stays quiet even if
    // the bank was bad.
    EXPECT_EQ(err, c.result ? "could not load the Miles OPL bank (PELLAX.OPL or PELLAX.AD)\n" : "") << c.what;
  }
  // The last case's folder ended with its round, so the root goes back to the fixture's.
  ASSERT_TRUE(host_setup_roots(folder_.path.c_str()));
}

TEST_F(SoundDriver, NoDeviceSwitchesSoundAndMusicOff) {
  // SetUp opened the device, so it has to be closed before a failing open can be seen.
  sound_driver_shutdown();
  fake_audio.fail_open = true;
  int32_t ready = 0;
  EXPECT_EQ(digital_output_open(&ready), 1);
  EXPECT_EQ(sound_enabled, 0);
  EXPECT_EQ(music_output_open(&ready), 1);
  EXPECT_EQ(music_enabled, 0);
  EXPECT_EQ(ready, 0);
}

}  // namespace
