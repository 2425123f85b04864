// SPDX-License-Identifier: MIT
// How sound reaches the game's files by name until the host's asset view serves them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Called by the tests and start-up: the game-data folder sound files are read from
// (case-insensitive names); null or "" reads nothing.
void sound_asset_set_folder(const char* folder);
uint64_t sound_asset_size(const char* name);  // the driver, recorded music: 0 when missing
// Recorded music: bytes read at offset, 0 when missing.
size_t sound_asset_read(const char* name, void* buffer, size_t length, uint64_t offset);
// The driver (timbre bank, speech, XMI files): the whole file, false when missing or empty.
bool sound_asset_read_whole(const char* name, std::vector<uint8_t>* out);
