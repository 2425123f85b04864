// SPDX-License-Identifier: MIT
// The audio channels on a fake device: end-time estimates, queued time, pause, gain, refusals.
#include "host/audio/audio_channels.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/audio/mixer.h"
#include "host/audio/wav_image.h"
#include "tests/audio/fake_audio.h"

namespace {

// Each test starts with a new fake device and eleven slots, 0 to 10. Time moves only through
// fake_audio.advance, so end times can be compared exactly.
class AudioChannels : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake has to be in place before audio_open, which would otherwise reach for the real
    // device.
    install_fake_audio();
    ASSERT_EQ(audio_open(11), 1);
  }
  void TearDown() override { remove_fake_audio(); }
  std::vector<uint8_t> second_ = std::vector<uint8_t>(22050, 128);  // 1 s of 8-bit mono at 22050 Hz
};

// One second is queued twice. The second block starts where the first ends, so the estimate is
// start + 2000, and 500 ms of playing leaves 1500.
TEST_F(AudioChannels, EndTimeGrowsWithEachQueue) {
  const uint64_t start = fake_audio.now;
  ASSERT_EQ(audio_queue_pcm(9, second_.data(), 22050, 22050, 1, 8, 0), 1);
  EXPECT_EQ(audio_slots[9].end_time, start + 1000);
  ASSERT_EQ(audio_queue_pcm(9, second_.data(), 22050, 22050, 1, 8, 0), 1);
  EXPECT_EQ(audio_slots[9].end_time, start + 2000);
  EXPECT_EQ(audio_queued_ms(9), 2000u);
  fake_audio.advance(500);
  EXPECT_EQ(audio_queued_ms(9), 1500u);
  // After a gap the estimate restarts from now, not from the old end.
  fake_audio.advance(5000);
  ASSERT_EQ(audio_queue_pcm(9, second_.data(), 11025, 22050, 1, 8, 0), 1);
  // 11025 bytes at 22050 Hz are 500 ms. The old end had already passed, and adding to it would
  // give a time that is too early.
  EXPECT_EQ(audio_slots[9].end_time, fake_audio.now + 500);
}

TEST_F(AudioChannels, DurationRoundsUp) {
  const std::vector<uint8_t> block(8192, 0);  // 2048 stereo 16-bit frames: 46.44 ms
  ASSERT_EQ(audio_queue_pcm(8, block.data(), 8192, 44100, 2, 16, 0), 1);
  // Rounded up from 46.44, so the channel does not count as ended while its last samples still
  // play.
  EXPECT_EQ(audio_slots[8].end_time, fake_audio.now + 47);
  EXPECT_EQ(audio_queued_ms(8), 46u);  // the queue figure truncates
}

// 200 of the 1000 ms play before the pause. The end time passes during the 3000 ms pause, yet the
// channel must still count as playing, and resuming moves its end by the length of the pause.
TEST_F(AudioChannels, PausedChannelPlaysOnAndResumeMovesTheEnd) {
  ASSERT_EQ(audio_play_u8(5, second_.data(), 22050, 22050, 1, 1), 1);
  const uint64_t end = audio_slots[5].end_time;
  fake_audio.advance(200);
  audio_pause(5);
  EXPECT_FALSE(fake_stream_of(5)->bound);
  fake_audio.advance(3000);
  EXPECT_EQ(audio_is_playing(5), 1);
  EXPECT_EQ(audio_queued_ms(5), 800u);  // nothing played while unbound
  audio_resume(5);
  EXPECT_TRUE(fake_stream_of(5)->bound);
  EXPECT_EQ(audio_slots[5].end_time, end + 3000);
  EXPECT_EQ(audio_slots[5].paused, 0);
  EXPECT_EQ(audio_slots[5].pause_time, 0u);
}

TEST_F(AudioChannels, EndedChannelIsReleasedWhenAsked) {
  // 2205 bytes at 22050 Hz last 100 ms, so the channel plays at 99 and has ended at exactly 100.
  ASSERT_EQ(audio_play_u8(6, second_.data(), 2205, 22050, 1, 1), 1);  // 100 ms
  fake_audio.advance(99);
  EXPECT_EQ(audio_is_playing(6), 1);
  fake_audio.advance(1);
  // The question itself frees the stream, so the checks on the slot must come after it.
  EXPECT_EQ(audio_is_playing(6), 0);
  EXPECT_EQ(audio_slots[6].stream, nullptr);
  EXPECT_EQ(audio_queued_ms(6), 0u);
  EXPECT_TRUE(fake_audio.live.empty());
}

