// SPDX-License-Identifier: MIT
// The game-text image in memory and the lookup of a text key (group, index) in it.
#pragma once

#include <cstdint>

constexpr int32_t TEXT_FILE_GROUPS = 147;           // groups 0..146
constexpr int32_t TEXT_FILE_CLASSIC_BYTES = 40000;  // the size the text image must keep fitting

extern const uint8_t* text_file;  // the loaded image, followed by one NUL of its own; null before loading
extern int32_t text_file_size;    // bytes loaded
extern const char* text_string;   // the string found by the last find_text_key

// Reads the whole text image through the game file service, however long the language
// makes it; returns its size, 0 when the file could not be read (the old image is dropped).
// Called by the fixed-data loader and the tests.
int32_t load_text_file(const char* name);
// The same through another reader of svc_read_game_file's shape. The tests.
using GameFileReader = int32_t (*)(const char* name, void* buffer, int32_t length, int32_t offset);
int32_t load_text_file_from(GameFileReader reader, const char* name);

// Points text_string at the string of the key: the index-th NUL-ended string of the group,
// with any leading bytes below 32 skipped. An index beyond the group reads on into the next
// one; anything beyond the image gives an empty string. Every text-key draw and its callers.
void find_text_key(int32_t group, int32_t index);

void reset_text_file();  // called by reset_text_state: no image
