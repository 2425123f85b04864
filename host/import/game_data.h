// SPDX-License-Identifier: MIT
// Recognising the player's game data and preparing a folder of game files from it.
#pragma once

#include <cstddef>
#include <cstdint>

// What a game-data source is.
enum SourceKind : int32_t {
  SOURCE_NONE = 0,
  SOURCE_INSTALL = 1,      // an installed folder, used in place
  SOURCE_STORE_IMAGE = 2,  // a store installation wrapping a disc image
  SOURCE_ASSET_PACK = 3,   // a prepared asset pack, activated in place
  SOURCE_ZIP = 4,
  SOURCE_ISO = 5,
  SOURCE_BIN = 6,
  SOURCE_CUE = 7,
  SOURCE_CDROM = 8,
};

// Progress of an import; called on the importing thread. Either pointer may be null.
struct ImportProgress {
  void (*callback)(void* user, const char* title, uint64_t bytes_done, uint64_t bytes_total,
                   uint64_t files_done, uint64_t files_total);
  void* user;
};

// Called by start-up (engine start, --prepare-assets) and the launcher's import thread.
// 1 with the folder of game files in out_folder, or 0 with a one-line error in out_error.
int gamedata_prepare(const char* source, const char* user_dir, const char* profile,
                     const ImportProgress* progress, char* out_folder, size_t folder_size,
                     char* out_error, size_t error_size);

// Called by the launcher to test and describe a source: 1 with its kind and the path to use.
int gamedata_classify_source(const char* source, SourceKind* out_kind, char* out_path,
                             size_t path_size, char* out_error, size_t error_size);
