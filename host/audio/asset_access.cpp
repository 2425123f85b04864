// SPDX-License-Identifier: MIT
// Sound's reads of game files by name from one folder, matching names in any case.
#include "host/audio/asset_access.h"

#include <dirent.h>
#include <strings.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Resolves a sound file's name against one folder, then measures or reads the file. The folder
// string is the only state kept between calls: each call scans the directory again, opens its own
// handle and closes it on return. While the folder is empty, lookups fail and the public functions
// report 0 or false.
std::string asset_folder;

// A bare file name only: nothing that could reach outside the folder.
bool safe_name(const char* name) {
  if (!name || !*name) return false;
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') return false;
  return std::string(name) != "." && std::string(name) != "..";
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Scans the folder's entries with strcasecmp. If no entry matches exactly, the last match in
// directory order is used.
File open_asset(const char* name) {
  if (asset_folder.empty() || !safe_name(name)) return nullptr;
  DIR* dir = opendir(asset_folder.c_str());
  if (!dir) return nullptr;
  std::string found;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name) == 0) {
      found = entry->d_name;
      if (found == name) break;  // an exact match wins over one in another case
    }
  }
  closedir(dir);
  if (found.empty()) return nullptr;
  return File(std::fopen((asset_folder + "/" + found).c_str(), "rb"));
}

uint64_t size_of(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(f);
  return size > 0 ? static_cast<uint64_t>(size) : 0;
}

}  // namespace

void sound_asset_set_folder(const char* folder) { asset_folder = folder ? folder : ""; }

uint64_t sound_asset_size(const char* name) {
  File f = open_asset(name);
  return f ? size_of(f.get()) : 0;
}

size_t sound_asset_read(const char* name, void* buffer, size_t length, uint64_t offset) {
  if (!buffer || !length) return 0;
  File f = open_asset(name);
  // size_of leaves the position at the end of the file, so the seek is needed even for offset 0.
  // An offset equal to the size passes and reads 0 bytes.
  if (!f || offset > size_of(f.get()) || std::fseek(f.get(), static_cast<long>(offset), SEEK_SET) != 0) return 0;
  return std::fread(buffer, 1, length, f.get());
}

bool sound_asset_read_whole(const char* name, std::vector<uint8_t>* out) {
  if (!out) return false;
  out->clear();
  File f = open_asset(name);
  if (!f) return false;
  const uint64_t size = size_of(f.get());
  if (size == 0 || size > (uint64_t{1} << 31) || std::fseek(f.get(), 0, SEEK_SET) != 0) return false;
  out->resize(size);
  // Trims the vector to the bytes actually read, so a short read leaves no zero padding.
  out->resize(std::fread(out->data(), 1, size, f.get()));
  return !out->empty();
}
