// SPDX-License-Identifier: MIT
// The OPL MIDI driver against a recording of its register writes: F-numbers, bank loading, voices,
// stealing, sustain, pan, vibrato and four-operator pairs.
#include "host/music/opl_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "tests/music/music_fixtures.h"

namespace {

struct Recorder {
  std::vector<std::pair<uint16_t, uint8_t>> writes;
  static void hook(void* data, uint16_t reg, uint8_t value) {
    static_cast<Recorder*>(data)->writes.push_back({reg, value});
  }
  int count(uint16_t reg) const {
    int n = 0;
    for (auto& w : writes) n += w.first == reg;
    return n;
  }
  int last(uint16_t reg) const {
    for (auto it = writes.rbegin(); it != writes.rend(); ++it)
      if (it->first == reg) return it->second;
    return -1;
  }
};

struct Driver {
  OplDriver* d = opldrv_create(44100);
  Recorder rec;
  explicit Driver(const std::vector<Timbre>& timbres = {simple_timbre(0, 0), simple_timbre(0, 1, true)}) {
    std::vector<uint8_t> bank = bank_image(timbres);
    EXPECT_GT(opldrv_load_bank(d, bank.data(), static_cast<int64_t>(bank.size())), 0);
    // The music player's channel defaults.
    for (int ch = 0; ch < 16; ++ch) {
      ev(0xB0 | ch, 114, 0);
      ev(0xC0 | ch, 0, 0);
      ev(0xE0 | ch, 0, 64);
      for (auto [n, v] : std::vector<std::pair<int, int>>{{112, 0}, {1, 0}, {7, 127}, {10, 64}, {11, 127},
                                                         {64, 0}, {91, 40}, {93, 0}, {6, 2}})
        ev(0xB0 | ch, n, v);
    }
    opldrv_set_register_hook(d, Recorder::hook, &rec);
  }
  ~Driver() { opldrv_destroy(d); }
  void ev(int status, int a, int b) { opldrv_midi_event(d, static_cast<uint8_t>(status), static_cast<uint8_t>(a), static_cast<uint8_t>(b)); }
  int sounding() const {
    int n = 0;
    for (const OplVoice& v : d->voices) n += v.status != 0;
    return n;
  }
  int on_chip() const {
    int n = 0;
    for (const OplVoice& v : d->voices) n += v.status && v.opl_channel != OPL_NONE;
    return n;
  }
};

uint16_t b0_reg(int c) { return static_cast<uint16_t>((c / 9) * 0x100 + 0xB0 + c % 9); }

double chip_hz(uint16_t fnum, uint8_t block) { return fnum * 49716.0 / std::ldexp(1.0, 20 - block); }

TEST(OplFrequency, QuotedNotes) {
  uint16_t f;
  uint8_t b;
  opldrv_frequency(60, 8192, 2, &f, &b);
  EXPECT_EQ(f, 690);
  EXPECT_EQ(b, 3);
  opldrv_frequency(12, 8192, 2, &f, &b);
  EXPECT_EQ(f, 345);
  EXPECT_EQ(b, 0);
  const uint16_t* t = opldrv_fnum_table();
  EXPECT_EQ(t[0], 690);
  EXPECT_EQ(t[110], 0xFE01);
  EXPECT_EQ(t[191], 0xFEAF);
  for (int i = 0; i < 192; ++i) {
    double v = 690.0 * std::exp2(i / 192.0);
    double have = i < 110 ? t[i] : (t[i] & 0x3FF) * 2.0;
    EXPECT_NEAR(have, v, i < 110 ? 1.0 : 2.0) << i;
  }
}

// Keys and bends land on equal temperament (A = 440 Hz) to within one unit of the resulting F-number:
// about 1.7 to 3.4 cents for F-numbers of 1023 down to 512, coarser in block 0 where entries are halved.
TEST(OplFrequency, SweepFollowsEqualTemperament) {
  for (int key = 14; key <= 105; ++key) {  // bends of up to two semitones stay within keys 12..107
    for (int sixteenths = -32; sixteenths <= 28; sixteenths += 4) {
      int bend14 = 8192 + 256 * sixteenths;  // range 2: 4096 bend units a semitone
      uint16_t f;
      uint8_t b;
      opldrv_frequency(key, bend14, 2, &f, &b);
      double want = 440.0 * std::exp2((key + sixteenths / 16.0 - 69) / 12.0);
      double cents = 1200.0 * std::log2(chip_hz(f, b) / want);
      double one_unit = 1200.0 * std::log2(1.0 + 1.0 / f);
      ASSERT_LE(std::fabs(cents), one_unit) << "key " << key << " bend " << sixteenths << "/16";
      if (b > 0) {
        ASSERT_LE(std::fabs(cents), 2.0) << "key " << key << " bend " << sixteenths << "/16";
      }
      ASSERT_LE(f, 1023);
    }
  }
  // Above the top octave the pitch folds back into it.
  uint16_t f1, f2;
  uint8_t b1, b2;
  opldrv_frequency(119, 8192, 2, &f1, &b1);
  opldrv_frequency(107, 8192, 2, &f2, &b2);
  EXPECT_EQ(f1, f2);
  EXPECT_EQ(b1, b2);
}

TEST(OplBank, LoadsRejectsAndStops) {
  OplDriver* d = opldrv_create(44100);
  std::vector<Timbre> many;
  for (int i = 0; i < 200; ++i) many.push_back(simple_timbre(i / 100, i % 100, i % 3 == 0));
  std::vector<uint8_t> big = bank_image(many);
  EXPECT_EQ(opldrv_load_bank(d, big.data(), static_cast<int64_t>(big.size())), 192);

  std::vector<uint8_t> early = bank_image({simple_timbre(0, 5), simple_timbre(0, 6)});
  early[6] = 0xFF;  // the second entry's patch: the end marker
  EXPECT_EQ(opldrv_load_bank(d, early.data(), static_cast<int64_t>(early.size())), 1);

  struct Case {
    const char* name;
    void (*damage)(std::vector<uint8_t>&);
  };
  const Case rejected[] = {
      {"patch 128", [](std::vector<uint8_t>& b) { b[0] = 128; }},
      {"offset beyond the image", [](std::vector<uint8_t>& b) { b[2] = 0xF0, b[3] = 0xFF; }},
      {"fewer than 3 bytes after the offset", [](std::vector<uint8_t>& b) { b[2] = static_cast<uint8_t>(b.size() - 2), b[3] = 0; }},
      {"length 13", [](std::vector<uint8_t>& b) { b[b[2]] = 13; }},
      {"record past the end", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
  };
  for (const Case& k : rejected) {
    std::vector<uint8_t> b = bank_image({simple_timbre(0, 1)});
    k.damage(b);
    EXPECT_EQ(opldrv_load_bank(d, b.data(), static_cast<int64_t>(b.size())), 0) << k.name;
    EXPECT_EQ(d->timbre_count, 1) << k.name << ": a refused bank leaves the old one";
  }
  opldrv_destroy(d);
}

TEST(OplDriver, DefaultsAreSilent) {
  Driver drv;
  std::vector<int16_t> frames(2 * 4096);
  opldrv_render(drv.d, frames.data(), 4096);
  EXPECT_EQ(peak(frames), 0);
  EXPECT_EQ(drv.d->shadow[1][0x05], 0x01);
  EXPECT_EQ(drv.d->shadow[0][0xBD], 0xC0);
  EXPECT_EQ(drv.d->shadow[0][0x40], 0x3F);
}

TEST(OplDriver, NoteOnWritesAndKeysAndSounds) {
  Driver drv;
  drv.ev(0x90, 60, 127);
  ASSERT_EQ(drv.on_chip(), 1);
  int c = drv.d->voices[0].opl_channel;
  EXPECT_EQ(drv.rec.last(b0_reg(c)), 0x20 | 3 << 2 | 690 >> 8);
  EXPECT_EQ(drv.rec.last(static_cast<uint16_t>((c / 9) * 0x100 + 0xA0 + c % 9)), 690 & 0xFF);
  std::vector<int16_t> frames(2 * 4096);
  opldrv_render(drv.d, frames.data(), 4096);
  EXPECT_GT(peak(frames), 500);
  drv.ev(0x80, 60, 0);
  EXPECT_EQ(drv.sounding(), 0);
  EXPECT_EQ(drv.rec.last(b0_reg(c)), 3 << 2 | 690 >> 8);  // the same value without key-on
  EXPECT_EQ(drv.d->owner[c], OPL_NONE);
  EXPECT_EQ(drv.d->channels[0].held, 0);
}

TEST(OplDriver, ProgramsAndPercussion) {
  Timbre drum = simple_timbre(127, 36);
  drum.record[2] = 50;  // the key the drum plays
  Driver drv({simple_timbre(0, 0), simple_timbre(3, 7), drum});
  drv.ev(0xC1, 9, 0);  // no patch 9 in bank 0
  drv.ev(0x91, 60, 100);
  EXPECT_EQ(drv.sounding(), 0);
  drv.ev(0xB1, 114, 3);
  drv.ev(0xC1, 7, 0);
  drv.ev(0x91, 60, 100);
  EXPECT_EQ(drv.sounding(), 1);

  drv.ev(0x99, 36, 100);
  ASSERT_EQ(drv.sounding(), 2);
  EXPECT_EQ(drv.d->percussion_cache[36], 2);
  const OplVoice& v = drv.d->voices[1];
  EXPECT_EQ(v.played_key, 50);
  EXPECT_EQ(v.transpose, 0);
  drv.ev(0x99, 37, 100);  // no such drum
  EXPECT_EQ(drv.sounding(), 2);
  EXPECT_EQ(drv.d->percussion_cache[37], OPL_NONE);
}

TEST(OplDriver, TwentyVoicesAndStealing) {
  Driver drv;
  // Channel 0 holds 12 notes, channel 1 holds 6: all 18 chip channels busy.
  for (int k = 0; k < 12; ++k) drv.ev(0x90, 40 + k, 100);
  for (int k = 0; k < 6; ++k) drv.ev(0x91, 70 + k, 100);
  EXPECT_EQ(drv.on_chip(), 18);
  // The 19th note (channel 2) steals from channel 0, the one holding the most chip channels.
  drv.ev(0x92, 90, 100);
  EXPECT_EQ(drv.d->channels[0].held, 11);
  EXPECT_EQ(drv.d->channels[2].held, 1);
  EXPECT_EQ(drv.on_chip(), 18);
  EXPECT_EQ(drv.sounding(), 18);  // the victim's note ended
  // Protected channels are never robbed by an unprotected one.
  Driver p;
  for (int k = 0; k < 18; ++k) p.ev(0x90, 40 + k, 100);
  p.ev(0xB0, 112, 64);
  p.ev(0x91, 90, 100);
  EXPECT_EQ(p.d->channels[1].held, 0);
  EXPECT_EQ(p.sounding(), 19);  // waits silently
  p.ev(0x91, 91, 100);
  EXPECT_EQ(p.sounding(), 20);
  p.ev(0x91, 92, 100);  // the 21st note is dropped
  EXPECT_EQ(p.sounding(), 20);
}

TEST(OplDriver, SustainPedalHoldsNotes) {
  Driver drv;
  drv.ev(0xB0, 64, 127);
  drv.ev(0x90, 60, 100);
  drv.ev(0x80, 60, 0);
  EXPECT_EQ(drv.sounding(), 1);
  EXPECT_EQ(drv.d->voices[0].sustained, 1);
  drv.ev(0x90, 60, 100);  // struck again while held
  drv.ev(0xB0, 64, 0);    // pedal up: only the held one ends
  EXPECT_EQ(drv.sounding(), 1);
  EXPECT_EQ(drv.d->voices[0].status, 0);
  EXPECT_EQ(drv.d->voices[1].status, 1);

  drv.ev(0xB0, 64, 100);
  drv.ev(0x80, 60, 0);
  EXPECT_EQ(drv.sounding(), 1);
  drv.ev(0xB0, 121, 0);  // reset controllers releases them too
  EXPECT_EQ(drv.sounding(), 0);
}

// All notes off (controller 123) is a note off for each sounding voice of the channel: with the
// pedal down they are only marked sustained and end when it is lifted; with it up they end at
// once. Other channels keep their notes.
TEST(OplDriver, AllNotesOffRespectsTheSustainPedal) {
  for (bool pedal : {true, false}) {
    Driver drv;
    drv.ev(0xB0, 64, pedal ? 127 : 0);
    drv.ev(0x90, 60, 100);
    drv.ev(0x90, 64, 100);
    drv.ev(0x91, 67, 100);
    const int key_offs = drv.rec.count(b0_reg(drv.d->voices[0].opl_channel));
    drv.ev(0xB0, 123, 0);
    EXPECT_EQ(drv.sounding(), pedal ? 3 : 1) << pedal;
    EXPECT_EQ(drv.d->voices[0].sustained, pedal ? 1 : 0);
    EXPECT_EQ(drv.d->voices[1].sustained, pedal ? 1 : 0);
    EXPECT_EQ(drv.d->voices[2].status, 1);
    EXPECT_EQ(drv.d->voices[2].sustained, 0);
    if (pedal) {
      EXPECT_EQ(drv.rec.count(b0_reg(drv.d->voices[0].opl_channel)), key_offs);  // still keyed on
      drv.ev(0xB0, 64, 0);
      EXPECT_EQ(drv.sounding(), 1);
    }
    EXPECT_EQ(drv.d->channels[0].held, 0);
    EXPECT_EQ(drv.d->channels[1].held, 1);
  }
}

TEST(OplDriver, PanAndModulation) {
  struct Case {
    int pan;
    uint8_t outputs;
  };
  for (Case k : {Case{0, 0x10}, Case{27, 0x10}, Case{28, 0x30}, Case{99, 0x30}, Case{100, 0x20}, Case{127, 0x20}}) {
    Driver drv;
    drv.ev(0xB0, 10, k.pan);
    drv.ev(0x90, 60, 100);
    int c = drv.d->voices[0].opl_channel;
    EXPECT_EQ(drv.rec.last(static_cast<uint16_t>((c / 9) * 0x100 + 0xC0 + c % 9)) & 0x30, k.outputs) << k.pan;
  }
  Driver drv;
  drv.ev(0x90, 60, 100);
  int c = drv.d->voices[0].opl_channel;
  int m = (c / 9) * 18 + 6 * ((c % 9) / 3) + (c % 9) % 3;
  uint16_t mod20 = static_cast<uint16_t>((m / 18) * 0x100 + 0x20 + 8 * ((m % 18) / 6) + (m % 18) % 6);
  uint16_t car20 = static_cast<uint16_t>(mod20 + 3);
  drv.ev(0xB0, 1, 64);
  EXPECT_EQ(drv.rec.last(mod20) & 0x40, 0x40);
  EXPECT_EQ(drv.rec.last(car20) & 0x40, 0x40);
  drv.ev(0xB0, 1, 63);
  EXPECT_EQ(drv.rec.last(mod20) & 0x40, 0);
  EXPECT_EQ(drv.rec.last(car20) & 0x40, 0);
}

TEST(OplDriver, NoteLevelScalesTheCarriers) {
  Driver drv;
  drv.ev(0x90, 60, 127);  // velocity level 127, volume and expression 127: full level
  int c = drv.d->voices[0].opl_channel;
  int m = 6 * ((c % 9) / 3) + (c % 9) % 3;
  uint16_t car40 = static_cast<uint16_t>((c / 9) * 0x100 + 0x40 + 8 * ((m + 3) / 6) + (m + 3) % 6);
  EXPECT_EQ(drv.rec.last(car40), 0x00);
  drv.ev(0xB0, 7, 64);  // up(up(127 x 64) x 127) = up(64 x 127) = 64
  EXPECT_EQ(drv.rec.last(car40), 63 - 64 * 63 / 127);
}

TEST(OplDriver, FourOperatorPairs) {
  Driver drv;
  drv.ev(0xC0, 1, 0);  // the 4-op timbre
  for (int k = 0; k < 6; ++k) drv.ev(0x90, 50 + k, 100);
  EXPECT_EQ(drv.on_chip(), 6);
  EXPECT_EQ(drv.d->shadow[1][0x04], 0x3F);
  for (int k = 0; k < 6; ++k) {
    int c = drv.d->voices[k].opl_channel;
    EXPECT_TRUE(c == 0 || c == 1 || c == 2 || c == 9 || c == 10 || c == 11) << c;
    EXPECT_EQ(drv.d->owner[c + 3], 0);
  }
  std::vector<int16_t> frames(2 * 4096);
  opldrv_render(drv.d, frames.data(), 4096);
  EXPECT_GT(peak(frames), 500);
  // A seventh 4-op note steals a pair; a two-operator note on a pair channel clears its bit.
  drv.ev(0xC1, 1, 0);
  drv.ev(0x91, 70, 100);
  EXPECT_EQ(drv.d->channels[0].held, 5);

  // A two-operator note on a pair's channel clears the pair's bit and silences its partner.
  Driver fresh;
  fresh.ev(0xC0, 1, 0);
  fresh.ev(0x90, 50, 100);
  ASSERT_EQ(fresh.d->voices[0].opl_channel, 0);
  EXPECT_EQ(fresh.d->shadow[1][0x04], 0x01);
  fresh.ev(0x80, 50, 0);
  fresh.rec.writes.clear();
  fresh.ev(0x91, 60, 100);
  ASSERT_EQ(fresh.d->voices[0].opl_channel, 0);
  EXPECT_EQ(fresh.d->shadow[1][0x04], 0x00);
  EXPECT_EQ(fresh.rec.last(0x88), 0x0F);  // channel 3: operators at offsets 0x08 and 0x0B
  EXPECT_EQ(fresh.rec.last(0x8B), 0x0F);
  EXPECT_EQ(fresh.rec.last(0xB3), 0x00);
}

}  // namespace
