// SPDX-License-Identifier: MIT
// Synthetic sounds: short square-wave chirps as 8-bit WAV files, and raw 8-bit speech clips.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/mkdata/sounds.h"

namespace mkdata {

namespace {

constexpr int RATE = 22050;

// Every effect name the game's sound tables and triggers play.
constexpr const char* EFFECTS[] = {
    "a09.wav",      "aquadct.wav",  "armadv.wav",   "armcav.wav",   "axe.wav",      "barrack2.wav",
    "bathhs.wav",   "birdsp2.wav",  "birdsp5.wav",  "bowhit.wav",   "bowlau.wav",   "bowslau.wav",
    "circus1.wav",  "clubht.wav",   "colisum5.wav", "colisum6.wav", "deathb.wav",   "deathr.wav",
    "elephant.wav", "farm3.wav",    "farm6.wav",    "fire.wav",     "forum.wav",    "fountn.wav",
    "fountnx.wav",  "gardenb.wav",  "gardenc.wav",  "gardend.wav",  "grammat2.wav", "hbiz.wav",
    "knieht.wav",   "lbiz.wav",     "lrgrub.wav",   "marchb2.wav",  "marchr.wav",   "marketh.wav",
    "marketl.wav",  "medrub.wav",   "melee2a.wav",  "meleeam.wav",  "mining3.wav",  "mobadv.wav",
    "mobcav2.wav",  "null.wav",     "place.wav",    "plazab.wav",   "quarry.wav",   "reserv.wav",
    "rhetor.wav",   "shipyrd1.wav", "shipyrd2.wav", "shore1.wav",   "shore2.wav",   "singcav.wav",
    "sling4.wav",   "sling5.wav",   "slinght.wav",  "smrub.wav",    "soldadv.wav",  "spearht.wav",
    "surf1.wav",    "surf2.wav",    "swordht.wav",  "temple1.wav",  "theatre.wav",  "trading.wav",
    "uprise.wav",   "warehse1.wav", "warehse2.wav", "warehse3.wav", "well.wav",
    // The province's other bird and farm variants, last so the sounds above keep their lengths.
    "birdsp3.wav",  "birdsp4.wav",  "farm4.wav",    "farm5.wav",
};

void put32(Bytes& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A square wave of hz about the unsigned midpoint, fading out over its length.
Bytes chirp(size_t bytes, double hz, int amplitude) {
  Bytes pcm(bytes);
  for (size_t i = 0; i < bytes; ++i) {
    const double fade = 1.0 - static_cast<double>(i) / static_cast<double>(bytes);
    const bool high = std::fmod(static_cast<double>(i) * hz / RATE, 1.0) < 0.5;
    pcm[i] = static_cast<uint8_t>(128 + (high ? 1 : -1) * static_cast<int>(amplitude * fade));
  }
  return pcm;
}

// A whole WAV file of exactly file_bytes (at least 44): 8-bit mono at 22050 Hz.
Bytes wav_file(size_t file_bytes, double hz) {
  const size_t data = file_bytes - 44;
  const Bytes pcm = chirp(data, hz, 60);
  Bytes out(file_bytes);
  std::copy_n("RIFF", 4, out.begin());
  put32(out, 4, static_cast<uint32_t>(file_bytes - 8));
  std::copy_n("WAVEfmt ", 8, out.begin() + 8);
  put32(out, 16, 16);
  put32(out, 20, 1 | 1 << 16);  // PCM, one channel
  put32(out, 24, RATE);
  put32(out, 28, RATE);
  put32(out, 32, 1 | 8 << 16);  // one byte a frame, 8 bits
  std::copy_n("data", 4, out.begin() + 36);
  put32(out, 40, static_cast<uint32_t>(data));
  std::copy(pcm.begin(), pcm.end(), out.begin() + 44);
  return out;
}

}  // namespace

void make_sounds(FileSet& files) {
  int n = 0;
  for (const char* name : EFFECTS) {
    // 0.1 to 0.4 s, well inside the game's 20000-byte sample cache entries.
    const size_t bytes = 44 + 2205 * static_cast<size_t>(1 + n % 4);
    add_file(files, name, wav_file(bytes, 200.0 + 37.0 * n));
    ++n;
  }
  // The clicks fill their buffers exactly.
  add_file(files, "poscl.wav", wav_file(532, 1500.0));
  add_file(files, "negcl2.wav", wav_file(624, 400.0));

  // Speech: headerless 8-bit mono at 22050 Hz, two falling tones each.
  const struct {
    char letter;
    int count;
  } groups[] = {{'a', 30}, {'b', 30}, {'c', 44}};
  int clip = 0;
  for (const auto& g : groups) {
    for (int i = 1; i <= g.count; ++i, ++clip) {
      char name[16];
      std::snprintf(name, sizeof name, "%c%02d.raw", g.letter, i);
      Bytes pcm = chirp(RATE / 4, 300.0 + 5.0 * clip, 40);
      const Bytes second = chirp(RATE / 4, 220.0 + 5.0 * clip, 40);
      pcm.insert(pcm.end(), second.begin(), second.end());
      add_file(files, name, std::move(pcm));
    }
  }
  add_file(files, "flyby.raw", chirp(RATE, 150.0, 50));
}

}  // namespace mkdata
