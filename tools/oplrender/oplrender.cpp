// SPDX-License-Identifier: MIT
// oplrender SCRIPT OUT.wav: plays a script of timed register writes through the OPL3 emulation at its
// native rate and writes outputs A and B as a 16-bit stereo WAV file.
//
// Script lines: "SAMPLE REGISTER VALUE" (sample index in decimal, register 0x000..0x1FF and value in
// hexadecimal), "#" starts a comment, and the last line "SAMPLE end" sets the length.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/music/opl3_synth.h"
#include "host/music/wav_file.h"

namespace {

struct Write {
  int64_t sample;
  uint16_t reg;
  uint8_t value;
};

constexpr int64_t MAX_SAMPLES = int64_t{OPL3_NATIVE_RATE} * 3600;  // an hour

bool parse_number(const std::string& text, int base, int64_t max, int64_t* out) {
  if (text.empty() || text.size() > 12) return false;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, base);
  if (*end != '\0' || v < 0 || v > max) return false;
  *out = v;
  return true;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "oplrender: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: oplrender SCRIPT OUT.wav\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) return fail(std::string("could not open ") + argv[1]);

  std::vector<Write> writes;
  int64_t length = -1;
  int64_t last_sample = 0;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::string a, b, c, extra;
    if (!(fields >> a)) continue;
    std::string where = "line " + std::to_string(number) + ": ";
    if (length >= 0) return fail(where + "nothing may follow the end line");
    int64_t sample;
    if (!parse_number(a, 10, MAX_SAMPLES, &sample)) return fail(where + "bad sample index \"" + a + "\"");
    if (sample < last_sample) return fail(where + "sample indices must not go back");
    last_sample = sample;
    if (!(fields >> b)) return fail(where + "missing register");
    if (b == "end") {
      if (fields >> extra) return fail(where + "unexpected text after end");
      length = sample;
      continue;
    }
    int64_t reg, value;
    if (!parse_number(b, 16, 0x1FF, &reg)) return fail(where + "bad register \"" + b + "\"");
    if (!(fields >> c) || !parse_number(c, 16, 0xFF, &value)) return fail(where + "bad value");
    if (fields >> extra) return fail(where + "unexpected text after the value");
    writes.push_back({sample, static_cast<uint16_t>(reg), static_cast<uint8_t>(value)});
  }
  if (length < 0) return fail("the script has no end line");

  auto chip = std::make_unique<OplChip>();
  opl3_reset(chip.get(), OPL3_NATIVE_RATE);
  std::vector<int16_t> frames(static_cast<size_t>(length) * 2);
  size_t next = 0;
  int16_t out[4];
  for (int64_t i = 0; i < length; ++i) {
    while (next < writes.size() && writes[next].sample == i) {
      opl3_write_reg(chip.get(), writes[next].reg, writes[next].value);
      ++next;
    }
    opl3_generate(chip.get(), out);
    frames[2 * i] = out[0];
    frames[2 * i + 1] = out[1];
  }
  std::string error;
  if (!write_wav_stereo16(argv[2], frames.data(), length, OPL3_NATIVE_RATE, &error)) return fail(error);
  return 0;
}
