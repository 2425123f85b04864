// SPDX-License-Identifier: MIT
// The game-text image, read whole whatever its size, and the text-key lookup over it.
#include "game/gfx/text_file.h"

#include <cstddef>
#include <vector>

#include "game/services.h"

namespace {

// The image and one NUL after it, so every string found in it ends inside the buffer.
std::vector<uint8_t> text_bytes;

// Group offsets are 24 bits wide, so an image never grows beyond this.
constexpr int32_t TEXT_FILE_LIMIT = 0x1000000;

const char EMPTY_STRING[] = "";

uint32_t group_offset(int32_t group) {
  const uint8_t* p = text_file + 8 + 4 * group;
  return p[0] | (p[1] << 8) | (p[2] << 16);
}

}  // namespace

const uint8_t* text_file = nullptr;
int32_t text_file_size = 0;
const char* text_string = EMPTY_STRING;

int32_t load_text_file(const char* name) { return load_text_file_from(svc_read_game_file, name); }

int32_t load_text_file_from(GameFileReader reader, const char* name) {
  reset_text_file();
  std::vector<uint8_t> bytes;
  int32_t size = 0;
  // The image has no fixed size (a long translation is longer): read until a short read.
  for (int32_t chunk = TEXT_FILE_CLASSIC_BYTES; size < TEXT_FILE_LIMIT; chunk *= 2) {
    if (chunk > TEXT_FILE_LIMIT - size) chunk = TEXT_FILE_LIMIT - size;
    bytes.resize(static_cast<size_t>(size) + static_cast<size_t>(chunk));
    const int32_t got = reader(name, bytes.data() + size, chunk, size);
    if (got <= 0) break;
    size += got < chunk ? got : chunk;
    if (got < chunk) break;
  }
  if (size == 0) return 0;
  bytes.resize(static_cast<size_t>(size));
  bytes.push_back(0);
  text_bytes = std::move(bytes);
  text_file = text_bytes.data();
  text_file_size = size;
  return size;
}

void find_text_key(int32_t group, int32_t index) {
  text_string = EMPTY_STRING;
  if (text_file == nullptr || group < 0 || group >= TEXT_FILE_GROUPS ||
      text_file_size < 8 + 4 * TEXT_FILE_GROUPS) {
    return;
  }
  const int64_t size = text_file_size;
  int64_t p = group_offset(group);
  // A NUL that follows a byte 1..31 does not end a string; every other NUL does, so empty
  // strings count.
  for (; index > 0 && p < size; ++p) {
    if (text_file[p] == 0 && !(p > 0 && text_file[p - 1] >= 1 && text_file[p - 1] <= 31)) --index;
  }
  while (p < size && text_file[p] < 32) ++p;
  if (p < size) text_string = reinterpret_cast<const char*>(text_file + p);
}

void reset_text_file() {
  text_bytes = {};
  text_file = nullptr;
  text_file_size = 0;
  text_string = EMPTY_STRING;
}
