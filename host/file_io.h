// SPDX-License-Identifier: MIT
// Safe file primitives the host, the importer and the launcher share: opening only regular
// files, reading small settings files with a bound, and replacing a file through a unique
// temporary file beside it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Opens path read-only when it is a regular file; -1 for anything else (a FIFO, a device or a
// folder never blocks the caller and counts as "not there"). Called by every reader of
// files it does not create itself.
int open_regular_fd(const char* path);
// The same as a binary read stream, or null.
std::FILE* open_regular_file(const char* path);

// Outcome of read_small_file.
enum class SmallFile { read, missing, too_large };
// Reads a regular file of at most limit bytes whole into *out, in blocks; a larger file is
// not read at all. Called by the settings readers.
SmallFile read_small_file(const char* path, size_t limit, std::string* out);

// A file written as a unique temporary file beside its target (created exclusively, so no
// link is followed and no other writer shares it), then flushed, committed to the disk and
// renamed over the target. A ReplacingFile that is not committed removes its temporary file.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();
  // Creates the temporary file for target; false when it cannot be made.
  bool open(const char* target);
  std::FILE* stream() const { return stream_; }
  // Flushes, commits and renames into place; false (and the target untouched) on any failure.
  bool commit();
  void abandon();

 private:
  std::FILE* stream_ = nullptr;
  std::string temp_, target_;
};

// Replaces path with length bytes of data through a ReplacingFile. Called by the writers of
// settings and user files.
bool replace_file(const char* path, const void* data, size_t length);
