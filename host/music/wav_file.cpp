// SPDX-License-Identifier: MIT
// The WAV writer of the music tools: a 44-byte header, then the little-endian samples.
#include "host/music/wav_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Builds a complete WAV file in memory and then writes it in one call. The two helpers append
// integers low byte first, whatever the host's byte order, and write_wav_stereo16 uses them for
// header fields and samples alike. Failure is reported by the return value, with a reason if the
// caller passed a string.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
}  // namespace

int32_t write_wav_stereo16(const char* path, const int16_t* frames, int64_t frame_count, int32_t rate,
                           std::string* error) {
  const int64_t data_bytes = frame_count * 4;
  // The RIFF size field stores 36 plus the data bytes in 32 bits, so 1073741814 frames is the most
  // that fits.
  if (frame_count < 0 || data_bytes > 0xFFFFFFFFll - 36) {
    if (error) *error = "too many frames for a WAV file";
    return 0;
  }
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(44 + data_bytes));
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  put32(out, static_cast<uint32_t>(36 + data_bytes));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 2);
  put32(out, static_cast<uint32_t>(rate));
  put32(out, static_cast<uint32_t>(rate) * 4);
  put16(out, 4);
  put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(out, static_cast<uint32_t>(data_bytes));
  for (int64_t i = 0; i < frame_count * 2; ++i) put16(out, static_cast<uint16_t>(frames[i]));

  std::FILE* f = std::fopen(path, "wb");
  if (!f) {
    if (error) *error = std::string("could not create ") + path + ": " + std::strerror(errno);
    return 0;
  }
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // Buffered data may fail only at flush or close, so both results count, and fclose runs even
  // after an earlier error.
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    if (error) *error = std::string("could not write ") + path;
    std::remove(path);
    return 0;
  }
  return 1;
}
