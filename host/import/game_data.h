// SPDX-License-Identifier: MIT
// Recognising the player's game data and preparing a folder of game files from it.
#pragma once

#include <cstddef>
#include <cstdint>

struct ByteSource;

// What a game-data source is.
enum SourceKind : int32_t {
  SOURCE_NONE = 0,
  SOURCE_INSTALL = 1,      // an installed folder, used in place
  SOURCE_INSTALL_FOLDER = SOURCE_INSTALL,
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

// Called by the classification and gamedata_prepare: 1 when folder is a pack's activated view,
// a folder "ACTIVE-" + profile holding an object map inside a folder holding "Q7PACK.IDX";
// out_pack receives that pack folder and out_profile the profile.
int gamedata_active_pack(const char* folder, char* out_pack, size_t pack_size, char* out_profile,
                         size_t profile_size);

// Called by the launcher's source description: "Installation folder", "ZIP archive", ...;
// "Unknown" for 0 and anything outside 1..8.
const char* gamedata_source_kind_name(SourceKind kind);
// Called by the classification: the kind a file's first bytes show (ZIP, BIN, ISO, or CUE by
// its extension), else SOURCE_NONE.
SourceKind gamedata_sniff_file(const char* path);
// Called by the classification: 1 with SOURCE_INSTALL or SOURCE_STORE_IMAGE and the root.
int gamedata_detect_install(const char* folder, SourceKind* out_kind, char* out_root, size_t root_size);
// Called by gamedata_detect_install: 1 with the installation root at or at most three folders above.
int gamedata_find_install_root(const char* start, char* out_root, size_t root_size);
// Called by the root search: 2 for an "HD" layout, 1 for the text files in the folder itself, else 0.
int gamedata_check_install_root(const char* folder);
// Called by the installation checks: 1 when the folder holds regular files Q7.ENG and HELP.ENG.
int gamedata_has_text_files(const char* folder);
// Called by the installation checks: 1 when the folder has an entry of that name in any case and
// of that type (1 file, 2 folder), with the path spelt as the folder spells it.
int gamedata_find_child(char* out_path, size_t path_size, const char* folder, const char* name, int type);
// Called before a file is written: 1 when every folder up to the last "/" exists or was made.
int gamedata_make_parent_dirs(const char* path);
// Called by the disc and ZIP imports: 1 when a "/"-separated path from an image's root is a game file.
int gamedata_is_wanted_file(const char* path);
// Called by the driver: the cache key of a file from its path, size and modification time.
uint64_t gamedata_file_key(const char* path, uint64_t size, int64_t mtime_ns);
// Called by the driver for every disc: 1 when every wanted file of the image was copied.
int gamedata_extract_disc(const ByteSource* image, const char* out_folder, const ImportProgress* progress,
                          char* out_error, size_t error_size);
// Called by the driver for a CUE sheet beside its BIN.
int gamedata_import_cue(const char* cue_path, const char* out_folder, const ImportProgress* progress,
                        char* out_error, size_t error_size);
// Called by the driver for a CUE sheet inside a ZIP, its BIN in the same archive.
int gamedata_import_zip_cue(const char* zip_path, const char* cue_entry, const char* out_folder,
                            const ImportProgress* progress, char* out_error, size_t error_size);
