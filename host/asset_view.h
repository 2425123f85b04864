// SPDX-License-Identifier: MIT
// The asset view, which maps the game's bare DOS file names onto the prepared game-data folder
// case-insensitively, and the player's files in the user-data folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr size_t HOST_PATH_MAX = 4096;  // every path buffer, NUL included
constexpr int32_t HOST_MAX_ROOTS = 4;

// The kind of a game file by its extension; it names the kind folder searched for it.
enum AssetKind : int32_t {
  ASSET_KIND_NONE = -1,
  ASSET_KIND_PL8 = 0,  // sprite sheets, folder "PL8"
  ASSET_KIND_RAW = 1,  // pictures, folder "RAW"
  ASSET_KIND_XMI = 2,  // music, folder "XMI"
  ASSET_KIND_SMK = 3,  // films, folder "SMK"
};
AssetKind asset_kind_of(const char* name);  // called by the lookups and the tests

// Called by every lookup: refuses empty names, absolute names, ':', and ".." components;
// the wildcards * and ? too, so that no name can stand for another.
bool host_is_safe_name(const char* name);

// ---- Game data ----
// Called by host_init: builds the view (object map, Windows 95, DOS or plain folder layout).
bool host_setup_roots(const char* data_dir);
// Called by the cutscene player and the readers below: read-only binary, null when missing.
std::FILE* host_open_asset(const char* name);
// Called by svc_read_game_file and read_whole_asset: bytes read, 0 when missing.
size_t host_read_asset(const char* name, void* buffer, size_t length, uint64_t offset);
uint64_t host_get_asset_size(const char* name);  // start-up's checks and read_whole_asset; 0 when missing
// Called by the cutscene player for the Windows 95 copies of films: the secondary kind folder
// only; 0 in object-map mode.
size_t host_read_alt_asset(const char* name, void* buffer, size_t length, uint64_t offset);
uint64_t host_get_alt_asset_size(const char* name);
// Called by the lookups and the layout detection: opens a file of one folder in any case.
std::FILE* host_open_nocase(const char* dir, const char* name);
// Called by the layout detection: a subfolder of dir in any case, its path into out.
bool host_find_subfolder(char* out, size_t size, const char* dir, const char* name);
bool host_load_object_map(const char* dir);  // host_setup_roots: an asset pack's object map
void host_free_object_map();                 // host_setup_roots and host_shutdown
bool host_add_root(const char* dir);         // host_setup_roots: at most HOST_MAX_ROOTS
// Called by the tests: 1 object map, 2 folders, 0 nothing set up.
int32_t host_asset_mode();

// ---- User data ----
// Called by host_init: the user-data folder (1..4095 characters); false when refused.
bool host_set_user_dir(const char* dir);
const char* host_user_dir();  // the host and the tests: the folder kept, "" before host_init
// Called by host_init: creates the user-data folder and its parents; false with errno set.
bool host_make_user_dir();
bool host_user_file_exists(const char* name);  // svc_user_file_exists: a regular file
// Called by svc_list_user_files: matches of pattern, sorted, upper-cased, one per slot of
// slot_size bytes; returns the count.
int32_t host_list_user_files(const char* pattern, char* out, size_t slot_size, int32_t max);
// Called by svc_read_user_file: bytes read, 0 when missing.
size_t host_read_user_file(const char* name, void* buffer, size_t length, uint64_t offset);
// Called by svc_write_user_file: the whole file, written to a temporary file beside it,
// committed, then renamed over it.
bool host_write_user_file(const char* name, const void* data, size_t length);
// Called by svc_write_user_file_at: in place at offset; the file is created when missing.
bool host_write_user_file_at(const char* name, const void* data, size_t length, uint64_t offset);
// Called by the user-file operations and host_write_png: the path of a player's file.
bool host_resolve_user_path(char* out, size_t size, const char* name, bool create);
bool host_flush_file(std::FILE* file);  // the writers: flush and commit to the disk
int host_compare_names(const char* a, const char* b);  // the listings: ignoring case, then by case
