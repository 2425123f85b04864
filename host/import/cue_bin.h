// SPDX-License-Identifier: MIT
// CUE sheets and raw 2352-byte BIN images of one data track, read as 2048-byte user data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/import/import_common.h"

constexpr uint64_t BIN_RAW_SECTOR = 2352;
constexpr uint64_t BIN_USER_SECTOR = 2048;

// A BIN image of one data track: the raw bytes (not owned) and the track mode, 1 or 2.
struct BinImage {
  const ByteSource* raw;
  uint32_t mode;
};

// Called by the CUE imports: 1 with the BIN file's name and the track mode.
int cue_parse(const char* text, char* out_name, size_t name_size, uint32_t* out_mode,
              char* out_error, size_t error_size);
// Called by the BIN and CUE imports: 1 when the raw image is framed in the given mode.
int bin_open(BinImage* image, const ByteSource* raw, uint32_t mode, char* out_error, size_t error_size);
// Called after bin_open: a source of the user data, (raw size / 2352) x 2048 bytes.
void bin_make_source(BinImage* image, ByteSource* out);
// The ByteSource read of a BinImage; every raw sector it touches is checked.
int bin_read(void* user, uint64_t offset, void* buffer, uint64_t length, uint64_t* out_count);
