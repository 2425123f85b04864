// SPDX-License-Identifier: MIT
// Fixtures of the importer's tests: temporary folders, real tools (xorriso, zip, mkbin), a small
// builder of hand-made ISO-9660 images, and a sample game tree.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "host/import/import_common.h"

namespace fixtures {

// A fresh folder under the system's temporary folder, removed with everything in it.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

void write_file(const std::string& path, const std::string& bytes);  // makes the folders along it
// With PELLAX_FUZZ_SEEDS set, copies a fixture into that folder's corpus of its kind (zip, iso,
// cue, pack), so the fuzzers start from what the tests make. write_file and the tool wrappers call it.
void seed(const std::string& path);
void seed_bytes(const std::string& kind, const std::vector<uint8_t>& bytes);
std::string read_file(const std::string& path);
bool exists(const std::string& path);
// Runs a shell command line quietly; its exit status.
int run(const std::string& command);
std::string quote(const std::string& text);
// Every regular file below root, as "/"-joined relative paths.
std::set<std::string> list_tree(const std::string& root);

// A small installation-like tree: wanted game files (one of several chunks) and files that
// are not copied. Names are 8.3 and upper case, so every source kind yields the same paths.
void make_game_tree(const std::string& root);
std::set<std::string> game_files();  // the wanted files of make_game_tree
// xorriso's ISO of a folder; mkbin's BIN of an ISO; zip's archive of a folder's contents.
void make_iso(const std::string& folder, const std::string& iso);
void make_bin(const std::string& iso, const std::string& bin, int mode);
void make_zip(const std::string& folder, const std::string& zip, const std::string& options = "-q -r");

// A ByteSource over bytes in memory.
struct MemorySource {
  std::vector<uint8_t> bytes;
  ByteSource source();
};

// Hand-made ISO-9660 images for the hostile cases: sectors of 2048 bytes.
struct IsoImage {
  std::vector<uint8_t> bytes;
  explicit IsoImage(uint32_t sectors) : bytes(static_cast<size_t>(sectors) * 2048, 0) {}
  // Sector s, which must lie inside the image (the fixture refuses to write past its end).
  uint8_t* sector(uint32_t s);
  // A volume descriptor; a primary one gets its root record and the volume size.
  void descriptor(uint32_t s, uint8_t type, uint32_t root_extent = 0, uint32_t root_size = 0);
  // One directory record at byte offset at; its length.
  static size_t record(uint8_t* at, uint32_t extent, uint32_t size, bool directory, const std::string& id);
  // A folder at sector s: ".", "..", then the given children, packed as a disc lays them out.
  struct Child {
    std::string id;
    uint32_t extent;
    uint32_t size;
    bool directory;
  };
  void directory(uint32_t s, uint32_t parent, const std::vector<Child>& children);
};

}  // namespace fixtures
