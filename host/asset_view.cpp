// SPDX-License-Identifier: MIT
// The asset view over the prepared game-data folder (an object map or one of three folder
// layouts), and the player's files in the user-data folder, all matched case-insensitively.
#include "host/asset_view.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "host/file_io.h"

namespace {

// The order is shared with EXTENSIONS in asset_kind_of, which casts its index to AssetKind; that
// value then indexes this table, primary and secondary. A kind added or moved in one place has to
// change in all of them.
constexpr const char* KIND_FOLDERS[] = {"PL8", "RAW", "XMI", "SMK"};
constexpr int32_t KIND_COUNT = 4;
constexpr const char* OBJECT_MAP_FILE = ".q7-object-map";
constexpr const char* OBJECT_TARGET_PREFIX = "../OBJECTS/";
// Counted without the newline; the read buffer adds two bytes, for the newline and the terminator.
constexpr size_t OBJECT_MAP_LINE_MAX = 1023;
constexpr size_t OBJECT_MAP_CANDIDATE_MAX = 512;

struct ObjectMapEntry {
  std::string name;    // the game path: a bare name, or a kind folder, '/' and the name
  std::string target;  // "../OBJECTS/" and a file name, relative to the map's folder
};

// mode decides which fields count: 1 reads object_map and map_dir, 2 reads data_roots, primary and
// secondary. An empty string in primary or secondary means that kind has no such folder.
struct AssetView {
  int32_t mode;  // 0 none, 1 object map, 2 folders
  std::vector<ObjectMapEntry> object_map;
  std::string map_dir;
  std::vector<std::string> data_roots;
  std::string primary[KIND_COUNT];
  // Filled only for the Q7WIN95 layout. It is the last place a normal open looks and the only
  // place the alternative reads look.
  std::string secondary[KIND_COUNT];
};

// Nothing locks this state, so setting up the view must not overlap with opens on another thread.
AssetView view;
std::string user_dir;

// Folds ASCII only, whatever the locale; bytes of accented or UTF-8 names stay as they are and
// must match exactly.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_separator(char c) { return c == '/' || c == '\\'; }

bool equal_nocase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

bool has_separator(const char* name) { return std::strpbrk(name, "/\\") != nullptr; }

// The safe-name rule without the wildcard ban, for list patterns.
bool is_safe_path(const char* name) {
  // Absolute paths and anything with a colon are refused, so a joined path starts inside its base
  // folder.
  if (!name || name[0] == '\0' || is_separator(name[0]) || std::strchr(name, ':')) return false;
  const char* part = name;
  for (const char* p = name;; ++p) {
    // The terminator ends a part just as a separator does, so a trailing ".." is caught too. Only
    // a whole part counts: "a/../b" is refused, "a..b" passes.
    if (*p == '\0' || is_separator(*p)) {
      if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
      if (*p == '\0') break;
      part = p + 1;
    }
  }
  return true;
}

// dir, a slash (unless dir ends with one) and name with backslashes made '/'; false when the
// path would not fit in a path buffer.
bool join_path(std::string* out, const std::string& dir, const char* name) {
  std::string path = dir;
  if (!path.empty() && path.back() != '/') path += '/';
  for (const char* p = name; *p; ++p) path += *p == '\\' ? '/' : *p;
  // The limit leaves room for the terminator, since callers copy the result into buffers of
  // HOST_PATH_MAX bytes. On failure out keeps its old value.
  if (path.size() >= HOST_PATH_MAX) return false;
  *out = std::move(path);
  return true;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Opens a regular file for binary reading (a folder of the same name is not a game file, and
// a FIFO in the data folder cannot block the engine).
std::FILE* open_regular(const std::string& path) { return open_regular_file(path.c_str()); }

// The entries of dir whose names match pattern (a glob, case-insensitive), sorted.
std::vector<std::string> glob_nocase(const std::string& dir, const char* pattern) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (const dirent* entry = readdir(d)) {
    const char* n = entry->d_name;
    if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0) continue;
    // FNM_PERIOD keeps names with a leading dot out of the result unless the pattern spells the
    // dot, so "*" does not list hidden files.
    if (fnmatch(pattern, n, FNM_CASEFOLD | FNM_PERIOD) == 0) names.emplace_back(n);
  }
  closedir(d);
  // readdir gives no fixed order; sorting makes the result repeatable and puts names that differ
  // only in case next to each other, which host_list_user_files needs to drop duplicates.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return host_compare_names(a.c_str(), b.c_str()) < 0;
  });
  return names;
}

