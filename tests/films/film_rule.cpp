// SPDX-License-Identifier: MIT
// mkdata's film rule, written again from its README rather than shared with the generator.
#include "tests/films/film_rule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/host_harness.h"

namespace film_rule {

// A film's place in this list enters the formulas in pixel() and sound(), so moving or inserting
// an entry changes the expected data of the films after it. Films with rate 0 still carry channels
// and bits, but sound() returns before it reads them.
const std::vector<Film> FILMS = {
    {"congrat", 320, 152, 10, 8, 22050, 1, 8, true},   {"sick", 320, 152, 10, 8, 22050, 2, 8, true},
    {"fire", 320, 152, 10, 8, 22050, 1, 16, true},     {"warning", 320, 152, 10, 8, 22050, 2, 16, true},
    {"robbery", 320, 152, 10, 8, 0, 1, 8, true},       {"rioters", 320, 152, 10, 8, 11025, 1, 8, true},
    {"armywarn", 320, 152, 10, 8, 22050, 1, 8, true},  {"message", 320, 152, 10, 8, 22050, 1, 16, true},
    {"promote", 320, 200, 15, 15, 22050, 1, 8, false}, {"wingame", 320, 200, 15, 15, 22050, 2, 16, false},
    {"losegame", 320, 200, 15, 15, 22050, 2, 8, false}, {"battwon", 320, 200, 15, 15, 22050, 1, 16, false},
    {"battlost", 320, 200, 15, 15, 0, 1, 8, false},    {"intro", 640, 480, 10, 10, 44100, 2, 16, false},
};

int film_number(const std::string& base) {
  for (size_t i = 0; i < FILMS.size(); ++i)
    if (base == FILMS[i].base) return static_cast<int>(i);
  return -1;
}

// An unknown name gives -1, which the cast turns into a huge index, so at() throws instead of
// reading outside the list.
const Film& film(const std::string& base) { return FILMS.at(static_cast<size_t>(film_number(base))); }

uint8_t pixel(int film, int frame, int x, int y) {
  const int bx = x / 4, by = y / 4;
  // Bands are 16 rows high and cells 16 columns wide; the pattern moves left by one cell a frame.
  // Film 2, frame 3, x 20, y 40: bx 5 and by 10 give 96 + 8 * 4 + 4 = 132. The largest value is 96
  // + 152 + 7 = 255, so the cast loses nothing.
  return static_cast<uint8_t>(96 + 8 * ((by / 4 + film) % 20) + (bx / 4 + frame) % 8);
}

Bytes pixels(int film, int frame) {
  const Film& f = FILMS.at(static_cast<size_t>(film));
  Bytes out;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) out.push_back(pixel(film, frame, x, y));
  return out;
}

Bytes palette(int frame) {
  Bytes p;
  for (int i = 0; i < 256; ++i) {
    // The red ramp moves by 8 once every four frames, so frames 0 to 3 share a palette. Entry 60
    // in frame 4 has red (60 + 8) % 64 = 4, green 15 and blue 48.
    p.push_back(static_cast<uint8_t>((i + 8 * (frame / 4)) % 64));
    p.push_back(static_cast<uint8_t>(i / 4));
    p.push_back(static_cast<uint8_t>(63 - i / 4));
  }
  return p;
}

Bytes sound(int film, int frame) {
  const Film& f = FILMS.at(static_cast<size_t>(film));
  Bytes out;
  if (f.audio_rate == 0) return out;
  // The remainder is dropped: 11025 Hz at 10 frames a second gives 1102 samples per channel in
  // each frame.
  const int n = f.audio_rate / f.fps;
  for (int j = 0; j < n; ++j) {
    // Counting samples from the start of the film keeps the wave unbroken across frame borders.
    const int t = frame * n + j;
    for (int c = 0; c < f.channels; ++c) {
      // A square wave whose half period differs by film and channel. Film 1, channel 1 flips every
      // 18 samples: t = 20 is high, t = 40 is low.
      const bool high = t / (10 + 5 * film + 3 * c) % 2 == 1;
      if (f.bits == 8) {
        out.push_back(high ? 160 : 96);
      } else {
        // The unsigned copy makes the shift well defined; -6000 becomes 0xE890 and is stored low
        // byte first, as 0x90, 0xE8.
        const uint16_t v = static_cast<uint16_t>(high ? 6000 : -6000);
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
      }
    }
  }
  return out;
}

uint8_t still_pixel(int film, int x, int y) {
  const Film& f = FILMS.at(static_cast<size_t>(film));
  // Colour 15 lies below the 96 to 255 that pixel() gives, so the border cannot be mistaken for
  // picture.
  if (x < 2 || y < 2 || x >= f.width - 2 || y >= f.height - 2) return 15;
  return pixel(film, 0, x, y);
}

// 10 frames a second are given as 100 ms, 15 as 6667 hundredths of a millisecond.
double us_per_frame(const Film& f) { return f.fps == 15 ? 66670.0 : 100000.0; }

const std::string& data_folder() {
  static TempDir dir;
  // Function statics are set on the first call only, dir before made, so the generator runs once.
  // The result is kept and checked again on each call, so a failed run shows in every test that
  // asks for the folder.
  static const bool made =
      std::system((std::string(PELLAX_BUILD_DIR "/tools/mkdata '") + dir.path() + "' >/dev/null").c_str()) == 0;
  EXPECT_TRUE(made);
  return dir.path();
}

Bytes read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty bytes, without an error here.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace film_rule
