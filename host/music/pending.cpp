// SPDX-License-Identifier: MIT
// Stand-ins for the recorded-music player until it is written.
#include <cstring>

#include "host/music/recorded_music.h"

int recmusic_parse_mode(const char* text, int* mode) {  // pending
  if (!text) return 0;
  int m = -1;
  if (!std::strcmp(text, "windows") || !std::strcmp(text, "recorded")) m = 1;
  if (!std::strcmp(text, "dos") || !std::strcmp(text, "xmidi")) m = 0;
  if (m < 0) return 0;
  if (mode) *mode = m;
  return 1;
}
void recmusic_set_mode(int) {}  // pending
