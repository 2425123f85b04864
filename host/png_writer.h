// SPDX-License-Identifier: MIT
// Writing and reading 8-bit indexed PNG files with libpng.
#pragma once

#include <cstdint>
#include <vector>

// Called by host_write_png: rows of pitch bytes, a palette of 256 RGB triples; the file is
// written beside its final name and renamed over it, so a failed write leaves no torn file.
bool png_write_indexed(const char* path, const uint8_t* pixels, int32_t width, int32_t height,
                       int32_t pitch, const uint8_t* rgb_palette);

// Called by the tests: an indexed PNG's pixels (width x height) and its palette as RGB triples.
bool png_read_indexed(const char* path, std::vector<uint8_t>* pixels, std::vector<uint8_t>* rgb_palette,
                      int32_t* width, int32_t* height);
