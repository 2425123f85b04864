// SPDX-License-Identifier: MIT
// The rule of mkdata's films and stills, recomputed here from its README, and one generated
// data folder shared by the film suites.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace film_rule {

using Bytes = std::vector<uint8_t>;

struct Film {
  const char* base;
  int width, height, fps, frames;
  int audio_rate, channels, bits;  // rate 0: silent
  bool still;
};

// mkdata's films in its order (a film's number is its place here).
extern const std::vector<Film> FILMS;
int film_number(const std::string& base);  // -1 when unknown
const Film& film(const std::string& base);

uint8_t pixel(int film, int frame, int x, int y);
Bytes pixels(int film, int frame);              // width x height
Bytes palette(int frame);                       // 768 six-bit components
Bytes sound(int film, int frame);               // the frame's PCM, interleaved
uint8_t still_pixel(int film, int x, int y);    // the still: frame 0 with a 2-pixel border
double us_per_frame(const Film& f);             // what the header's frame rate gives

// The plain folder mkdata writes, made once per test program.
const std::string& data_folder();
Bytes read_bytes(const std::string& path);
void write_bytes(const std::string& path, const Bytes& bytes);

}  // namespace film_rule
