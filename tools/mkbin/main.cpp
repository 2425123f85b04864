// SPDX-License-Identifier: MIT
// mkbin: wraps a 2048-byte-sector image (an ISO) into raw 2352-byte CD sectors of mode 1 or
// mode 2 form 1, as a disc dump's BIN file holds them. Used by the importer's tests.
//
//   mkbin [--mode 1|2] INPUT.iso OUTPUT.bin
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int usage() {
  std::fprintf(stderr, "usage: mkbin [--mode 1|2] INPUT OUTPUT\n");
  return 2;
}

uint8_t bcd(unsigned v) { return static_cast<uint8_t>((v / 10) << 4 | (v % 10)); }

}  // namespace

int main(int argc, char** argv) {
  int mode = 1;
  const char* input = nullptr;
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mode") == 0 && i + 1 < argc) {
      mode = argv[++i][0] - '0';
      if (mode != 1 && mode != 2) return usage();
    } else if (!input) {
      input = argv[i];
    } else if (!output) {
      output = argv[i];
    } else {
      return usage();
    }
  }
  if (!input || !output) return usage();
  FILE* in = std::fopen(input, "rb");
  if (!in) {
    std::fprintf(stderr, "mkbin: could not open %s\n", input);
    return 1;
  }
  FILE* out = std::fopen(output, "wb");
  if (!out) {
    std::fprintf(stderr, "mkbin: could not create %s\n", output);
    std::fclose(in);
    return 1;
  }
  std::vector<uint8_t> raw(2352);
  uint8_t user[2048];
  unsigned long sector = 0;
  int status = 0;
  for (;;) {
    size_t got = std::fread(user, 1, sizeof user, in);
    if (got == 0) break;
    if (got < sizeof user) std::memset(user + got, 0, sizeof user - got);  // the last sector is padded
    std::fill(raw.begin(), raw.end(), 0);
    std::memset(raw.data() + 1, 0xFF, 10);
    unsigned long lba = sector + 150;  // addresses count from 00:02:00
    raw[12] = bcd(static_cast<unsigned>(lba / 4500));
    raw[13] = bcd(static_cast<unsigned>(lba / 75 % 60));
    raw[14] = bcd(static_cast<unsigned>(lba % 75));
    raw[15] = static_cast<uint8_t>(mode);
    // Mode 2 form 1 has an 8-byte subheader (two copies of file, channel, submode, coding).
    std::memcpy(raw.data() + (mode == 1 ? 16 : 24), user, sizeof user);
    if (mode == 2) raw[18] = raw[22] = 0x08;  // submode: data
    if (std::fwrite(raw.data(), 1, raw.size(), out) != raw.size()) {
      status = 1;
      break;
    }
    ++sector;
  }
  if (std::ferror(in)) status = 1;
  std::fclose(in);
  if (std::fclose(out) != 0) status = 1;
  if (status) std::fprintf(stderr, "mkbin: could not write %s\n", output);
  return status;
}
