// SPDX-License-Identifier: MIT
// Fuzz target: the CUE sheet parser.
#include <cstdint>
#include <string>

#include "host/import/cue_bin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated by the string
  char name[1024], small[8], err[256];
  uint32_t mode = 0;
  cue_parse(text.c_str(), name, sizeof name, &mode, err, sizeof err);
  cue_parse(text.c_str(), small, sizeof small, &mode, err, sizeof err);
  return 0;
}