// SetUp opened eleven slots. Asking for 8 succeeds and changes nothing; asking for 12 adds slot 11
// at full gain, keeps the gain of slot 3 and does not open the device again.
TEST_F(AudioChannels, OpenGrowsButNeverShrinks) {
  audio_set_gain(3, 0.25f);
  EXPECT_EQ(audio_open(8), 1);
  EXPECT_EQ(audio_slot_count, 11);
  EXPECT_EQ(audio_open(12), 1);
  EXPECT_EQ(audio_slot_count, 12);
  EXPECT_FLOAT_EQ(audio_slots[11].gain, 1.0f);
  EXPECT_FLOAT_EQ(audio_slots[3].gain, 0.25f);
  EXPECT_EQ(fake_audio.opens, 1);
  EXPECT_EQ(audio_open(0), 0);
}

TEST_F(AudioChannels, FailedDeviceLeavesNothingOpen) {
  // SetUp has already opened a device; installing the fake again starts from nothing, so that the
  // failing open is really tried.
  install_fake_audio();
  fake_audio.fail_open = true;
  EXPECT_EQ(audio_open(11), 0);
  EXPECT_EQ(audio_device, 0u);
  EXPECT_EQ(audio_slot_count, 0);
  EXPECT_EQ(audio_play_u8(0, second_.data(), 10, 22050, 1, 1), 0);
}

TEST_F(AudioChannels, PlayReplacesAndRepeats) {
  const std::vector<uint8_t> a(100, 1), b(50, 2);
  ASSERT_EQ(audio_play_u8(0, a.data(), 100, 22050, 1, 3), 1);
  // The three repeats are queued at once, 3 * 100 bytes, and flushed once at the end.
  EXPECT_EQ(fake_stream_of(0)->queued.size(), 300u);
  EXPECT_EQ(fake_stream_of(0)->flushes, 1);
  ASSERT_EQ(audio_play_u8(0, b.data(), 50, 22050, 1, 0), 1);  // repeat 0 queues once, cutting the old sound
  EXPECT_EQ(fake_stream_of(0)->queued, b);
  EXPECT_EQ(fake_audio.live.size(), 1u);
}

// Rate, channel count and sample size are changed one at a time, so each must be enough for a
// refusal.
TEST_F(AudioChannels, QueueWithAnotherSpecIsRefused) {
  const std::vector<uint8_t> pcm(400, 0);
  ASSERT_EQ(audio_queue_pcm(8, pcm.data(), 400, 44100, 2, 16, 0), 1);
  EXPECT_EQ(audio_queue_pcm(8, pcm.data(), 400, 22050, 2, 16, 0), 0);
  EXPECT_EQ(audio_queue_pcm(8, pcm.data(), 400, 44100, 1, 16, 0), 0);
  EXPECT_EQ(audio_queue_pcm(8, pcm.data(), 400, 44100, 2, 8, 0), 0);
  EXPECT_EQ(fake_stream_of(8)->queued.size(), 400u);  // the live stream keeps playing
}

TEST_F(AudioChannels, BadArgumentsDoNothing) {
  const uint8_t byte = 0;
  struct Case {
    int32_t channel;
    const void* data;
    int64_t bytes;
    int32_t rate, channels, bits;
  } cases[] = {
      {-1, &byte, 1, 22050, 1, 8}, {11, &byte, 1, 22050, 1, 8},          {0, nullptr, 1, 22050, 1, 8},
      {0, &byte, 0, 22050, 1, 8},  {0, &byte, 2147483648LL, 22050, 1, 8}, {0, &byte, 1, 0, 1, 8},
      {0, &byte, 1, 22050, 0, 8},  {0, &byte, 1, 22050, 1, 24},
  };
  for (const Case& c : cases) EXPECT_EQ(audio_queue_pcm(c.channel, c.data, c.bytes, c.rate, c.channels, c.bits, 0), 0);
  EXPECT_TRUE(fake_audio.live.empty());
  // These two return nothing; the test is that a bad channel does no harm.
  audio_pause(-1);
  audio_set_gain(99, 1.0f);
  EXPECT_EQ(audio_is_playing(11), 0);
  EXPECT_EQ(audio_queued_ms(-5), 0u);
}

TEST_F(AudioChannels, FailedPutReleasesTheChannel) {
  ASSERT_EQ(audio_queue_pcm(9, second_.data(), 100, 22050, 1, 8, 0), 1);
  fake_audio.fail_put = true;
  // The first block had made a working stream. A failed put gives up the whole channel, including
  // what was queued before.
  EXPECT_EQ(audio_queue_pcm(9, second_.data(), 100, 22050, 1, 8, 0), 0);
  EXPECT_EQ(audio_slots[9].stream, nullptr);
  // Puts work again, so the refusal below can come only from failing to create the new stream.
  fake_audio.fail_put = false;
  fake_audio.fail_create = true;
  EXPECT_EQ(audio_queue_pcm(9, second_.data(), 100, 22050, 1, 8, 0), 0);
}

