// SPDX-License-Identifier: MIT
// Stand-ins for the importer until it is written: a folder is used in place, nothing else.
#include <sys/stat.h>

#include <cstdio>

#include "host/import/game_data.h"

namespace {
// Accepts an existing folder as the game source and hands its path back unchanged. Both entry
// points rely on the same folder test, which follows symbolic links and turns down null and empty
// paths.
bool is_folder(const char* path) {
  struct stat st;
  return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}
void put_error(char* out, size_t size, const char* text) {
  if (out && size) std::snprintf(out, size, "%s", text);
}
}  // namespace

int gamedata_prepare(const char* source, const char*, const char*, const ImportProgress*,
                     char* out_folder, size_t folder_size, char* out_error, size_t error_size) {  // pending
  if (!is_folder(source)) {
    put_error(out_error, error_size, "only an installed game folder can be used so far");
    return 0;
  }
  // snprintf gives the length the whole path needs without its NUL, so a 10-character path fails
  // in a 10-byte buffer and fits in 11.
  if (std::snprintf(out_folder, folder_size, "%s", source) >= static_cast<int>(folder_size)) {
    put_error(out_error, error_size, "path too long");
    return 0;
  }
  return 1;
}

int gamedata_classify_source(const char* source, SourceKind* out_kind, char* out_path,
                             size_t path_size, char* out_error, size_t error_size) {  // pending
  // Clearing the kind first keeps a refused source from leaving an old value behind.
  if (out_kind) *out_kind = SOURCE_NONE;
  if (!is_folder(source)) {
    put_error(out_error, error_size, "not a game folder");
    return 0;
  }
  if (out_kind) *out_kind = SOURCE_INSTALL;
  if (out_path && path_size) std::snprintf(out_path, path_size, "%s", source);
  return 1;
}
