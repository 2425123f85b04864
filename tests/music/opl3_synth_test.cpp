// SPDX-License-Identifier: MIT
// The OPL3 emulation: tables, silence, peak level, pitch, envelopes, routing and the resampler.
#include "host/music/opl3_synth.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "tests/music/music_fixtures.h"

namespace {

struct Chip {
  std::unique_ptr<OplChip> chip = std::make_unique<OplChip>();
  explicit Chip(int rate = OPL3_NATIVE_RATE) { opl3_reset(chip.get(), rate); }
  void w(uint16_t reg, uint8_t v) { opl3_write_reg(chip.get(), reg, v); }
  // n native samples of output `which` (0 A, 1 B, 2 C, 3 D).
  std::vector<int16_t> run(int n, int which = 0) {
    std::vector<int16_t> out;
    int16_t s[4];
    for (int i = 0; i < n; ++i) {
      opl3_generate(chip.get(), s);
      out.push_back(s[which]);
    }
    return out;
  }
};

// A pure sine on channel c: silent modulator, carrier at full level with an instant attack.
void sine_voice(Chip& c, int ch, uint16_t fnum, int block, uint8_t c0 = 0x30) {
  static constexpr uint8_t MODULATOR_OFFSET[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
  uint16_t bank = ch >= 9 ? 0x100 : 0;
  int m = MODULATOR_OFFSET[ch % 9];
  c.w(bank + 0x20 + m, 0x01);
  c.w(bank + 0x40 + m, 0x3F);
  c.w(bank + 0x23 + m, 0x01);
  c.w(bank + 0x43 + m, 0x00);
  c.w(bank + 0x63 + m, 0xF0);
  c.w(bank + 0x83 + m, 0x00);
  c.w(bank + 0xC0 + ch % 9, c0);
  c.w(bank + 0xA0 + ch % 9, fnum & 0xFF);
  c.w(bank + 0xB0 + ch % 9, static_cast<uint8_t>(0x20 | block << 2 | fnum >> 8));
}

TEST(Opl3Tables, MatchTheirRules) {
  const uint16_t* ls = opl3_log_sine_table();
  const uint16_t* ex = opl3_exp_table();
  EXPECT_EQ(ls[0], 2137);
  EXPECT_EQ(ls[1], 1731);
  EXPECT_EQ(ls[2], 1543);
  EXPECT_EQ(ls[255], 0);
  EXPECT_EQ(ex[0], 2042);
  EXPECT_EQ(ex[1], 2037);
  EXPECT_EQ(ex[255], 1024);
  for (int i = 1; i < 256; ++i) {
    EXPECT_LE(ls[i], ls[i - 1]);
    EXPECT_LE(ex[i], ex[i - 1]);
  }
}

TEST(Opl3Chip, SilentAfterReset) {
  Chip c;
  for (int which = 0; which < 4; ++which) EXPECT_EQ(peak(c.run(5000, which)), 0);
}

TEST(Opl3Chip, SinePeaksAt4084AndPlays440Hz) {
  Chip c;
  c.w(0x105, 1);
  sine_voice(c, 0, 580, 4);  // 580 x 49716 / 2^16 = 440.0 Hz
  std::vector<int16_t> a = c.run(OPL3_NATIVE_RATE);
  EXPECT_EQ(peak(a), 4085);  // the negative half is the complement: -4084 - 1
  int16_t top = *std::max_element(a.begin(), a.end());
  EXPECT_EQ(top, 4084);
  EXPECT_NEAR(rising_zero_crossings(a), 440, 1);
}

TEST(Opl3Chip, OutputSelectionAndOpl2Mode) {
  Chip c;
  c.w(0x105, 1);
  sine_voice(c, 0, 580, 4, 0x20 | 0x80);  // B and D only
  auto run_all = [&](int n) {
    std::vector<std::vector<int16_t>> o(4);
    int16_t s[4];
    for (int i = 0; i < n; ++i) {
      opl3_generate(c.chip.get(), s);
      for (int k = 0; k < 4; ++k) o[k].push_back(s[k]);
    }
    return o;
  };
  auto o = run_all(2000);
  EXPECT_EQ(peak(o[0]), 0);
  EXPECT_GT(peak(o[1]), 4000);
  EXPECT_EQ(peak(o[2]), 0);
  EXPECT_GT(peak(o[3]), 4000);

  // Without OPL3 mode the selection bits are ignored (A and B) and waveforms keep two bits.
  c.w(0x105, 0);
  run_all(1);  // outputs B and D lag one sample behind
  o = run_all(2000);
  EXPECT_GT(peak(o[0]), 4000);
  EXPECT_GT(peak(o[1]), 4000);
  EXPECT_EQ(peak(o[2]), 0);
  EXPECT_EQ(peak(o[3]), 0);
  c.w(0xE3, 0x07);
  EXPECT_EQ(c.chip->ops[3].wave, 3);
  c.w(0x105, 1);
  c.w(0xE3, 0x07);
  EXPECT_EQ(c.chip->ops[3].wave, 7);
}

TEST(Opl3Chip, WaveformShapes) {
  struct Case {
    uint8_t wave;
    bool has_negative;
    bool has_silence;  // a run of zeros inside one period
  };
  const Case cases[] = {{0, true, false}, {1, false, true}, {2, false, false}, {3, false, true},
                        {4, true, true},  {5, false, true}, {6, true, false},  {7, true, true}};
  for (const Case& k : cases) {
    Chip c;
    c.w(0x105, 1);
    sine_voice(c, 0, 580, 4);
    c.w(0xE3, k.wave);
    std::vector<int16_t> a = c.run(4000);
    a.erase(a.begin(), a.begin() + 500);
    bool negative = std::any_of(a.begin(), a.end(), [](int16_t s) { return s < -1; });
    size_t zeros = 0, longest = 0;
    for (int16_t s : a) longest = std::max(longest, zeros = (s == 0 || s == -1) ? zeros + 1 : 0);
    EXPECT_EQ(negative, k.has_negative) << "wave " << int(k.wave);
    EXPECT_EQ(longest > 10, k.has_silence) << "wave " << int(k.wave);
    EXPECT_GT(peak(a), 3000) << "wave " << int(k.wave);
  }
}

TEST(Opl3Chip, KeyOffReleasesToSilenceAndStaysThere) {
  Chip c;
  sine_voice(c, 0, 580, 4);
  c.w(0x83, 0x0F);  // fast release
  c.run(1000);
  c.w(0xB0, 0x12);  // key off
  c.run(20000);
  EXPECT_EQ(c.chip->eg_level[3], 0x1FF);
  // An off envelope must never wrap back to full volume.
  std::vector<int16_t> a = c.run(100000);
  EXPECT_LE(peak(a), 1);
  EXPECT_EQ(c.chip->eg_level[3], 0x1FF);
}

TEST(Opl3Chip, SustainLevel15DecaysToSilence) {
  Chip c;
  sine_voice(c, 0, 580, 4);
  c.w(0x63, 0xF8);  // instant attack, quick decay
  c.w(0x83, 0xF0);  // sustain level 15 counts as 31
  c.w(0x23, 0x01);  // no sustaining envelope: only the decay matters here
  c.run(60000);
  EXPECT_GE(c.chip->eg_level[3], 0x1F0);  // 93 dB down: the level's top five bits are all set
  EXPECT_EQ(c.chip->ops[3].eg_state, OPL3_EG_SUSTAIN);
  EXPECT_LE(peak(c.run(1000)), 1);
}

TEST(Opl3Chip, FourOperatorPairSoundsThroughItsSecondChannel) {
  Chip c;
  c.w(0x105, 1);
  // Algorithm 0 (1 > 2 > 3 > 4): only operator 4 is heard; make 1..3 silent so it is a plain sine.
  for (uint16_t off : {0x00, 0x03, 0x08}) {
    c.w(0x20 + off, 0x01);
    c.w(0x40 + off, 0x3F);
    c.w(0x60 + off, 0xF0);
  }
  c.w(0x2B, 0x01);
  c.w(0x4B, 0x00);
  c.w(0x6B, 0xF0);
  c.w(0x8B, 0x00);
  c.w(0xC0, 0x10);  // first channel: A only, ignored while paired
  c.w(0xC3, 0x20);  // second channel: B only
  c.w(0x104, 0x01);
  c.w(0xA0, 580 & 0xFF);
  c.w(0xB0, 0x20 | 4 << 2 | 580 >> 8);
  EXPECT_EQ(c.chip->channels[3].fnum, 580);
  EXPECT_EQ(c.chip->channels[3].block, 4);
  std::vector<int16_t> left = c.run(OPL3_NATIVE_RATE / 4, 0);
  EXPECT_EQ(peak(left), 0);
  Chip d;  // same again, reading B
  *d.chip = *c.chip;
  std::vector<int16_t> right = d.run(OPL3_NATIVE_RATE, 1);
  EXPECT_GT(peak(right), 4000);
  EXPECT_NEAR(rising_zero_crossings(right), 440, 1);

  // Clearing the pair bit gives channel 3 its own (never written) frequency back: silence.
  c.w(0x104, 0x00);
  EXPECT_EQ(c.chip->channels[3].fnum, 0);
}

TEST(Opl3Chip, RhythmBassDrumKeysFromRegisterBD) {
  Chip c;
  for (uint16_t off : {0x10, 0x13}) {
    c.w(0x20 + off, 0x01);
    c.w(0x40 + off, off == 0x13 ? 0x00 : 0x3F);
    c.w(0x60 + off, 0xF0);
    c.w(0x80 + off, 0x00);
  }
  c.w(0xC6, 0x30);
  c.w(0xA6, 580 & 0xFF);
  c.w(0xB6, 4 << 2 | 580 >> 8);  // no channel key-on
  c.w(0x20 + 0x13, 0x21);         // sustaining envelope
  c.w(0xBD, 0x20);                // rhythm mode, no drum keyed
  EXPECT_LE(peak(c.run(2000)), 4);  // silent operators read 0 or -1
  c.w(0xBD, 0x30);  // bass drum
  std::vector<int16_t> a = c.run(2000);
  EXPECT_GT(peak(a), 8000);  // the drum's carrier is heard twice
}

TEST(Opl3Resampler, RatiosAndFirstSample) {
  struct Case {
    int rate;
    int ratio;
  };
  for (Case k : {Case{44100, 908}, Case{48000, 988}, Case{49716, 1024}, Case{22050, 454}}) {
    Chip c(k.rate);
    EXPECT_EQ(c.chip->rate_ratio, k.ratio) << k.rate;
  }
  // At the native rate no sample is interpolated.
  Chip native, resampled(OPL3_NATIVE_RATE);
  sine_voice(native, 0, 580, 4);
  sine_voice(resampled, 0, 580, 4);
  std::vector<int16_t> direct = native.run(1000);
  // The first output sample is 0 and the pipeline then runs two samples behind.
  int16_t s[4];
  for (int i = 0; i < 1000; ++i) {
    opl3_generate_resampled(resampled.chip.get(), s);
    ASSERT_EQ(s[0], i < 2 ? 0 : direct[i - 2]) << i;
  }
  // At 44,100 Hz the pitch is unchanged: 440 rising crossings a second.
  Chip c(44100);
  sine_voice(c, 0, 580, 4);
  std::vector<int16_t> frames(2 * 44100);
  opl3_generate_stream(c.chip.get(), frames.data(), 44100);
  EXPECT_NEAR(rising_zero_crossings(left_channel(frames)), 440, 1);
}

}  // namespace

namespace {

TEST(Opl3Chip, NoiseRegisterStepsOncePerOperator) {
  Chip c;
  uint32_t expected = 1;
  for (int i = 0; i < 36 * 1000; ++i) expected = (expected >> 1) | (((expected ^ (expected >> 14)) & 1) << 22);
  c.run(1000);
  EXPECT_EQ(c.chip->noise, expected);
  c.w(0xBD, 0x20);  // rhythm mode steps it operator by operator
  for (int i = 0; i < 36 * 10; ++i) expected = (expected >> 1) | (((expected ^ (expected >> 14)) & 1) << 22);
  c.run(10);
  EXPECT_EQ(c.chip->noise, expected);
}

}  // namespace

namespace {

// The sample loop runs feedback, envelopes and phases of all operators before their outputs when
// rhythm mode is off; that must give exactly what the chip's operator-by-operator order gives.
TEST(Opl3Chip, StagedLoopMatchesTheChipsOrder) {
  std::mt19937 rng(4242);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  struct Write {
    int at;
    uint16_t reg;
    uint8_t value;
  };
  std::vector<Write> stream;
  const uint16_t op_regs[] = {0x20, 0x40, 0x60, 0x80, 0xE0};
  int t = 0;
  stream.push_back({0, 0x105, 1});
  for (int step = 0; step < 400; ++step) {
    t += pick(400);
    switch (pick(10)) {
      case 0: stream.push_back({t, 0x104, static_cast<uint8_t>(pick(64))}); break;
      case 1: stream.push_back({t, 0xBD, static_cast<uint8_t>(0xC0 & rng())}); break;  // no rhythm
      case 2: stream.push_back({t, 0x008, static_cast<uint8_t>(pick(2) << 6)}); break;
      case 3:
      case 4: {
        uint16_t bank = static_cast<uint16_t>(pick(2) << 8);
        int ch = pick(9);
        stream.push_back({t, static_cast<uint16_t>(bank + 0xA0 + ch), static_cast<uint8_t>(rng())});
        stream.push_back({t, static_cast<uint16_t>(bank + 0xB0 + ch), static_cast<uint8_t>(rng() & 0x3F)});
        break;
      }
      case 5: stream.push_back({t, static_cast<uint16_t>((pick(2) << 8) + 0xC0 + pick(9)), static_cast<uint8_t>(rng())}); break;
      default: {
        uint16_t bank = static_cast<uint16_t>(pick(2) << 8);
        uint16_t reg = static_cast<uint16_t>(bank + op_regs[pick(5)] + pick(0x16));
        uint8_t v = static_cast<uint8_t>(rng());
        if ((reg & 0xE0) == 0x40) v &= 0xDF;  // keep levels mostly audible
        stream.push_back({t, reg, v});
        break;
      }
    }
  }
  Chip staged, ordered;
  ordered.chip->sequential = 1;
  size_t next = 0;
  int16_t a[4], b[4];
  int64_t energy = 0;
  for (int i = 0; i < t + 2000; ++i) {
    for (; next < stream.size() && stream[next].at == i; ++next) {
      staged.w(stream[next].reg, stream[next].value);
      ordered.w(stream[next].reg, stream[next].value);
    }
    opl3_generate(staged.chip.get(), a);
    opl3_generate(ordered.chip.get(), b);
    for (int k = 0; k < 4; ++k) ASSERT_EQ(a[k], b[k]) << "sample " << i << " output " << k;
    energy += std::abs(a[0]) + std::abs(a[1]);
  }
  EXPECT_GT(energy, 1000000);  // the stream is not silent
}

}  // namespace

namespace {

// The stream interpolates native samples exactly as (previous x (ratio - counter) + latest x counter)
// / ratio with C++'s truncating division, at every output rate.
TEST(Opl3Resampler, StreamMatchesTheInterpolationRule) {
  for (int rate : {8000, 11025, 22050, 44100, 48000, 96000, 192000}) {
    Chip resampled(rate), native;
    for (Chip* c : {&resampled, &native}) {
      c->w(0x105, 1);
      sine_voice(*c, 0, 580, 4);
      sine_voice(*c, 9, 300, 6, 0x20);  // a second tone, right only
    }
    const int32_t ratio = resampled.chip->rate_ratio;
    const int frames = rate / 10;
    std::vector<int16_t> got(2 * frames);
    opl3_generate_stream(resampled.chip.get(), got.data(), frames);
    int32_t counter = 0;
    int16_t prev[4] = {}, last[4] = {};
    for (int i = 0; i < frames; ++i) {
      while (counter >= ratio) {
        std::copy(last, last + 4, prev);
        opl3_generate(native.chip.get(), last);
        counter -= ratio;
      }
      for (int k = 0; k < 2; ++k) {
        int16_t want = static_cast<int16_t>((prev[k] * (ratio - counter) + last[k] * counter) / ratio);
        ASSERT_EQ(got[2 * i + k], want) << "rate " << rate << " frame " << i;
      }
      counter += 1024;
    }
  }
}

}  // namespace

namespace {

// A long register stream touching every feature: OPL2 and OPL3 modes, 2-op and 4-op pairs, rhythm
// mode on and off with its keys, vibrato and tremolo depths, every waveform, key-on and key-off.
struct TimedWrite {
  int at;
  uint16_t reg;
  uint8_t value;
};
std::vector<TimedWrite> mixed_stream(uint32_t seed, int* length) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  std::vector<TimedWrite> s;
  const uint16_t op_regs[] = {0x20, 0x40, 0x60, 0x80, 0xE0};
  int t = 0;
  s.push_back({0, 0x105, 1});
  for (int step = 0; step < 1500; ++step) {
    t += pick(300);
    switch (pick(14)) {
      case 0: s.push_back({t, 0x104, static_cast<uint8_t>(pick(64))}); break;
      case 1: s.push_back({t, 0xBD, static_cast<uint8_t>(rng())}); break;  // depths, rhythm and its keys
      case 2: s.push_back({t, 0x008, static_cast<uint8_t>(pick(2) << 6)}); break;
      case 3: s.push_back({t, 0x105, static_cast<uint8_t>(pick(8) != 0)}); break;  // mostly OPL3
      case 4:
      case 5:
      case 6: {
        uint16_t bank = static_cast<uint16_t>(pick(2) << 8);
        int ch = pick(9);
        s.push_back({t, static_cast<uint16_t>(bank + 0xA0 + ch), static_cast<uint8_t>(rng())});
        s.push_back({t, static_cast<uint16_t>(bank + 0xB0 + ch), static_cast<uint8_t>(rng() & 0x3F)});
        break;
      }
      case 7: s.push_back({t, static_cast<uint16_t>((pick(2) << 8) + 0xC0 + pick(9)), static_cast<uint8_t>(rng())}); break;
      default: {
        uint16_t bank = static_cast<uint16_t>(pick(2) << 8);
        uint16_t reg = static_cast<uint16_t>(bank + op_regs[pick(5)] + pick(0x16));
        uint8_t v = static_cast<uint8_t>(rng());
        if ((reg & 0xE0) == 0x40) v &= 0xDF;  // keep levels mostly audible
        if ((reg & 0xE0) == 0x60 && pick(3) == 0) v |= 0xF0;  // some instant attacks
        s.push_back({t, reg, v});
        break;
      }
    }
  }
  *length = t + 5000;
  return s;
}

uint64_t fnv1a(uint64_t h, int16_t v) {
  for (int b = 0; b < 2; ++b) h = (h ^ ((static_cast<uint16_t>(v) >> (8 * b)) & 0xFF)) * 0x100000001B3ull;
  return h;
}

// The emulation's output is pinned bit for bit: any change to the sample loop must keep these hashes,
// for the native samples (all four outputs) and for the resampled stereo stream, in both builds of
// the loop (the AVX2 one runs only where the processor has it).
TEST(Opl3Chip, MixedStreamRendersTheRecordedOutput) {
  for (uint8_t baseline : {0, 1}) {
    SCOPED_TRACE(baseline ? "baseline build" : "default build");
    struct Case {
      uint32_t seed;
      uint64_t native_hash;
      uint64_t stream_hash;
    };
    const Case cases[] = {
        {1, 0x03895a824ee4af98ull, 0xb9dacac47da14e43ull},
        {77, 0x421ffa1c1fb68b0full, 0x4eea9e218f97c99full},
    };
    for (const Case& k : cases) {
      int length = 0;
      std::vector<TimedWrite> stream = mixed_stream(k.seed, &length);
      Chip native, resampled(44100);
      native.chip->baseline = resampled.chip->baseline = baseline;
      uint64_t h_native = 0xCBF29CE484222325ull, h_stream = 0xCBF29CE484222325ull;
      int64_t energy = 0;
      int rhythm_samples = 0;
      size_t next = 0;
      int16_t s[4];
      std::vector<int16_t> frames;
      for (int i = 0; i < length; ++i) {
        for (; next < stream.size() && stream[next].at == i; ++next) {
          native.w(stream[next].reg, stream[next].value);
          resampled.w(stream[next].reg, stream[next].value);
        }
        opl3_generate(native.chip.get(), s);
        for (int16_t v : s) h_native = fnv1a(h_native, v);
        energy += std::abs(s[0]) + std::abs(s[1]) + std::abs(s[2]) + std::abs(s[3]);
        rhythm_samples += (native.chip->rhythm & 0x20) != 0;
        // The resampled chip renders in uneven blocks between writes.
        if (i % 97 == 0) {
          int n = 1 + i % 13;
          frames.resize(2 * static_cast<size_t>(n));
          opl3_generate_stream(resampled.chip.get(), frames.data(), n);
          for (int16_t v : frames) h_stream = fnv1a(h_stream, v);
        }
      }
      EXPECT_GT(energy, 10000000) << "seed " << k.seed;
      EXPECT_GT(rhythm_samples, length / 10) << "seed " << k.seed;
      EXPECT_EQ(h_native, k.native_hash) << "seed " << k.seed << std::hex << " got 0x" << h_native;
      EXPECT_EQ(h_stream, k.stream_hash) << "seed " << k.seed << std::hex << " got 0x" << h_stream;
    }
  }
}

}  // namespace