// The entries of dir equal to name ignoring case, sorted. The name is compared, never used as
// a pattern, so a wildcard in it matches nothing but itself.
std::vector<std::string> matches_nocase(const std::string& dir, const char* name) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  const std::string wanted = name;
  while (const dirent* entry = readdir(d)) {
    if (equal_nocase(entry->d_name, wanted)) names.emplace_back(entry->d_name);
  }
  closedir(d);
  // Callers take the first usable match, so the order decides between variants: with both "a.pl8"
  // and "A.PL8" present, "A.PL8" comes first.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return host_compare_names(a.c_str(), b.c_str()) < 0;
  });
  return names;
}

void clear_view() {
  view.mode = 0;
  view.object_map.clear();
  view.map_dir.clear();
  view.data_roots.clear();
  for (int32_t k = 0; k < KIND_COUNT; ++k) {
    view.primary[k].clear();
    view.secondary[k].clear();
  }
}

// out is left alone on failure. host_setup_roots counts on this: after clear_view, a folder that
// isn't found stays an empty string.
bool find_subfolder(std::string* out, const std::string& dir, const char* name) {
  char buffer[HOST_PATH_MAX];
  if (!host_find_subfolder(buffer, sizeof buffer, dir.c_str(), name)) return false;
  *out = buffer;
  return true;
}

// The presence of Q7.ENG is what marks an HD folder as a data root in host_setup_roots.
bool has_text_file(const std::string& dir) {
  std::FILE* file = host_open_nocase(dir.c_str(), "Q7.ENG");
  if (!file) return false;
  std::fclose(file);
  return true;
}

void find_primary_kinds(const std::string& data_dir) {
  for (int32_t k = 0; k < KIND_COUNT; ++k) find_subfolder(&view.primary[k], data_dir, KIND_FOLDERS[k]);
}

// The target of an object-map line: "../OBJECTS/" and a file name, nothing else.
bool valid_target(const std::string& target) {
  // This check alone guards the target: it begins with "..", so host_is_safe_name would refuse it,
  // and host_open_asset joins it to the map's folder as it stands. "../OBJECTS/ab" passes;
  // "../OBJECTS/x/ab" fails on the second separator.
  const size_t prefix = std::strlen(OBJECT_TARGET_PREFIX);
  if (target.compare(0, prefix, OBJECT_TARGET_PREFIX) != 0) return false;
  const std::string file = target.substr(prefix);
  if (file.empty() || file == "." || file == "..") return false;
  return file.find_first_of("/\\") == std::string::npos;
}

std::FILE* open_in_kind_folder(const std::string& folder, const char* name) {
  // Without this test an empty folder would join to a bare relative name and open a file from the
  // current directory.
  if (folder.empty()) return nullptr;
  return host_open_nocase(folder.c_str(), name);
}

std::FILE* open_alt_asset(const char* name) {
  // There is no alternative copy under an object map, nor for a name without a known extension.
  if (view.mode != 2 || !host_is_safe_name(name)) return nullptr;
  const AssetKind kind = asset_kind_of(name);
  if (kind == ASSET_KIND_NONE) return nullptr;
  return open_in_kind_folder(view.secondary[kind], name);
}

// Takes over file and closes it on every path. Returns the bytes actually read: 10 when 50 are
// asked for at offset 90 of a 100-byte file. A result of 0 can mean a missing file, a failed seek
// or the end of the data.
size_t read_from(std::FILE* file, void* buffer, size_t length, uint64_t offset) {
  if (!file) return 0;
  size_t count = 0;
  // An offset above INT64_MAX would turn negative in the signed off_t, so it is refused before the
  // cast.
  if (offset <= static_cast<uint64_t>(INT64_MAX) && fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0) {
    count = length > 0 && buffer ? std::fread(buffer, 1, length, file) : 0;
  }
  std::fclose(file);
  return count;
}

