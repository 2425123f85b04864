// SPDX-License-Identifier: MIT
// Randomly damaged XMI files and timbre banks are refused or played safely: never read out of bounds
// (run this suite under AddressSanitizer to see that), never hung, never left with notes sounding.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "host/music/opl_driver.h"
#include "host/music/xmidi_sequencer.h"
#include "tests/music/music_fixtures.h"

namespace {

// Builds a two-sequence song and a four-timbre bank in memory, then sends altered copies through
// the bank loader, the image size check and the sequencer, whose events reach the driver through a
// MidiHub. The fixed seed repeats the same damage on each run, so a failing round can be replayed.
// One driver serves all rounds and is reset before each bank load; the sequences are freed before
// the copies they were given go out of scope. The second test hands short runs of zero bytes to
// the loader and the image functions.
std::vector<uint8_t> sample_xmi() {
  EventWriter a;
  a.controller(0, 114, 0).program(0, 1).controller(0, 7, 100).controller(0, 116, 2).note(0, 60, 100, 4).delay(3);
  a.controller(0, 119, 1).controller(0, 117, 127).marker(2).bend(0, 0, 70).controller(0, 64, 127).note(9, 36, 90, 2);
  a.sysex({1, 2, 3, 4}).delay(5).controller(0, 109, 2).tempo().note(1, 70, 80, 20).delay(30).end();
  EventWriter b;
  b.controller(1, 6, 12).note(1, 40, 127, 300).delay(127).delay(50).end();
  return xmi_file({xmid_form(a), xmid_form(b)});
}

std::vector<uint8_t> sample_bank() {
  std::vector<Timbre> t = {simple_timbre(0, 0), simple_timbre(0, 1, true), simple_timbre(127, 36), simple_timbre(0, 2)};
  return bank_image(t);
}

std::vector<uint8_t> damage(std::vector<uint8_t> b, std::mt19937& rng) {
  std::uniform_int_distribution<int> kind(0, 5);
  int rounds = 1 + static_cast<int>(rng() % 4);
  // Truncation at index 0 empties the buffer, and the loop must then stop because rng() % 0 is
  // undefined.
  for (int r = 0; r < rounds && !b.empty(); ++r) {
    size_t at = rng() % b.size();
    switch (kind(rng)) {
      case 0: b[at] = static_cast<uint8_t>(rng()); break;                       // one byte
      case 1: b[at] ^= static_cast<uint8_t>(1u << (rng() % 8)); break;         // one bit
      case 2: b.resize(at); break;                                             // truncated
      case 3: b.insert(b.begin() + static_cast<long>(at), static_cast<uint8_t>(rng())); break;
      case 4:                                                                  // a huge length
        for (size_t i = at; i < b.size() && i < at + 4; ++i) b[i] = 0xFF;
        break;
      default:                                                                 // a control byte
        b[at] = static_cast<uint8_t>(0x80 | (rng() % 0x80));
        break;
    }
  }
  return b;
}

// A heap block of exactly the data's size, so a sanitizer sees any read past its end.
std::unique_ptr<uint8_t[]> exact_copy(const std::vector<uint8_t>& v) {
  std::unique_ptr<uint8_t[]> p(new uint8_t[v.size() ? v.size() : 1]);
  // data() of an empty vector may be null, which memcpy must not be given even for zero bytes.
  if (!v.empty()) std::memcpy(p.get(), v.data(), v.size());
  return p;
}

TEST(MusicBadInput, DamagedFilesAreRefusedOrPlayedSafely) {
  std::mt19937 rng(20261219);
  const std::vector<uint8_t> xmi = sample_xmi();
  const std::vector<uint8_t> bank = sample_bank();
  OplDriver* driver = opldrv_create(44100);
  ASSERT_NE(driver, nullptr);
  int played = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    // Even rounds load the intact bank, so damaged songs also play with working timbres; odd
    // rounds damage both inputs.
    std::vector<uint8_t> b = round % 2 ? damage(bank, rng) : bank;
    std::unique_ptr<uint8_t[]> bank_copy = exact_copy(b);
    opldrv_reset(driver);
    int32_t timbres = opldrv_load_bank(driver, bank_copy.get(), static_cast<int64_t>(b.size()));
    ASSERT_GE(timbres, 0);
    ASSERT_LE(timbres, OPL_MAX_TIMBRES);

    std::vector<uint8_t> x = damage(xmi, rng);
    std::unique_ptr<uint8_t[]> image = exact_copy(x);
    int64_t size = xmidi_image_size(image.get(), static_cast<int64_t>(x.size()));
    ASSERT_GE(size, 0);
    ASSERT_LE(size, static_cast<int64_t>(x.size()));
    MidiHub hub;
    midi_hub_init(&hub, [](void* d, uint8_t s, uint8_t a, uint8_t c) { opldrv_midi_event(static_cast<OplDriver*>(d), s, a, c); },
                  driver);
    midi_hub_reset_channels(&hub);
    XmidiSequence* seq = xmidi_sequence_new(&hub);
    xmidi_set_trigger_callback(seq, [](void*, XmidiSequence* s, int32_t, int32_t v) { xmidi_branch_to_marker(s, v); }, nullptr);
    // The undamaged file holds two sequences, so three possible numbers include at least one that
    // names no sequence.
    int n = static_cast<int>(rng() % 3);
    if (size == 0) {
      ++refused;
    } else if (!xmidi_sequence_init(seq, image.get(), size, n)) {
      ++refused;
      EXPECT_EQ(xmidi_status(seq), XMIDI_DONE);
    } else {
      ++played;
      xmidi_set_trigger_callback(seq, [](void*, XmidiSequence* s, int32_t, int32_t v) { xmidi_branch_to_marker(s, v); }, nullptr);
      xmidi_start(seq);
      // The cap ends songs that branch or loop forever. The undamaged delay bytes add up to 38 and
      // 177 ticks, well below 400.
      for (int t = 0; t < 400 && xmidi_status(seq) == XMIDI_PLAYING; ++t) {
        xmidi_service_tick(seq);
        if (t == 50) xmidi_pause(seq), xmidi_resume(seq);
        // The first argument runs from -30 to 169 and the second from 0 to 499, so negative
        // volumes are tried too.
        if (t == 60) xmidi_set_volume(seq, static_cast<int32_t>(rng() % 200) - 30, static_cast<int32_t>(rng() % 500));
      }
      xmidi_end(seq);
      // Every note the sequence started has been ended (raw note-offs in damaged data may push the
      // hub's counters below zero, which is harmless).
      for (const OplVoice& v : driver->voices) ASSERT_EQ(v.status, 0) << "round " << round;
    }
    xmidi_sequence_free_all(&hub);
  }
  int16_t frames[2 * 64];
  opldrv_render(driver, frames, 64);
  opldrv_destroy(driver);
  // Both paths must really be taken: a sequencer that refused everything would pass all the checks
  // inside the loop.
  EXPECT_GT(played, 100);
  EXPECT_GT(refused, 100);
}

TEST(MusicBadInput, EmptyAndTinyImages) {
  OplDriver* d = opldrv_create(44100);
  EXPECT_EQ(opldrv_load_bank(d, nullptr, 0), 0);
  // By the layout bank_image writes, six zero bytes already form a whole directory entry whose
  // offset 0 points back at the entry itself, where the record length reads as 0.
  for (int n = 0; n < 20; ++n) {
    std::vector<uint8_t> b(static_cast<size_t>(n), 0x00);
    auto p = exact_copy(b);
    EXPECT_EQ(opldrv_load_bank(d, p.get(), n), 0) << n;  // no entries, or a record of length 0
    EXPECT_EQ(xmidi_image_size(p.get(), n), 0) << n;
    EXPECT_EQ(xmidi_find_form(p.get(), n, 0), nullptr) << n;
  }
  opldrv_destroy(d);
}

}  // namespace
