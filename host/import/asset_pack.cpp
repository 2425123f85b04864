// SPDX-License-Identifier: MIT
// Asset-pack activation: the index's profiles and components select game files, whose object
// map is written whole beside the pack's objects.
#include "host/import/asset_pack.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <algorithm>
#include <string>
#include <vector>

#include "host/file_io.h"
#include "host/import/import_common.h"

namespace {

constexpr size_t MAX_COMPONENTS = 32;
constexpr size_t LINE_PIECE = 2048;   // lines are read in pieces of at most 2047 bytes
constexpr size_t MAP_LINE_MAX = 1023; // the asset view reads map lines up to this length

int fail(char* out, size_t size, const char* text) {
  import_set_error(out, size, text);
  return 0;
}

// The fields of one index line: runs of TAB, CR and LF separate them.
std::vector<std::string> split_fields(const char* line) {
  std::vector<std::string> fields;
  const char* p = line;
  while (*p) {
    while (*p == '\t' || *p == '\r' || *p == '\n') ++p;
    if (!*p) break;
    const char* start = p;
    while (*p && *p != '\t' && *p != '\r' && *p != '\n') ++p;
    fields.emplace_back(start, static_cast<size_t>(p - start));
  }
  return fields;
}

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};

bool is_regular(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int assetpack_is_safe_path(const char* path) {
  if (!path || !*path || *path == '/' || *path == '\\' || std::strchr(path, ':')) return 0;
  const char* p = path;
  while (*p) {
    while (*p == '/' || *p == '\\') ++p;
    if (!*p) return 0;  // ends with a separator
    const char* start = p;
    while (*p && *p != '/' && *p != '\\') {
      unsigned char c = static_cast<unsigned char>(*p);
      if (c < 32 || c > 126) return 0;
      ++p;
    }
    size_t n = static_cast<size_t>(p - start);
    if ((n == 1 && start[0] == '.') || (n == 2 && start[0] == '.' && start[1] == '.')) return 0;
  }
  return 1;
}

int assetpack_is_safe_profile(const char* profile) {
  return assetpack_is_safe_path(profile) && !std::strchr(profile, '/') && !std::strchr(profile, '\\');
}

int assetpack_activate(const char* pack, const char* profile, char* out_folder, size_t folder_size,
                       char* err, size_t err_size) {
  if (!pack) return 0;
  char index_path[IMPORT_PATH_MAX];
  int n = std::snprintf(index_path, sizeof index_path, "%s/Q7PACK.IDX", pack);
  if (n < 0 || n >= static_cast<int>(sizeof index_path)) return 0;
  std::unique_ptr<FILE, FileCloser> index(open_regular_file(index_path));
  if (!index) return fail(err, err_size, "asset pack index is missing");
  bool given = profile && *profile;
  if (given && !assetpack_is_safe_profile(profile)) return fail(err, err_size, "asset pack profile name is unsafe");
  std::string wanted = given ? profile : "";
  std::vector<std::string> components;
  char line[LINE_PIECE];
  bool seen_header = false;
  while (std::fgets(line, sizeof line, index.get())) {
    std::vector<std::string> f = split_fields(line);
    if (f.empty()) continue;
    if (!seen_header) {
      if (f[0] != "Q7PACK1") return fail(err, err_size, "unsupported asset pack index");
      seen_header = true;
      continue;
    }
    if (f[0] == "DEFAULT_LANGUAGE" && f.size() >= 2 && !given) {
      wanted = f[1].substr(0, 127);
    } else if (f[0] == "PROFILE" && f.size() >= 3 && !wanted.empty() && f[1] == wanted) {
      size_t pos = 0;
      const std::string& list = f[2];
      while (pos <= list.size()) {
        size_t comma = list.find(',', pos);
        if (comma == std::string::npos) comma = list.size();
        if (comma > pos && components.size() < MAX_COMPONENTS)
          components.push_back(list.substr(pos, std::min<size_t>(comma - pos, 127)));
        pos = comma + 1;
      }
    }
  }
  if (components.empty()) return fail(err, err_size, "asset pack profile was not found");
  // The profile names a folder of its own inside the pack, so it must be one plain component.
  if (!assetpack_is_safe_profile(wanted.c_str())) return fail(err, err_size, "asset pack profile name is unsafe");
  n = std::snprintf(out_folder, folder_size, "%s/ACTIVE-%s", pack, wanted.c_str());
  if (n < 0 || static_cast<size_t>(n) >= folder_size || (mkdir(out_folder, 0755) != 0 && errno != EEXIST))
    return fail(err, err_size, "could not create active asset view");
  char map_path[IMPORT_PATH_MAX];
  n = std::snprintf(map_path, sizeof map_path, "%s/.q7-object-map", out_folder);
  if (n < 0 || n >= static_cast<int>(sizeof map_path)) return 0;
  // The map is written beside its final name and renamed into place, so that a failed
  // activation never leaves a partial map that the asset view would trust.
  ReplacingFile map;
  if (!map.open(map_path)) return fail(err, err_size, "could not create active object map");
  auto abandon = [&](const char* text) {
    map.abandon();
    return text ? fail(err, err_size, text) : 0;
  };
  std::rewind(index.get());
  std::string current;
  bool selected = false;
  size_t lines = 0;
  char object_path[IMPORT_PATH_MAX];
  while (std::fgets(line, sizeof line, index.get())) {
    std::vector<std::string> f = split_fields(line);
    if (f.empty()) continue;
    if (f[0] == "COMPONENT" && f.size() >= 2) {
      current = f[1];
      selected = false;
      for (const std::string& c : components) selected = selected || c == current;
    } else if (f[0] == "FILE" && f.size() >= 3 && selected) {
      const std::string& game_path = f[1];
      const std::string& object = f[2];
      // Objects lie directly in OBJECTS: the asset view refuses a target with a folder part,
      // and a line longer than it reads.
      n = std::snprintf(object_path, sizeof object_path, "%s/OBJECTS/%s", pack, object.c_str());
      if (!assetpack_is_safe_path(game_path.c_str()) || !assetpack_is_safe_path(object.c_str()) ||
          object.find_first_of("/\\") != std::string::npos ||
          game_path.size() + 1 + 11 + object.size() > MAP_LINE_MAX || n < 0 ||
          n >= static_cast<int>(sizeof object_path) || !is_regular(object_path) ||
          std::fprintf(map.stream(), "%s\t../OBJECTS/%s\n", game_path.c_str(), object.c_str()) < 0)
        return abandon("could not activate asset-pack object");
      ++lines;
    }
  }
  if (std::ferror(index.get())) return abandon("could not activate asset-pack object");
  // The asset view ignores a map without lines, so a profile that selects nothing is refused.
  if (lines == 0) return abandon("asset pack profile selects no files");
  return map.commit() ? 1 : 0;
}
