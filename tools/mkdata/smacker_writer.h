// SPDX-License-Identifier: MIT
// Writes Smacker (SMK2) films whose pictures are made of solid 4 x 4 blocks, with a palette
// chunk wherever the palette changes and plain PCM sound on track 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkdata/file_set.h"

namespace mkdata {

// The film as a whole: its size, how long a frame lasts and the sound of track 0.
struct FilmFormat {
  int width = 0;        // a multiple of 4
  int height = 0;       // a multiple of 4
  int32_t rate = 0;     // the header's frame rate: > 0 milliseconds, < 0 hundredths of a ms
  int audio_rate = 0;   // samples a second; 0: no sound
  int audio_channels = 1;  // 1 or 2, interleaved
  int audio_bits = 8;      // 8 unsigned or 16 signed little-endian
};

// One frame: pixels in rows (every 4 x 4 block one colour), its palette of 6-bit components
// and the PCM bytes that come with it (at least 4 when the film has sound).
struct FilmFrame {
  Bytes pixels;   // width x height
  Bytes palette;  // 768
  Bytes audio;
};

// The whole file; false with a one-line reason when a frame breaks the rules above.
// Called by the film maker.
bool write_smacker(const FilmFormat& format, const std::vector<FilmFrame>& frames, Bytes& out,
                   std::string& error);

}  // namespace mkdata
