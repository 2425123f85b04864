// SPDX-License-Identifier: MIT
// The player's text and help files (Q7.ENG, HELP.ENG) in the game's own formats.
#include "tools/mkdata/texts.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace mkdata {

namespace {

void put32(Bytes& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(v >> (8 * k));
}

void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

void append_string(Bytes& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
}

Bytes text_image() {
  constexpr int GROUPS = 147;
  Bytes b(8 + GROUPS * 4, 0);
  std::memcpy(b.data(), "Textfile", 8);
  static const char* const GROUP1[] = {"File", "New Game", "Load Game", "Save Game", "Exit"};
  uint32_t offsets[GROUPS] = {};
  for (int g = 1; g < GROUPS; ++g) {
    // these groups have no strings of their own and share their neighbour's offset
    if (g == 117 || g == 118 || g == 120) {
      offsets[g] = offsets[g == 120 ? 119 : 116];
      continue;
    }
    offsets[g] = uint32_t(b.size());
    if (g == 1) {
      for (const char* s : GROUP1) append_string(b, s);
      continue;
    }
    for (int i = 0; i < 6; ++i) {
      char line[48];
      std::snprintf(line, sizeof line, "Text %d/%d", g, i);
      append_string(b, line);
    }
  }
  for (int g = 0; g < GROUPS; ++g) put32(b, 8 + size_t(g) * 4, offsets[g]);
  // The game reads the text file into a 40000-byte buffer; the file fills it exactly.
  b.resize(40000, 0);
  return b;
}

Bytes help_image() {
  constexpr int TOPICS = 2000;
  constexpr size_t RECORD = 58;
  Bytes b(8 + TOPICS * RECORD, 0);
  std::memcpy(b.data(), "Helpfile", 8);
  for (int t = 0; t < TOPICS; ++t) {
    size_t r = 8 + size_t(t) * RECORD;
    std::memcpy(&b[r + 10], "null.pl8", 8);
    std::memcpy(&b[r + 26], "null.pl8", 8);
    std::memcpy(&b[r + 42], "null.voc", 8);
    if (t == 0) continue;
    put32(b, r, uint32_t(b.size()));
    put16(b, r + 4, 0);
    char title[48], body[160];
    std::snprintf(title, sizeof title, "Help topic %d", t);
    std::snprintf(body, sizeof body, "This is the text of help topic %d.$Right click to return.", t);
    append_string(b, title);
    append_string(b, body);
  }
  return b;
}

}  // namespace

void make_texts(FileSet& files) {
  add_file(files, "Q7.ENG", text_image());
  add_file(files, "HELP.ENG", help_image());
}

}  // namespace mkdata