TEST_F(AudioChannels, GainIsStoredClampedAndScaledByTheMaster) {
  audio_set_gain(2, -0.5f);
  // A negative gain is stored as silence.
  EXPECT_EQ(audio_slots[2].gain, 0.0f);
  audio_master_gain = 0.5f;
  audio_set_gain(2, 0.8f);
  ASSERT_EQ(audio_play_u8(2, second_.data(), 100, 22050, 1, 1), 1);
  // 0.5 * 0.8 = 0.4. The slot gain was set before the stream existed, so it has to be applied on
  // creation.
  EXPECT_FLOAT_EQ(fake_stream_of(2)->gain, 0.4f);  // a new stream takes master x slot gain
  audio_set_gain(2, 1.0f);
  // With a stream alive, a new slot gain reaches it at once: 0.5 * 1.0.
  EXPECT_FLOAT_EQ(fake_stream_of(2)->gain, 0.5f);
  audio_stop(2);
  EXPECT_FLOAT_EQ(audio_slots[2].gain, 1.0f);  // kept without a stream
}

TEST_F(AudioChannels, WavImagesPlayTheirOwnFormat) {
  const std::vector<uint8_t> pcm(441, 200);
  const std::vector<uint8_t> wav = make_wav_u8(pcm, 11025);
  ASSERT_EQ(audio_play_wav(1, wav.data(), static_cast<int64_t>(wav.size()), 2), 1);
  EXPECT_EQ(audio_slots[1].spec.rate, 11025);
  EXPECT_EQ(fake_stream_of(1)->queued.size(), 882u);
  // 441 bytes at 11025 Hz are 40 ms, played twice.
  EXPECT_EQ(audio_slots[1].end_time, fake_audio.now + 80);
  EXPECT_EQ(audio_play_wav(1, wav.data(), 20, 1), 0);  // no data chunk inside 20 bytes
  EXPECT_EQ(audio_play_wav(1, nullptr, 100, 1), 0);
}

// Each refused image is a copy of the good one with one field changed, so the refusal can come
// from that field alone.
TEST(WavImage, ChunksAreBoundsChecked) {
  const std::vector<uint8_t> pcm(100, 7);
  std::vector<uint8_t> wav = make_wav_u8(pcm, 22050);
  WavPcm out{};
  ASSERT_EQ(wav_read_pcm(wav.data(), static_cast<int64_t>(wav.size()), &out), 1);
  EXPECT_EQ(out.bytes, 100);
  // A data chunk that claims more than the image holds is cut to the image.
  ASSERT_EQ(wav_read_pcm(wav.data(), static_cast<int64_t>(wav.size()) - 40, &out), 1);
  // The header still claims 100 bytes, but 40 were cut from the end of the image.
  EXPECT_EQ(out.bytes, 60);
  // Compressed data, a huge fmt length, a missing fmt: refused.
  std::vector<uint8_t> adpcm = wav;
  // Byte 20 starts the format tag of the fmt chunk, where plain PCM is 1.
  adpcm[20] = 2;
  EXPECT_EQ(wav_read_pcm(adpcm.data(), static_cast<int64_t>(adpcm.size()), &out), 0);
  std::vector<uint8_t> long_fmt = wav;
  // Bytes 16 to 19 hold the fmt length, low byte first. It becomes 0x7F0000FF, large enough to
  // overflow a 32-bit position if added without a check.
  long_fmt[16] = 0xff;
  long_fmt[19] = 0x7f;
  EXPECT_EQ(wav_read_pcm(long_fmt.data(), static_cast<int64_t>(long_fmt.size()), &out), 0);
  std::vector<uint8_t> no_fmt = wav;
  // Spoils the chunk's name, so the data chunk is reached with no format known.
  no_fmt[12] = 'x';
  EXPECT_EQ(wav_read_pcm(no_fmt.data(), static_cast<int64_t>(no_fmt.size()), &out), 0);
}

// The result is out + in * gain, held within -1 and 1: 0.25 + 0.5 * 0.5 gives 0.5, while 0.75 +
// 0.5 is cut to 1.
TEST(Mixer, AddsWithGainAndClamps) {
  struct Case {
    float out, in, gain, expected;
  } cases[] = {
      {0.0f, 0.5f, 1.0f, 0.5f}, {0.25f, 0.5f, 0.5f, 0.5f}, {0.75f, 0.5f, 1.0f, 1.0f},
      {-0.75f, -0.5f, 1.0f, -1.0f}, {0.3f, 0.9f, 0.0f, 0.3f}, {0.0f, 1.0f, 2.0f, 1.0f},
  };
  for (const Case& c : cases) {
    // The mixer writes its result over the first argument, so the constant case is copied first.
    float out = c.out;
    audio_mix_into(&out, &c.in, 1, c.gain);
    EXPECT_FLOAT_EQ(out, c.expected) << c.out << " + " << c.in << " x " << c.gain;
  }
}

}  // namespace