// Also closes the file it is given. A missing file and an empty one both give 0.
uint64_t size_of(std::FILE* file) {
  if (!file) return 0;
  uint64_t size = 0;
  if (fseeko(file, 0, SEEK_END) == 0) {
    const off_t end = ftello(file);
    if (end > 0) size = static_cast<uint64_t>(end);
  }
  std::fclose(file);
  return size;
}

}  // namespace

// ---- Names ----

AssetKind asset_kind_of(const char* name) {
  if (!name) return ASSET_KIND_NONE;
  // Only the last dot counts, so "a.b.PL8" is a PL8 file. The whole rest of the name must equal
  // the extension.
  const char* dot = std::strrchr(name, '.');
  if (!dot) return ASSET_KIND_NONE;
  static constexpr const char* EXTENSIONS[] = {".pl8", ".raw", ".xmi", ".smk"};
  for (int32_t k = 0; k < KIND_COUNT; ++k) {
    if (equal_nocase(dot, EXTENSIONS[k])) return static_cast<AssetKind>(k);
  }
  return ASSET_KIND_NONE;
}

bool host_is_safe_name(const char* name) {
  // A wildcard is refused too: a save called "*" must never stand for another file.
  return is_safe_path(name) && !std::strpbrk(name, "*?");
}

int host_compare_names(const char* a, const char* b) {
  // Compares with case folded first; a shorter name sorts before a longer one that starts with it,
  // because its terminator is the smaller byte.
  for (size_t i = 0;; ++i) {
    const unsigned char ca = static_cast<unsigned char>(ascii_lower(a[i]));
    const unsigned char cb = static_cast<unsigned char>(ascii_lower(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == '\0') break;
  }
  // Names equal but for case are ordered by their raw bytes, so 0 means identical and sorting
  // never depends on the input order.
  const int c = std::strcmp(a, b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---- Game data ----

std::FILE* host_open_nocase(const char* dir, const char* name) {
  // Tries the name as given, then upper-cased, and reads the folder only when both fail, since a
  // scan costs far more than an open.
  if (!dir || !host_is_safe_name(name)) return nullptr;
  std::string path;
  if (!join_path(&path, dir, name)) return nullptr;
  if (std::FILE* file = open_regular(path)) return file;
  // The name part upper-cased: DOS installations store their files that way.
  std::string upper = name;
  const size_t last = upper.find_last_of("/\\");
  // Only the part after the last separator changes: "PL8/ab.pl8" becomes "PL8/AB.PL8".
  for (size_t i = last == std::string::npos ? 0 : last + 1; i < upper.size(); ++i) upper[i] = ascii_upper(upper[i]);
  if (join_path(&path, dir, upper.c_str())) {
    if (std::FILE* file = open_regular(path)) return file;
  }
  // A directory entry cannot contain a separator, so scanning dir could not match such a name.
  if (has_separator(name)) return nullptr;
  for (const std::string& match : matches_nocase(dir, name)) {
    if (!join_path(&path, dir, match.c_str())) continue;
    // A match that is a folder or cannot be opened is passed over, and the next spelling gets its
    // turn.
    if (std::FILE* file = open_regular(path)) return file;
  }
  return nullptr;
}

bool host_find_subfolder(char* out, size_t size, const char* dir, const char* name) {
  if (!out || size == 0 || !dir || !host_is_safe_name(name)) return false;
  std::string path;
  bool found = join_path(&path, dir, name) && is_directory(path);
  if (!found && !has_separator(name)) {
    for (const std::string& match : matches_nocase(dir, name)) {
      if (join_path(&path, dir, match.c_str()) && is_directory(path)) {
        found = true;
        break;
      }
    }
  }
  // A path that does not fit counts as not found, and out is not written.
  if (!found || path.size() >= size) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

bool host_load_object_map(const char* dir) {
  // The old map goes first, so a failed load leaves no map active and host_setup_roots can move on
  // to the folder layouts.
  host_free_object_map();
  if (!dir) return false;
  const size_t dir_length = std::strlen(dir);
  std::string path;
  if (!join_path(&path, dir, OBJECT_MAP_FILE)) return false;
  std::FILE* file = open_regular(path);
  if (!file) return false;
  std::vector<ObjectMapEntry> entries;
  bool ok = true;
  char line[OBJECT_MAP_LINE_MAX + 2];
  while (ok && std::fgets(line, sizeof line, file)) {
    // fgets stores at most 1024 characters here. 1023 and a newline are accepted; 1024 without a
    // newline means the line goes on, and the map is refused.
    size_t length = std::strlen(line);
    // A line longer than the limit would be cut into pieces that read as other lines.
    if (length > OBJECT_MAP_LINE_MAX && line[length - 1] != '\n') {
      ok = false;
      break;
    }
    char* tab = std::strchr(line, '\t');
    // One malformed line, even a blank one, rejects the whole map, so the game never runs on part
    // of it.
    if (!tab) {
      ok = false;
      break;
    }
    *tab = '\0';
    char* target = tab + 1;
    target[std::strcspn(target, "\r\n")] = '\0';
    if (!host_is_safe_name(line) || !valid_target(target)) {
      ok = false;
      break;
    }
    try {
      // Running out of memory is caught here so that the file is still closed below.
      entries.push_back({line, target});
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  if (std::ferror(file)) ok = false;
  std::fclose(file);
  // The view changes only past this point, when every line has been accepted.
  if (!ok || entries.empty() || dir_length == 0 || dir_length > HOST_PATH_MAX - 1) return false;
  view.object_map = std::move(entries);
  view.map_dir = dir;
  view.mode = 1;
  return true;
}

void host_free_object_map() {
  view.object_map.clear();
  view.object_map.shrink_to_fit();
  view.map_dir.clear();
  // Folder mode is left as it is; only a view that was using the map falls back to none.
  if (view.mode == 1) view.mode = 0;
}

bool host_add_root(const char* dir) {
  if (!dir) return false;
  const size_t length = std::strlen(dir);
  if (length == 0 || length > HOST_PATH_MAX - 1 || view.data_roots.size() >= HOST_MAX_ROOTS) return false;
  // Roots are searched in the order they are added, so an earlier root hides files of the same
  // name in later ones.
  view.data_roots.emplace_back(dir);
  view.mode = 2;
  return true;
}

int32_t host_asset_mode() { return view.mode; }

bool host_setup_roots(const char* data_dir) {
  // The object map is tried first, then the Q7WIN95 layout, then an HD folder, then data_dir
  // itself.
  clear_view();
  if (!data_dir) return false;
  if (host_load_object_map(data_dir)) return true;
  const std::string base = data_dir;
  std::string win95, win95_hd, hd;
  if (find_subfolder(&win95, base, "Q7WIN95") && find_subfolder(&win95_hd, win95, "HD") &&
      has_text_file(win95_hd)) {
    // The base HD folder is optional here, but when present it goes in before the Q7WIN95 one and
    // so takes precedence.
    if (find_subfolder(&hd, base, "HD") && !host_add_root(hd.c_str())) return false;
    if (!host_add_root(win95_hd.c_str())) return false;
    for (int32_t k = 0; k < KIND_COUNT; ++k) {
      find_subfolder(&view.secondary[k], win95, KIND_FOLDERS[k]);
      if (!find_subfolder(&view.primary[k], base, KIND_FOLDERS[k])) {
        // With no folder of this kind in the base, the Q7WIN95 one becomes primary. Clearing
        // secondary keeps the alternative reads from returning the same file as the normal ones.
        view.primary[k] = view.secondary[k];
        view.secondary[k].clear();
      }
    }
    return true;
  }
  if (find_subfolder(&hd, base, "HD") && has_text_file(hd)) {
    if (!host_add_root(hd.c_str())) return false;
    find_primary_kinds(base);
    return true;
  }
  // The last resort does not look for Q7.ENG: any non-empty path that fits is accepted, and
  // missing files show up only when they are opened.
  if (!host_add_root(data_dir)) return false;
  find_primary_kinds(base);
  return true;
}

std::FILE* host_open_asset(const char* name) {
  if (!host_is_safe_name(name)) return nullptr;
  const AssetKind kind = asset_kind_of(name);
  if (view.mode == 1) {
    // A map may list a file bare or under its kind folder: "title.pl8" is looked up as "title.pl8"
    // and as "PL8/title.pl8".
    std::string candidates[2] = {name, ""};
    int32_t count = 1;
    if (kind != ASSET_KIND_NONE) {
      std::string with_kind = std::string(KIND_FOLDERS[kind]) + "/" + name;
      if (with_kind.size() < OBJECT_MAP_CANDIDATE_MAX) candidates[count++] = std::move(with_kind);
    }
    for (std::string& c : candidates) std::replace(c.begin(), c.end(), '\\', '/');
    // The last line for a name wins, so a pack can override an earlier entry.
    for (auto entry = view.object_map.rbegin(); entry != view.object_map.rend(); ++entry) {
      std::string entry_name = entry->name;
      std::replace(entry_name.begin(), entry_name.end(), '\\', '/');
      for (int32_t i = 0; i < count; ++i) {
        if (!equal_nocase(entry_name, candidates[i])) continue;
        std::string path;
        if (!join_path(&path, view.map_dir, entry->target.c_str())) return nullptr;
        // The first hit from the end settles it: if its object cannot be opened, earlier lines for
        // the same name are not tried.
        return open_regular(path);
      }
    }
    return nullptr;
  }
  if (view.mode != 2) return nullptr;
  // Roots come before the kind folders, so a file in an HD root replaces the one in PL8, RAW, XMI
  // or SMK.
  for (const std::string& root : view.data_roots) {
    if (std::FILE* file = host_open_nocase(root.c_str(), name)) return file;
  }
  if (kind == ASSET_KIND_NONE) return nullptr;
  if (std::FILE* file = open_in_kind_folder(view.primary[kind], name)) return file;
  return open_in_kind_folder(view.secondary[kind], name);
}

size_t host_read_asset(const char* name, void* buffer, size_t length, uint64_t offset) {
  // Each call opens and closes the file again; no handle or position is kept between reads.
  return read_from(host_open_asset(name), buffer, length, offset);
}

uint64_t host_get_asset_size(const char* name) { return size_of(host_open_asset(name)); }

size_t host_read_alt_asset(const char* name, void* buffer, size_t length, uint64_t offset) {
  return read_from(open_alt_asset(name), buffer, length, offset);
}

uint64_t host_get_alt_asset_size(const char* name) { return size_of(open_alt_asset(name)); }

// ---- User data ----

bool host_set_user_dir(const char* dir) {
  if (!dir) return false;
  // Only the length is checked; the folder need not exist yet, and host_make_user_dir creates it.
  // A refused value leaves the previous folder set.
  const size_t length = std::strlen(dir);
  if (length == 0 || length > HOST_PATH_MAX - 1) return false;
  user_dir = dir;
  return true;
}

// The pointer is into the stored string, so it must not be kept across a later host_set_user_dir.
const char* host_user_dir() { return user_dir.c_str(); }

bool host_make_user_dir() {
  if (user_dir.empty()) return false;
  std::string path;
  for (size_t i = 0; i <= user_dir.size(); ++i) {
    // Creates each parent in turn: for "/a/b" first "/a", then "/a/b". Skipping index 0 avoids
    // calling mkdir with an empty path.
    if (i == user_dir.size() || (user_dir[i] == '/' && i > 0)) {
      path = user_dir.substr(0, i);
      if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
  }
  // EEXIST is also reported for a plain file, so the final path still has to be checked; errno is
  // set for a caller that reports the reason.
  if (!is_directory(user_dir)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

bool host_resolve_user_path(char* out, size_t size, const char* name, bool create) {
  if (!out || size == 0 || user_dir.empty() || !host_is_safe_name(name)) return false;
  std::string path;
  if (!join_path(&path, user_dir, name)) return false;
  struct stat st;
  // lstat does not follow links, so a link whose target is missing still counts as an existing
  // entry and keeps its name.
  bool found = lstat(path.c_str(), &st) == 0;
  if (!found && !has_separator(name)) {
    // Only a name equal to the wanted one (ignoring case) stands for it.
    const std::vector<std::string> matches = matches_nocase(user_dir, name);
    // An existing file in another case is reused: writing "SAVE.DAT" goes to "save.dat" if that is
    // there, rather than adding a second file the lookups would confuse with it.
    if (!matches.empty() && join_path(&path, user_dir, matches.front().c_str())) found = true;
  }
  // With create set, the path is returned as spelled; nothing is created here.
  if (!found && !create) return false;
  if (path.size() >= size) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

bool host_user_file_exists(const char* name) {
  char path[HOST_PATH_MAX];
  return host_resolve_user_path(path, sizeof path, name, false) && is_regular_file(path);
}

size_t host_read_user_file(const char* name, void* buffer, size_t length, uint64_t offset) {
  char path[HOST_PATH_MAX];
  if (!host_resolve_user_path(path, sizeof path, name, false)) return 0;
  return read_from(open_regular(path), buffer, length, offset);
}

bool host_flush_file(std::FILE* file) {
  if (!file) return false;
  const bool flushed = std::fflush(file) == 0;
  // fsync covers only what has reached the kernel, so the stream's buffer has to be flushed first.
  // Both steps must succeed.
  return fsync(fileno(file)) == 0 && flushed;
}

bool host_write_user_file(const char* name, const void* data, size_t length) {
  if (length > 0 && !data) return false;
  char path[HOST_PATH_MAX];
  if (!host_resolve_user_path(path, sizeof path, name, true)) return false;
  // The new bytes go to a unique temporary file beside the old one, which is replaced only once
  // they are on the disk: an interrupted or failed write never costs the player the previous file.
  return replace_file(path, data, length);
}

bool host_write_user_file_at(const char* name, const void* data, size_t length, uint64_t offset) {
  if ((length > 0 && !data) || offset > static_cast<uint64_t>(INT64_MAX)) return false;
  char path[HOST_PATH_MAX];
  if (!host_resolve_user_path(path, sizeof path, name, true)) return false;
  // Opened for update and created when missing, never truncated; only a regular file is written.
  const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return false;
  struct stat st;
  std::FILE* file = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? fdopen(fd, "r+b") : nullptr;
  if (!file) {
    // The descriptor passes to the stream only when fdopen succeeds; otherwise it must be closed
    // here.
    close(fd);
    return false;
  }
  // Bytes outside the written range stay as they were; an offset past the end leaves a gap that
  // reads as zeros.
  bool ok = fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
  ok = ok && (length == 0 || std::fwrite(data, 1, length, file) == length);
  ok = ok && host_flush_file(file);
  // fclose stands first so that it runs even after an earlier failure, and its own error still
  // counts.
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

// out holds max slots of slot_size bytes each; slots past the returned count are not touched.
int32_t host_list_user_files(const char* pattern, char* out, size_t slot_size, int32_t max) {
  if (!out || slot_size == 0 || max <= 0 || !is_safe_path(pattern) || has_separator(pattern) ||
      user_dir.empty()) {
    return 0;
  }
  int32_t count = 0;
  const char* last = nullptr;
  for (const std::string& match : glob_nocase(user_dir, pattern)) {
    if (count >= max) break;
    // A name too long for its slot is left out, not cut, because a shortened name would not open
    // the file. Names the other calls would refuse are left out too.
    if (match.size() >= slot_size || has_separator(match.c_str()) || !host_is_safe_name(match.c_str())) continue;
    // Case variants are neighbours after sorting, so comparing with the last stored name is
    // enough. A skipped folder does not update last, so a file differing only in case can still be
    // listed.
    if (last && equal_nocase(last, match)) continue;
    std::string path;
    if (!join_path(&path, user_dir, match.c_str()) || !is_regular_file(path)) continue;
    char* slot = out + static_cast<size_t>(count) * slot_size;
    // The upper-cased name still finds its file, because host_resolve_user_path ignores case.
    for (size_t i = 0; i < match.size(); ++i) slot[i] = ascii_upper(match[i]);
    slot[match.size()] = '\0';
    last = slot;
    ++count;
  }
  return count;
}
