// SPDX-License-Identifier: MIT
// Fuzz target: the ISO-9660 descriptor search and directory walk, directly and as a BIN's user data.
#include <cstdint>
#include <cstring>

#include "host/import/cue_bin.h"
#include "host/import/iso9660.h"

namespace {
// Offers the input as a byte source and walks it twice, first as a plain ISO image and then, if it
// opens as a BIN, through the source built on top of that image.
struct Memory {
  const uint8_t* data;
  size_t size;
};
int memory_read(void* user, uint64_t offset, void* buffer, uint64_t length, uint64_t* out_count) {
  auto* m = static_cast<Memory*>(user);
  *out_count = 0;
  // Checked first, so the subtraction below cannot wrap. With size 100, a read of 20 at offset 90
  // succeeds and reports 10 bytes.
  if (offset > m->size) return 0;
  uint64_t n = length < m->size - offset ? length : m->size - offset;
  std::memcpy(buffer, m->data + offset, n);
  *out_count = n;
  return 1;
}
void walk(const ByteSource* src) {
  IsoFileList list;
  char err[256];
  if (!iso9660_open(src, &list, err, sizeof err)) return;
  uint8_t buf[2048];
  for (const IsoFileEntry& e : list.files) {
    uint64_t got = 0;
    iso9660_read_file(src, &e, 0, buf, sizeof buf, &got);
  }
  iso9660_free_list(&list);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Memory m{data, size};
  ByteSource src{&m, size, memory_read};
  walk(&src);
  BinImage image;
  char err[256];
  // The input's last byte picks the third argument, odd for 1 and even for 2; the size test guards
  // that index.
  if (size && bin_open(&image, &src, data[size - 1] & 1 ? 1 : 2, err, sizeof err)) {
    ByteSource user;
    bin_make_source(&image, &user);
    walk(&user);
  }
  return 0;
}
