// SPDX-License-Identifier: MIT
// ISO-9660 reader: lists the regular files of a disc image's primary volume and reads their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/import/import_common.h"

constexpr uint64_t ISO_SECTOR = 2048;
constexpr uint64_t ISO_MAX_FILES = 8192;
constexpr int32_t ISO_MAX_DEPTH = 16;                    // the root is depth 0
constexpr uint64_t ISO_MAX_DIRECTORY = 16777216;         // one directory, in bytes
constexpr uint64_t ISO_MAX_DIRECTORY_TOTAL = 67108864;   // every directory of one walk together

// One regular file of the image.
struct IsoFileEntry {
  std::string path;  // from the root, "/"-joined, upper case, no ";" version, no trailing dots
  uint64_t offset;   // byte offset of its first sector in the image
  uint64_t size;     // its data length
};

// An entry the walk left out because its data lies past the image's end.
struct IsoCutEntry {
  std::string path;
  bool directory;
};

// The files of an image, sorted by offset then path, and what the walk had to leave out.
struct IsoFileList {
  std::vector<IsoFileEntry> files;
  std::vector<IsoCutEntry> beyond_image;  // files and folders whose data lies past the image's end
  // Bookkeeping of one walk: folded names already listed, folder extents already walked,
  // and the folder bytes read so far.
  std::unordered_set<std::string> folded_paths;
  std::unordered_set<uint32_t> walked_extents;
  uint64_t directory_bytes = 0;
};

// Called by the disc extraction: 1 with the sorted list of files.
int iso9660_open(const ByteSource* source, IsoFileList* list, char* out_error, size_t error_size);
// Called by iso9660_open for the root and by itself for each folder below it.
int iso9660_walk(const ByteSource* source, IsoFileList* list, uint32_t extent, uint32_t size,
                 const std::string& parent, int32_t depth, char* out_error, size_t error_size);
// Called by the walk: 1 when added (refused at the file limit or for a name listed already).
int iso9660_add_file(IsoFileList* list, const std::string& path, uint64_t offset, uint64_t size);
// Called by the sort: order by offset, then by path in byte order.
bool iso9660_compare_files(const IsoFileEntry& a, const IsoFileEntry& b);
// Called by the reader and the extraction: 1 when exactly size bytes were read at offset.
int iso9660_read(const ByteSource* source, uint64_t offset, void* buffer, uint64_t size);
// Called by the extraction: 1 with min(length, size - offset) bytes of one file in *out_count.
int iso9660_read_file(const ByteSource* source, const IsoFileEntry* entry, uint64_t offset,
                      void* buffer, uint64_t length, uint64_t* out_count);
// Called when the list is no longer needed, and by every failure.
void iso9660_free_list(IsoFileList* list);
