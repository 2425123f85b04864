// SPDX-License-Identifier: MIT
// Distances, percentages, decimal parsing and the byte and name routines.
#include "game/maths.h"

#include <cstdlib>

namespace {

// Differences, sums and products are worked out in 64 bits and brought back to 32 by saturate, so
// a result that overflows stops at the limit instead of wrapping. The text and byte routines work
// directly on the caller's memory. The two extension helpers share remembered_extension: until
// remember_extension has met a dotted name, apply_extension writes only NULs and so cuts the name
// just after its dot.
int32_t saturate(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int64_t distance(int32_t a, int32_t b) { return std::llabs(int64_t{a} - b); }

constexpr int32_t powers_of_ten[10] = {1,      10,      100,      1000,      10000,
                                       100000, 1000000, 10000000, 100000000, 1000000000};

}  // namespace

char remembered_extension[4] = {};

int32_t manhattan_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return saturate(distance(x1, x2) + distance(y1, y2));
}

int32_t chebyshev_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t dx = distance(x1, x2);
  const int64_t dy = distance(y1, y2);
  return saturate(dx > dy ? dx : dy);
}

int32_t percent_of(int32_t a, int32_t b) { return saturate(int64_t{a} * b / 100); }

int32_t percent_ratio(int32_t a, int32_t b) {
  if (b == 0) return 0;
  return saturate(int64_t{a} * 100 / b);
}

int32_t parse_decimal(const char* text) {
  if (text == nullptr) return 0;
  int32_t digits = 0;
  while (text[digits] >= '0' && text[digits] <= '9') ++digits;
  // Ten digits is the most powers_of_ten can index, so a longer run leaves before the loop;
  // leading zeros count too, and 00000000005 gives INT32_MAX.
  if (digits > 10) return INT32_MAX;
  int64_t value = 0;
  for (int32_t i = 0; i < digits; ++i) {
    value += int64_t{text[i] - '0'} * powers_of_ten[digits - 1 - i];
  }
  return saturate(value);
}

int32_t compare_bytes(const uint8_t* a, const uint8_t* b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return i + 1;
  }
  return 0;
}

// With destination one byte past source, the first source byte is repeated through all n places.
void move_bytes(const uint8_t* source, uint8_t* destination, int32_t n) {
  // Deliberately front to back, byte by byte: overlapping callers rely on that order.
  for (int32_t i = 0; i < n; ++i) destination[i] = source[i];
}

void upper_case(char* text) {
  if (text == nullptr) return;
  for (; *text != '\0'; ++text) {
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
  }
}

void remember_extension(const char* name) {
  if (name == nullptr) return;
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p != '.') continue;
    int i = 0;
    // Stops at the name's end and the next loop pads with NULs: "a.b" keeps b, while "a.b.c" keeps
    // b.c.
    for (; i < 3 && p[1 + i] != '\0'; ++i) remembered_extension[i] = p[1 + i];
    for (; i < 4; ++i) remembered_extension[i] = '\0';
    return;
  }
}

void apply_extension(char* name) {
  if (name == nullptr) return;
  for (char* p = name; *p != '\0'; ++p) {
    if (*p != '.') continue;
    // Four bytes after the dot are written whatever the name's old length, so its buffer must have
    // room for them.
    for (int i = 0; i < 3; ++i) p[1 + i] = remembered_extension[i];
    p[4] = '\0';
    return;
  }
}

void reset_maths() {
  for (char& c : remembered_extension) c = '\0';
}
