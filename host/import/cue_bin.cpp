// SPDX-License-Identifier: MIT
// CUE sheet parser and the user-data view of a raw BIN image.
#include "host/import/cue_bin.h"

#include <cstring>

namespace {

// Lets a raw disc dump be read as if it were a plain image of 2048-byte sectors. The CUE text is
// parsed first for the file name and the track mode, and the mode then tells where the user data
// sits in each 2352-byte sector. A BinImage keeps a pointer to the raw source, so that source must
// outlive it, and the image must outlive the ByteSource made from it. Opening checks the first
// sector alone; the others are checked as they are read.
constexpr uint8_t SYNC[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The keyword in any case, followed by white space or the line's end.
bool keyword(const char* line, size_t length, const char* word) {
  size_t n = std::strlen(word);
  if (length < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = line[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != word[i]) return false;
  }
  return length == n || is_space(line[n]);
}

// A line here is a slice of the whole text, not a terminated string, so strstr would search on
// into the lines after it.
bool contains(const char* line, size_t length, const char* needle) {
  size_t n = std::strlen(needle);
  for (size_t i = 0; i + n <= length; ++i)
    if (std::memcmp(line + i, needle, n) == 0) return true;
  return false;
}

int fail(char* out, size_t size, const char* text) {
  import_set_error(out, size, text);
  return 0;
}

// Reads one whole raw sector; 1 when it came and is framed in the mode.
int read_raw_sector(const ByteSource* raw, uint64_t sector, uint32_t mode, uint8_t* out) {
  uint64_t offset = sector * BIN_RAW_SECTOR, done = 0;
  // Compared by subtraction, so no sum can overflow; a partial sector at the end is refused.
  if (offset > raw->size || raw->size - offset < BIN_RAW_SECTOR) return 0;
  while (done < BIN_RAW_SECTOR) {
    uint64_t got = 0;
    if (!raw->read(raw->user, offset + done, out + done, BIN_RAW_SECTOR - done, &got) || got == 0)
      return 0;
    done += got;
  }
  return std::memcmp(out, SYNC, 12) == 0 && out[15] == mode;
}

}  // namespace

int cue_parse(const char* text, char* out_name, size_t name_size, uint32_t* out_mode, char* err,
              size_t err_size) {
  if (!text || !out_name || !name_size || !out_mode) return 0;
  out_name[0] = 0;
  int files = 0, tracks = 0, indexes = 0;
  uint32_t mode = 0;
  const char* p = text;
  while (*p) {
    const char* end = std::strchr(p, '\n');
    size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
    const char* next = end ? end + 1 : p + length;
    if (length && p[length - 1] == '\r') --length;
    if (length > 1023) return fail(err, err_size, "CUE line is too long");
    while (length && is_space(*p)) ++p, --length;
    if (keyword(p, length, "FILE")) {
      const char* q = p + 4;
      size_t rest = length - 4;
      while (rest && is_space(*q)) ++q, --rest;
      const char* name = q;
      size_t name_length = 0;
      // Quotes allow blanks in the name: FILE "My Disc.bin" BINARY gives My Disc.bin, while
      // without them the name ends at the first blank.
      if (rest && *q == '"') {
        const char* close = static_cast<const char*>(std::memchr(q + 1, '"', rest - 1));
        if (!close) return fail(err, err_size, "invalid CUE FILE line");
        name = q + 1;
        name_length = static_cast<size_t>(close - name);
      } else {
        while (name_length < rest && !is_space(q[name_length])) ++name_length;
      }
      if (name_length == 0) return fail(err, err_size, "invalid CUE FILE line");
      if (name_length >= name_size) return fail(err, err_size, "CUE filename is too long");
      std::memcpy(out_name, name, name_length);
      out_name[name_length] = 0;
      ++files;
    } else if (keyword(p, length, "TRACK")) {
      if (contains(p, length, "MODE1/2352")) mode = 1;
      else if (contains(p, length, "MODE2/2352")) mode = 2;
      else return fail(err, err_size, "unsupported CUE track mode");
      ++tracks;
    } else if (keyword(p, length, "INDEX")) {
      // The data has to start at the first sector of the file, because bin_read adds no start
      // offset. An INDEX 00 line is refused as well.
      if (!contains(p, length, "01 00:00:00")) return fail(err, err_size, "unsupported CUE track index");
      ++indexes;
    }
    p = next;
  }
  // Each count must be exactly one, so a second data track is refused just like a missing line.
  // Lines with other keywords have been passed over.
  if (files != 1 || tracks != 1 || indexes != 1 || mode == 0)
    return fail(err, err_size, "CUE must contain one BIN and one data track at 00:00:00");
  *out_mode = mode;
  return 1;
}

int bin_open(BinImage* image, const ByteSource* raw, uint32_t mode, char* err, size_t err_size) {
  if (!image || !raw || !raw->read || (mode != 1 && mode != 2)) return 0;
  if (raw->size == 0 || raw->size % BIN_RAW_SECTOR != 0)
    return fail(err, err_size, "BIN size is not a whole number of raw sectors");
  uint8_t sector[BIN_RAW_SECTOR];
  if (!read_raw_sector(raw, 0, mode, sector))
    return fail(err, err_size, "BIN sector framing does not match CUE mode");
  image->raw = raw;
  image->mode = mode;
  return 1;
}

void bin_make_source(BinImage* image, ByteSource* out) {
  out->user = image;
  // For example, 10 raw sectors of 23520 bytes in all become 20480 bytes.
  out->size = image->raw->size / BIN_RAW_SECTOR * BIN_USER_SECTOR;
  out->read = bin_read;
}

// Maps each user-data offset to its raw sector: offset 5000 falls in sector 2 at byte 904, so up
// to 1144 bytes are taken there before sector 3 is read. A failed or wrongly framed sector fails
// the whole read, with the count left at 0.
int bin_read(void* user, uint64_t offset, void* buffer, uint64_t length, uint64_t* out_count) {
  if (out_count) *out_count = 0;
  auto* image = static_cast<BinImage*>(user);
  uint64_t size = image->raw->size / BIN_RAW_SECTOR * BIN_USER_SECTOR;
  if (offset > size) return 0;
  if (length > size - offset) length = size - offset;
  // Mode 1 data follows 12 sync and 4 header bytes; mode 2 has 8 more subheader bytes before the
  // data.
  uint64_t user_start = image->mode == 1 ? 16 : 24;
  uint8_t sector[BIN_RAW_SECTOR];
  auto* out = static_cast<uint8_t*>(buffer);
  uint64_t done = 0;
  while (done < length) {
    uint64_t p = offset + done;
    uint64_t within = p % BIN_USER_SECTOR;
    uint64_t piece = BIN_USER_SECTOR - within;
    if (piece > length - done) piece = length - done;
    if (!read_raw_sector(image->raw, p / BIN_USER_SECTOR, image->mode, sector)) return 0;
    std::memcpy(out + done, sector + user_start + within, piece);
    done += piece;
  }
  if (out_count) *out_count = length;
  return 1;
}
