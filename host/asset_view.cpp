// SPDX-License-Identifier: MIT
// The asset view (first cut: finds nothing).
#include "host/asset_view.h"

AssetKind asset_kind_of(const char*) { return ASSET_KIND_NONE; }
bool host_is_safe_name(const char* name) { return name && *name; }
bool host_setup_roots(const char*) { return true; }
std::FILE* host_open_asset(const char*) { return nullptr; }
size_t host_read_asset(const char*, void*, size_t, uint64_t) { return 0; }
uint64_t host_get_asset_size(const char*) { return 0; }
size_t host_read_alt_asset(const char*, void*, size_t, uint64_t) { return 0; }
uint64_t host_get_alt_asset_size(const char*) { return 0; }
std::FILE* host_open_nocase(const char*, const char*) { return nullptr; }
bool host_find_subfolder(char*, size_t, const char*, const char*) { return false; }
bool host_load_object_map(const char*) { return false; }
void host_free_object_map() {}
bool host_add_root(const char*) { return false; }
int32_t host_asset_mode() { return 0; }
bool host_set_user_dir(const char*) { return true; }
const char* host_user_dir() { return ""; }
bool host_user_file_exists(const char*) { return false; }
int32_t host_list_user_files(const char*, char*, size_t, int32_t) { return 0; }
size_t host_read_user_file(const char*, void*, size_t, uint64_t) { return 0; }
bool host_write_user_file(const char*, const void*, size_t) { return false; }
bool host_write_user_file_at(const char*, const void*, size_t, uint64_t) { return false; }
bool host_resolve_user_path(char*, size_t, const char*, bool) { return false; }
bool host_flush_file(std::FILE*) { return false; }
int host_compare_names(const char*, const char*) { return 0; }
