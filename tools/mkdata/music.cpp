// SPDX-License-Identifier: MIT
// Synthetic music: recorded tracks as raw 8-bit mono, XMI files of marked phrases, a timbre bank.
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "tools/mkdata/sounds.h"

namespace mkdata {

namespace {

// Synthesizes the music data in memory, and make_music hands each finished buffer to the file set.
// Recorded tracks are sampled from decaying sine notes, while the XMI files and the timbre bank
// are assembled with the small append helpers. An XMI file is built from the inside out, because a
// chunk's size precedes its body and the body must be complete first. Chunk sizes are big-endian
// but the fields inside chunks are little-endian, so the helpers are not interchangeable.
constexpr int RATE = 22050;
constexpr int PHRASES = 60;      // the moods choose markers 0..59
constexpr int PHRASE_TICKS = 30; // a quarter second at 120 ticks a second
constexpr double PI = 3.14159265358979323846;

void be32(Bytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}
void le16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void le32(Bytes& out, uint32_t v) {
  le16(out, v & 0xffff);
  le16(out, v >> 16);
}
void id(Bytes& out, const char* four) { out.insert(out.end(), four, four + 4); }
// The size counts the body alone; an odd body is followed by one zero byte so that the next chunk
// starts at an even offset. The event stream needs it: 10 + 60 * 12 + 3 = 733 bytes.
void chunk(Bytes& out, const char* four, const Bytes& body) {
  id(out, four);
  be32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() & 1) out.push_back(0);
}
void bytes(Bytes& out, std::initializer_list<uint8_t> list) { out.insert(out.end(), list); }

// A recorded track: a slow arpeggio of sine tones, seconds long.
Bytes track(double root_hz, int seconds) {
  static constexpr double STEPS[] = {1.0, 1.25, 1.5, 2.0};
  Bytes pcm(static_cast<size_t>(RATE) * seconds);
  for (size_t i = 0; i < pcm.size(); ++i) {
    const size_t note = i / (RATE / 2);
    const double hz = root_hz * STEPS[note % 4];
    // Time restarts with each 11025-sample note, so the envelope jumps back to 1 and every note is
    // struck afresh.
    const double t = static_cast<double>(i % (RATE / 2)) / RATE;
    const double envelope = std::exp(-3.0 * t);
    // A swing of at most 50 around the midpoint 128 keeps samples within 78..178, so the cast
    // cannot wrap.
    pcm[i] = static_cast<uint8_t>(128 + std::lround(50.0 * envelope * std::sin(2 * PI * hz * i / RATE)));
  }
  return pcm;
}

}  // namespace

Bytes music_xmi(int base_key) {
  Bytes events;
  std::vector<std::pair<uint16_t, uint32_t>> markers;
  bytes(events, {0xC0, 0, 0xB0, 7, 127, 0xC1, 1, 0xB1, 7, 100});
  for (int p = 0; p < PHRASES; ++p) {
    // Taken before the phrase's events are appended, so the offset counts from the start of the
    // EVNT body to the melody note: 10 + 12 * p.
    markers.push_back({static_cast<uint16_t>(p), static_cast<uint32_t>(events.size())});
    const uint8_t key = static_cast<uint8_t>(base_key + (p * 5) % 24);
    bytes(events, {0x90, key, 100, PHRASE_TICKS - 4});            // melody note, its duration
    bytes(events, {0x91, static_cast<uint8_t>(key - 12), 80, PHRASE_TICKS});  // bass below it
    // A byte below 0x80 is a delay in XMIDI, so PHRASE_TICKS must stay under 128.
    bytes(events, {PHRASE_TICKS});                                // the phrase's length
    bytes(events, {0xB0, 119, static_cast<uint8_t>(p)});          // trigger: the game picks the next
  }
  bytes(events, {0xFF, 0x2F, 0x00});

  Bytes form_body;
  id(form_body, "XMID");
  // Two timbres as patch and bank pairs, 0/0 and 1/0, matching the program changes that open the
  // events.
  chunk(form_body, "TIMB", {2, 0, 0, 0, 1, 0});
  Bytes rbrn;
  le16(rbrn, static_cast<uint32_t>(markers.size()));
  for (auto [marker, offset] : markers) {
    le16(rbrn, marker);
    le32(rbrn, offset);
  }
  chunk(form_body, "RBRN", rbrn);
  chunk(form_body, "EVNT", events);
  Bytes form;
  chunk(form, "FORM", form_body);

  Bytes out;
  Bytes xdir;
  id(xdir, "XDIR");
  chunk(xdir, "INFO", {1, 0});
  chunk(out, "FORM", xdir);
  Bytes cat;
  id(cat, "XMID");
  cat.insert(cat.end(), form.begin(), form.end());
  chunk(out, "CAT ", cat);
  return out;
}

// Two-operator timbres for every melodic program of bank 0: 14-byte records (length, transpose,
// modulator 5 bytes, feedback/connection, carrier 5 bytes), brighter as the program rises.
Bytes music_bank() {
  constexpr int COUNT = 128;
  Bytes out;
  // The 128 six-byte entries and the two-byte end mark come first, so program 0's record is at 770
  // and program 1's at 784.
  const uint32_t directory = 6 * COUNT + 2;
  for (int p = 0; p < COUNT; ++p) {
    bytes(out, {static_cast<uint8_t>(p), 0});
    le32(out, directory + 14 * static_cast<uint32_t>(p));
  }
  bytes(out, {0xFF, 0xFF});
  for (int p = 0; p < COUNT; ++p) {
    const uint8_t multiple = static_cast<uint8_t>(0x20 | (1 + p % 4));  // sustaining, multiple 1..4
    const uint8_t level = static_cast<uint8_t>(0x10 + (p % 16));
    le16(out, 14);
    bytes(out, {0});
    bytes(out, {multiple, level, 0xF2, 0x54, 0x00});
    bytes(out, {static_cast<uint8_t>(0x06 | (p % 3) << 1)});
    bytes(out, {0x21, 0x00, 0xF2, 0x54, 0x00});
  }
  return out;
}

void make_music(FileSet& files) {
  const struct {
    const char* name;
    double root;
  } tracks[] = {
      {"citypro0.raw", 220.0}, {"citypro1.raw", 247.0}, {"citypro2.raw", 262.0}, {"forum0.raw", 294.0},
      {"forum1.raw", 330.0},   {"forum2.raw", 349.0},   {"battle0.raw", 196.0},
  };
  for (const auto& t : tracks) add_file(files, t.name, track(t.root, 2));
  const struct {
    const char* name;
    int key;
  } xmis[] = {{"cityprov.xmi", 60}, {"forum1.xmi", 62}, {"forum2.xmi", 64}, {"forum3.xmi", 65}, {"batest2.xmi", 55}};
  for (const auto& x : xmis) add_file(files, x.name, music_xmi(x.key));
  add_file(files, "pellax.opl", music_bank());
}

}  // namespace mkdata
