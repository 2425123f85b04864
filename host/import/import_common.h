// SPDX-License-Identifier: MIT
// What every importer module shares: byte sources, plain-file sources, bounded error texts,
// progress reports, safe relative names and the source key.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/import/game_data.h"

// Files and images are copied in pieces of this size through one buffer.
constexpr uint64_t IMPORT_CHUNK = 65536;
// Paths are built in buffers of this size; a path that does not fit is refused.
constexpr size_t IMPORT_PATH_MAX = 4096;
// Quotas of one import, for archives and discs alike: at most this many bytes and files.
constexpr uint64_t IMPORT_MAX_BYTES = 2147483648ull;
constexpr uint64_t IMPORT_MAX_FILES = 8191;

// A random-access container of bytes; owns nothing. Made by the file, drive, ZIP stream and BIN
// readers; read by the ISO-9660 reader and the disc extraction.
struct ByteSource {
  void* user;     // the object read from
  uint64_t size;  // total number of bytes
  // Non-zero on success; *out_count receives the number of bytes delivered.
  int (*read)(void* user, uint64_t offset, void* buffer, uint64_t length, uint64_t* out_count);
};

// An open plain file for reading, closed by its destructor. Used by every importer that reads a file.
struct ImportFile {
  int fd = -1;
  uint64_t size = 0;
  ImportFile() = default;
  ImportFile(const ImportFile&) = delete;
  ImportFile& operator=(const ImportFile&) = delete;
  ~ImportFile();
  // 1 when the path is a regular file that opened for reading.
  int open(const char* path);
  void close();
};

// The ByteSource read of an ImportFile: the whole length, or what is left before the end.
int file_source_read(void* user, uint64_t offset, void* buffer, uint64_t length, uint64_t* out_count);
// Called by the importers to present an open file as a ByteSource.
ByteSource file_source_make(ImportFile* file);

// Called by every importer to report failure: copies the phrase into a caller's buffer, if any.
void import_set_error(char* out, size_t size, const char* text);
// Called by the copy loops after each piece; a null record or callback reports nothing.
void import_report(const ImportProgress* progress, const char* title, uint64_t bytes_done,
                   uint64_t bytes_total, uint64_t files_done, uint64_t files_total);

// Called before anything named by an archive or disc is written: 1 when the "/"-separated
// relative path cannot leave its folder (no leading separator, no ':', no backslash, no empty,
// "." or ".." component, only bytes 32..126).
int import_is_safe_relative(const char* path);

// Called by the driver and the drive reader: one step of the source key's byte loop.
constexpr uint64_t IMPORT_KEY_BASIS = 0x14650fb0739d0383ull;
constexpr uint64_t IMPORT_KEY_PRIME = 0x100000001b3ull;
uint64_t import_key_bytes(uint64_t h, const void* bytes, size_t length);

// Called by the extraction loops: writes a whole buffer to a descriptor; 1 when all of it went.
int import_write_all(int fd, const void* data, size_t length);
// Called by the extraction loops: creates (or truncates) a target for writing, never through a
// symbolic link; -1 on failure.
int import_create_file(const char* path);
