// SPDX-License-Identifier: MIT
// Reads the PCM of a WAV file held in memory, every chunk bounds-checked against the image.
#include "host/audio/wav_image.h"

#include <cstring>

namespace {

// Walks the chunks behind the 12-byte RIFF header, takes the format from the fmt chunk and stops
// at the first data chunk; the result points into the image, which must outlive it.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

int32_t wav_read_pcm(const uint8_t* image, int64_t bytes, WavPcm* out) {
  if (!image || !out || bytes < 12) return 0;
  if (std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) return 0;
  int32_t bits = 0, channels = 0, rate = 0;
  int32_t have_format = 0;
  int64_t pos = 12;
  while (pos + 8 <= bytes) {
    const uint8_t* chunk = image + pos;
    const int64_t length = le32(chunk + 4);
    const int64_t body = pos + 8;
    const int64_t room = bytes - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16 || room < 16) return 0;
      if (le16(chunk + 8) != 1) return 0;  // PCM only
      channels = le16(chunk + 10);
      rate = static_cast<int32_t>(le32(chunk + 12) & 0x7fffffff);
      bits = le16(chunk + 22);
      if ((bits != 8 && bits != 16) || channels < 1 || channels > 2 || rate <= 0) return 0;
      have_format = 1;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The frame size comes from the format; without it the remainder below would divide by zero.
      if (!have_format) return 0;
      int64_t n = length < room ? length : room;
      const int64_t frame = channels * bits / 8;
      // Drops a partial frame: 16-bit stereo has 4-byte frames, so 1003 bytes become 1000.
      n -= n % frame;
      out->spec = {bits == 8 ? AUDIO_FORMAT_U8 : AUDIO_FORMAT_S16LE, channels, rate};
      out->data = image + body;
      out->bytes = n;
      return n > 0;
    }
    // A 5-byte chunk advances by 6. The sum is 64-bit, so a huge length ends the loop instead of
    // wrapping.
    pos = body + length + (length & 1);  // chunks are padded to even lengths
  }
  return 0;
}
