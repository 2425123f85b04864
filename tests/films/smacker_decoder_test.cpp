// SPDX-License-Identifier: MIT
// The Smacker decoder on mkdata's films (every pixel, palette and sample by the README's rule)
// and on damaged films.
#include "host/smacker_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "tests/films/film_rule.h"

namespace {

using film_rule::Bytes;

Bytes mkdata_film(const std::string& base) { return film_rule::read_bytes(film_rule::data_folder() + "/" + base + ".smk"); }

// There is no bounds check: at + 3 must lie inside b. Widening each byte to unsigned 32 bits first
// keeps the shift by 24 out of a sign bit.
uint32_t le32(const Bytes& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

TEST(SmackerDecoder, EveryMkdataFilmDecodesToItsRule) {
  std::set<std::pair<int, int>> sound_kinds;  // (channels, bits), (0, 0) silent
  // The index k doubles as the film number that pixels() and sound() expect.
  for (size_t k = 0; k < film_rule::FILMS.size(); ++k) {
    const film_rule::Film& f = film_rule::FILMS[k];
    SCOPED_TRACE(f.base);
    const Bytes bytes = mkdata_film(f.base);
    SmackerFilm* film = smacker_open_memory(bytes.data(), bytes.size());
    ASSERT_NE(film, nullptr);
    const SmackerInfo& info = *smacker_info(film);
    EXPECT_EQ(info.width, uint32_t(f.width));
    EXPECT_EQ(info.height, uint32_t(f.height));
    EXPECT_EQ(info.frame_count, uint32_t(f.frames));
    EXPECT_DOUBLE_EQ(info.us_per_frame, film_rule::us_per_frame(f));
    EXPECT_EQ(info.has_audio, f.audio_rate != 0);
    if (f.audio_rate) {
      EXPECT_EQ(info.audio_rate, f.audio_rate);
      EXPECT_EQ(info.audio_channels, f.channels);
      EXPECT_EQ(info.audio_bits, f.bits);
      sound_kinds.insert({f.channels, f.bits});
      // Sound has to be switched on before the first frame is decoded; the next test shows the
      // call refused afterwards.
      EXPECT_TRUE(smacker_enable_audio(film, true));
    } else {
      sound_kinds.insert({0, 0});
      EXPECT_FALSE(smacker_enable_audio(film, true));
    }
    for (int i = 0; i < f.frames; ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      const int32_t got = i == 0 ? smacker_first(film) : smacker_next(film);
      // The last frame is reported with its own code while still delivering data: in an 8-frame
      // film, i = 0 to 6 give SMACKER_MORE and i = 7 gives SMACKER_LAST.
      ASSERT_EQ(got, i + 1 == f.frames ? SMACKER_LAST : SMACKER_MORE);
      const Bytes want = film_rule::pixels(int(k), i);
      ASSERT_TRUE(Bytes(smacker_video(film), smacker_video(film) + want.size()) == want);
      Bytes six(768);
      // The decoder's components are 8 bits wide and the rule's are 6, so the low two bits are
      // dropped before comparing. A six-bit 63 may therefore come back as anything from 252 to
      // 255.
      for (size_t c = 0; c < 768; ++c) six[c] = smacker_palette(film)[c] >> 2;
      EXPECT_TRUE(six == film_rule::palette(i));
      const Bytes sound = film_rule::sound(int(k), i);
      // This must stop the test on a mismatch, because the next line reads sound.size() bytes from
      // the decoder's buffer.
      ASSERT_EQ(smacker_audio_size(film), sound.size());
      if (!sound.empty()) { EXPECT_TRUE(Bytes(smacker_audio(film), smacker_audio(film) + sound.size()) == sound); }
      // A palette chunk only where the palette changes: frames 0, 4, 8, ...
      EXPECT_EQ(bytes[104 + 4 * size_t(f.frames) + size_t(i)] & 1, i % 4 == 0 ? 1 : 0);
    }
    EXPECT_EQ(smacker_next(film), SMACKER_ERROR) << "past the last frame";
    smacker_close(film);
  }
  // The five kinds are the four pairs of 1 or 2 channels with 8 or 16 bits, plus silent. The check
  // fails if a change to FILMS drops one of them.
  EXPECT_EQ(sound_kinds.size(), 5u) << "silent, 8 and 16 bits, mono and stereo";
}

TEST(SmackerDecoder, SoundIsLeftOutUnlessEnabledAndPicturesWhenDisabled) {
  const Bytes bytes = mkdata_film("congrat");
  SmackerFilm* film = smacker_open_memory(bytes.data(), bytes.size());
  ASSERT_NE(film, nullptr);
  ASSERT_EQ(smacker_first(film), SMACKER_MORE);
  EXPECT_NE(smacker_video(film), nullptr);
  EXPECT_EQ(smacker_audio_size(film), 0u);
  EXPECT_EQ(smacker_audio(film), nullptr);
  EXPECT_FALSE(smacker_enable_audio(film, true)) << "too late after the first frame";
  EXPECT_FALSE(smacker_enable_video(film, false));
  smacker_close(film);

  // The choice of picture and sound is fixed once decoding has begun, so the opposite setting
  // needs a newly opened film.
  film = smacker_open_memory(bytes.data(), bytes.size());
  ASSERT_TRUE(smacker_enable_video(film, false));
  ASSERT_TRUE(smacker_enable_audio(film, true));
  int frames = 0;
  // SMACKER_LAST is not an error, so the eighth frame also enters the body. The bound of 8 ends
  // the loop even if the decoder never reports the end.
  for (int32_t r = smacker_first(film); r != SMACKER_ERROR && frames < 8; r = smacker_next(film)) {
    ++frames;
    EXPECT_EQ(smacker_video(film), nullptr);
    // Film number 0 is congrat. The decoder's own size is used, so a wrong length makes the
    // vectors unequal.
    EXPECT_TRUE(Bytes(smacker_audio(film), smacker_audio(film) + smacker_audio_size(film)) == film_rule::sound(0, frames - 1));
  }
  EXPECT_EQ(frames, 8);
  smacker_close(film);
}

// A damaged copy of congrat.smk (8 frames) and how far it decodes: -1 no open, else the
// frames decoded before the first error.
struct Damage {
  const char* what;
  // Held as std::function because some of the changes capture the offsets worked out in the test.
  std::function<void(Bytes&)> change;
  int frames;
};

TEST(SmackerDecoder, DamagedFilmsFailToOpenOrStopAtTheBadFrame) {
  const Bytes good = mkdata_film("congrat");
  // The trees start after a 104-byte header, a 4-byte size for each of the 8 frames and one flag
  // byte for each: 104 + 40 = 144.
  const size_t tables = 104 + 5 * 8;
  const size_t trees = le32(good, 52);
  size_t frame_at[9] = {tables + trees};
  // The low two bits of a size entry are not part of the length, so they are masked off: an entry
  // of 0x1235 advances by 0x1234. frame_at[i] is where frame i starts, and frame_at[8] is the end
  // of the last one.
  for (int i = 0; i < 8; ++i) frame_at[i + 1] = frame_at[i] + (le32(good, 104 + 4 * size_t(i)) & ~3u);
  auto set32 = [](Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  // Frame i's size entry is at 104 + 4 * i, so + 8 damages frame 2 and + 20 damages frame 5. The
  // frames before the damaged one still decode, which makes its index the expected count.
  const Damage cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, -1},
      {"cut in the header", [](Bytes& b) { b.resize(60); }, -1},
      {"cut in the frame table", [](Bytes& b) { b.resize(120); }, -1},
      {"cut in the trees", [&](Bytes& b) { b.resize(tables + trees / 2); }, -1},
      {"garbled trees", [&](Bytes& b) { std::fill(b.begin() + long(tables), b.begin() + long(tables + trees), 0xFF); }, -1},
      {"no tree at all", [&](Bytes& b) { b[tables] = 0; }, -1},
      {"another format", [](Bytes& b) { std::copy_n("RIFF", 4, b.begin()); }, -1},
      {"16 million frames", [&](Bytes& b) { set32(b, 12, 0xFFFFFF); }, -1},
      {"cut in frame 3", [&](Bytes& b) { b.resize(frame_at[3] + 40); }, 3},
      {"frame 2 runs past the end", [&](Bytes& b) { set32(b, 104 + 8, 0x00FFFFF0); }, 2},
      {"frame 5 too short for its sound", [&](Bytes& b) { set32(b, 104 + 20, 8); }, 5},
      {"frame 0 with no block data", [&](Bytes& b) { set32(b, 104, 0); }, 0},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    Bytes bytes = good;
    d.change(bytes);
    SmackerFilm* film = smacker_open_memory(bytes.data(), bytes.size());
    if (d.frames < 0) {
      EXPECT_EQ(film, nullptr);
      // A wanted failure passes null here; a film that opened against expectation is released.
      smacker_close(film);
      continue;
    }
    ASSERT_NE(film, nullptr);
    // Without sound enabled, the case of the frame too short for its sound would not exercise the
    // sound data.
    smacker_enable_audio(film, true);
    int decoded = 0;
    // Counts the calls that gave a frame. An error from smacker_first leaves 0, which is what
    // damage to frame 0 expects.
    for (int32_t r = smacker_first(film); r != SMACKER_ERROR && decoded < 8; r = smacker_next(film)) ++decoded;
    EXPECT_EQ(decoded, d.frames);
    smacker_close(film);
  }
}

}  // namespace
