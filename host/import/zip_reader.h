// SPDX-License-Identifier: MIT
// ZIP reader (ZIP64 included, stored and deflated entries), ZIP import and seekable entry streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/import/import_common.h"

constexpr uint64_t ZIP_MAX_DIRECTORY = 67108864;
constexpr uint64_t ZIP_MAX_ENTRIES = 65536;

// One central-directory record.
struct ZipEntry {
  std::string name;          // as stored
  uint64_t compressed_size;  // ZIP64 extra when the 32-bit field is saturated
  uint64_t size;
  uint64_t header_offset;
  uint32_t crc32;
  uint32_t method;
  uint32_t flags;
  uint32_t is_directory;     // the name ends in "/" or the DOS directory attribute is set
};

// An open archive: its file and its entries.
struct ZipArchive {
  ImportFile file;
  std::vector<ZipEntry> entries;
};

// The state of reading one entry. The inflate state is kept out of this header.
struct ZipEntryReader {
  ZipArchive* archive = nullptr;  // not owned
  const ZipEntry* entry = nullptr;
  uint64_t data_offset = 0;       // of the entry's data in the file
  uint64_t compressed_read = 0;   // compressed bytes taken from the file so far
  uint64_t produced = 0;          // uncompressed bytes delivered since the start or a restart
  void* inflate = nullptr;        // the raw inflate stream with its 64 KiB input buffer
};

// A seekable stream over one entry, for the disc readers.
struct ZipStream {
  ZipArchive* archive = nullptr;  // owned
  ZipEntryReader reader;
  uint8_t* scratch = nullptr;     // 64 KiB, owned
  uint64_t size = 0;
  uint64_t position = 0;          // in the uncompressed data
  uint64_t crc_position = 0;      // bytes 0..crc_position have been added to crc
  uint32_t crc = 0;
};

// Called by the classification, the imports and the streams: an archive, or null with an error.
ZipArchive* zip_open(const char* path, char* out_error, size_t error_size);
// Called by whoever opened the archive; null is fine.
void zip_close(ZipArchive* archive);
// Called by zip_open: 1 with the central directory's offset, size and entry count.
int zip_find_end_record(const ImportFile* file, uint64_t file_size, uint64_t* out_offset,
                        uint64_t* out_size, uint64_t* out_count);
// Called by zip_open for each record: fills the saturated fields from the ZIP64 extra block.
void zip_apply_zip64_extra(ZipEntry* entry, const uint8_t* extra, size_t length);
// Called by the whole-entry read and the stream: the first file entry of that name, or null.
const ZipEntry* zip_find_entry(const ZipArchive* archive, const char* name);
// Called by the name checks: 1 when equal ignoring ASCII case, a backslash equal to "/".
int zip_names_equal(const char* a, const char* b);
// Called by the classification and the import: 1 with a safe "/"-joined relative name.
int zip_sanitize_name(const char* name, char* out, size_t out_size);
// Called by the classification and the import: the wanted-file rule of the driver.
int zip_is_wanted_file(const char* name);
// Called by the readers: null on success, else the error text.
const char* zip_entry_open(ZipEntryReader* reader, ZipArchive* archive, const ZipEntry* entry);
// Called by the readers: the bytes produced (0 at the end or on error).
uint64_t zip_entry_read(ZipEntryReader* reader, uint64_t offset, void* buffer, uint64_t length);
// Called when a reader is done: ends inflate and frees its buffer.
void zip_entry_end(ZipEntryReader* reader);
// Called by the CUE-in-ZIP import: 1 with the whole entry, CRC-checked, in the buffer.
int zip_read_entry(const char* path, const char* name, void* buffer, uint64_t capacity,
                   uint64_t* out_size, char* out_error, size_t error_size);
// Called by the driver: 1 with the content kind (0 none, 1 game files, 2 disc image,
// 3 CUE sheet) and, for 2 and 3, the entry's name.
int zip_classify(const char* path, int32_t* out_kind, char* out_name, size_t name_size,
                 char* out_error, size_t error_size);
// Called by the driver: 1 when every wanted file was extracted into the folder.
int zip_import(const char* path, const char* out_folder, const ImportProgress* progress,
               char* out_error, size_t error_size);
// Called by the driver for an image inside an archive: 1 with a seekable stream over the entry.
int zip_stream_open(ZipStream* stream, const char* path, const char* name, char* out_error,
                    size_t error_size);
// Called after zip_stream_open: a source of the entry's size whose read is zip_stream_read.
void zip_stream_make_source(ZipStream* stream, ByteSource* out);
// The ByteSource read of a stream; a backward seek in a deflated entry inflates it again.
int zip_stream_read(void* user, uint64_t offset, void* buffer, uint64_t length, uint64_t* out_count);
// Called after a disc was read through the stream: reads what was not read yet and checks the
// entry's CRC-32 over all of it; 1 when it matches.
int zip_stream_verify(ZipStream* stream, char* out_error, size_t error_size);
// Called by whoever opened the stream; clears it.
void zip_stream_close(ZipStream* stream);
