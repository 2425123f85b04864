// SPDX-License-Identifier: MIT
// Reading and writing the multi-byte fields of packed game records, which sit at odd offsets.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// The saved game is the records' bytes as they lie in memory, written little-endian.
static_assert(std::endian::native == std::endian::little, "saved records are little-endian");

// Used by every record accessor; a field is a byte array so that no misaligned pointer is formed.
inline int32_t load_i32(const uint8_t (&field)[4]) {
  int32_t v;
  std::memcpy(&v, field, 4);
  return v;
}
inline void store_i32(uint8_t (&field)[4], int32_t v) { std::memcpy(field, &v, 4); }
inline int16_t load_i16(const uint8_t (&field)[2]) {
  int16_t v;
  std::memcpy(&v, field, 2);
  return v;
}
inline void store_i16(uint8_t (&field)[2], int16_t v) { std::memcpy(field, &v, 2); }

// Raw access at a byte index, for records laid out as plain byte blocks (the battle records).
inline int32_t load_i32_at(const uint8_t* bytes, int index) {
  int32_t v;
  std::memcpy(&v, bytes + index, 4);
  return v;
}
inline void store_i32_at(uint8_t* bytes, int index, int32_t v) { std::memcpy(bytes + index, &v, 4); }
inline int16_t load_i16_at(const uint8_t* bytes, int index) {
  int16_t v;
  std::memcpy(&v, bytes + index, 2);
  return v;
}
inline void store_i16_at(uint8_t* bytes, int index, int16_t v) { std::memcpy(bytes + index, &v, 2); }
