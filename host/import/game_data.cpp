// SPDX-License-Identifier: MIT
// The import driver: classifies a game-data source, finds installations, and imports discs,
// images and archives once into a per-source cache folder marked complete at the end.
#include "host/import/game_data.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "host/import/asset_pack.h"
#include "host/import/cdrom.h"
#include "host/import/cue_bin.h"
#include "host/import/import_common.h"
#include "host/import/iso9660.h"
#include "host/import/zip_reader.h"

namespace {

// Turns whatever the user picked into a folder the game can read. The source is first classified;
// an installation is given back in place, a pack is activated, and a disc, image or archive is
// copied into a folder under game-data named by a 64-bit key. Discs and raw or packed images are
// wrapped as a ByteSource and end in the same extraction, while a ZIP of loose files has its own
// import. The .complete marker decides whether a cache folder may be used again, so it must be
// written last.
int fail(char* out, size_t size, const char* text) {
  import_set_error(out, size, text);
  return 0;
}

// Folds ASCII letters alone, so a comparison does not change with the locale.
int lower(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

bool equal_nocase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (lower(static_cast<unsigned char>(*a)) != lower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

bool starts_nocase(const char* s, const char* prefix) {
  for (; *prefix; ++s, ++prefix)
    if (!*s || lower(static_cast<unsigned char>(*s)) != lower(static_cast<unsigned char>(*prefix))) return false;
  return true;
}

// "left/right", or "leftright" when left already ends in "/"; 0 when it does not fit.
int join(char* out, size_t size, const char* left, const char* right) {
  size_t n = std::strlen(left);
  const char* sep = n && left[n - 1] == '/' ? "" : "/";
  int w = std::snprintf(out, size, "%s%s%s", left, sep, right);
  return w >= 0 && static_cast<size_t>(w) < size;
}

bool is_regular(const char* path, struct stat* st_out = nullptr) {
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st_out) *st_out = st;
  return true;
}

bool is_folder(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The position of the later of the last "/" and the last backslash, or -1.
long last_separator(const char* path) {
  const char* a = std::strrchr(path, '/');
  const char* b = std::strrchr(path, '\\');
  const char* s = a > b ? a : b;
  return s ? static_cast<long>(s - path) : -1;
}

// The parent of a path, cut at its last separator; 0 when there is none worth trying.
int parent_of(const char* path, char* out, size_t size) {
  size_t n = std::strlen(path);
  if (n >= IMPORT_PATH_MAX) return 0;
  long sep = last_separator(path);
  // A separator at position 0 gives no parent, so the search never reaches the root folder:
  // "/data/Q7" gives "/data", and "/data" gives 0.
  if (sep <= 0 || static_cast<size_t>(sep) >= size) return 0;
  std::memcpy(out, path, static_cast<size_t>(sep));
  out[sep] = 0;
  return 1;
}

const char* const WANTED_EXTENSIONS[] = {".ENG", ".PL8", ".RAW", ".SMK", ".XMI", ".WAV",
                                         ".256", ".DAT", ".GD8", ".OPL", ".AD"};

}  // namespace

const char* gamedata_source_kind_name(SourceKind kind) {
  switch (kind) {
    case SOURCE_INSTALL: return "Installation folder";
    case SOURCE_STORE_IMAGE: return "GOG installation (embedded CD image)";
    case SOURCE_ASSET_PACK: return "Asset pack folder";
    case SOURCE_ZIP: return "ZIP archive";
    case SOURCE_ISO: return "Disc image (ISO)";
    case SOURCE_BIN: return "Disc image (BIN)";
    case SOURCE_CUE: return "Disc image (CUE/BIN)";
    case SOURCE_CDROM: return "CD-ROM drive";
    default: return "Unknown";
  }
}

// Decides what is taken off a disc. The pack files count only at the top, since the whole path is
// compared, while an extension counts at any depth: "HD/Q7.eng" is wanted and "README.TXT" is not.
// gamedata_extract_disc asks this for its totals and again while copying, so the answer must
// depend on the path alone.
int gamedata_is_wanted_file(const char* path) {
  if (!path || !*path) return 0;
  if (equal_nocase(path, "Q7PACK.JSN") || equal_nocase(path, "Q7PACK.IDX")) return 1;
  if (starts_nocase(path, "OBJECTS/")) return 1;
  const char* dot = std::strrchr(path, '.');
  if (!dot) return 0;
  for (const char* ext : WANTED_EXTENSIONS)
    if (equal_nocase(dot, ext)) return 1;
  return 0;
}

// Finds a name without regard to case, since a copied disc may have its names in either case. Type
// 1 asks for a regular file, any other value for a folder. Where several names differ only in
// case, the first one readdir returns is taken, and the rest are not tried even if that one is of
// the wrong type.
int gamedata_find_child(char* out_path, size_t path_size, const char* folder, const char* name, int type) {
  if (!out_path || !path_size || !folder || !name) return 0;
  // Cleared before the folder is opened, so out_path must not be the same buffer as folder.
  out_path[0] = 0;
  DIR* d = opendir(folder);
  if (!d) return 0;
  char found[512] = {0};
  while (dirent* e = readdir(d)) {
    if (equal_nocase(e->d_name, name)) {
      std::snprintf(found, sizeof found, "%s", e->d_name);
      break;
    }
  }
  closedir(d);
  char path[IMPORT_PATH_MAX];
  if (!found[0] || !join(path, sizeof path, folder, found)) return 0;
  if (type == 1 ? !is_regular(path) : !is_folder(path)) return 0;
  int n = std::snprintf(out_path, path_size, "%s", path);
  return n >= 0 && static_cast<size_t>(n) < path_size;
}

int gamedata_has_text_files(const char* folder) {
  char path[IMPORT_PATH_MAX];
  return gamedata_find_child(path, sizeof path, folder, "Q7.ENG", 1) &&
         gamedata_find_child(path, sizeof path, folder, "HELP.ENG", 1);
}

// Gives 2 for a root with the texts in HD or in Q7WIN95/HD, 1 when the folder itself holds them,
// and 0 for neither. The deeper layouts are tried first, so a folder with both counts as a root.
int gamedata_check_install_root(const char* folder) {
  char hd[IMPORT_PATH_MAX], win[IMPORT_PATH_MAX];
  if (gamedata_find_child(hd, sizeof hd, folder, "HD", 2) && gamedata_has_text_files(hd)) return 2;
  if (gamedata_find_child(win, sizeof win, folder, "Q7WIN95", 2) && gamedata_find_child(hd, sizeof hd, win, "HD", 2) &&
      gamedata_has_text_files(hd))
    return 2;
  return gamedata_has_text_files(folder) ? 1 : 0;
}

// Climbs from the start until a folder checks out, at most 3 steps, so up to 4 folders are tried.
int gamedata_find_install_root(const char* start, char* out_root, size_t root_size) {
  if (!start || std::strlen(start) > 4095) return 0;
  char current[IMPORT_PATH_MAX], parent[IMPORT_PATH_MAX];
  std::snprintf(current, sizeof current, "%s", start);
  for (int moves = 0;;) {
    int check = gamedata_check_install_root(current);
    const char* root = nullptr;
    if (check == 2) {
      root = current;
    } else if (check == 1) {
      // Texts directly in the folder may mean that HD itself was picked: for "/games/Q7/HD" the
      // parent "/games/Q7" checks as 2 and becomes the root. Without such a parent the folder is
      // its own root.
      root = parent_of(current, parent, sizeof parent) && gamedata_check_install_root(parent) == 2 ? parent : current;
    } else {
      if (moves >= 3 || !parent_of(current, parent, sizeof parent)) return 0;
      ++moves;
      std::memcpy(current, parent, std::strlen(parent) + 1);
      continue;
    }
    int n = std::snprintf(out_root, root_size, "%s", root);
    return n >= 0 && static_cast<size_t>(n) < root_size;
  }
}

// Goes by content first and by name last, because a CUE sheet is plain text with no signature. A
// file under 16 bytes goes straight to the name test.
SourceKind gamedata_sniff_file(const char* path) {
  ImportFile file;
  if (!path || !file.open(path)) return SOURCE_NONE;
  uint8_t head[16];
  uint64_t got = 0;
  if (file_source_read(&file, 0, head, 16, &got) && got == 16) {
    static const uint8_t sync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    if (std::memcmp(head, "PK\x03\x04", 4) == 0) return SOURCE_ZIP;
    // Byte 15 of a raw sector is its mode, which follows the 12 sync bytes and a 3-byte address.
    if (std::memcmp(head, sync, 12) == 0 && (head[15] == 1 || head[15] == 2)) return SOURCE_BIN;
    uint8_t vd[8];
    // 32768 is sector 16 of an image with 2048-byte sectors, where the volume descriptors start;
    // their mark sits after the type byte.
    if (file_source_read(&file, 32768, vd, 8, &got) && got == 8 && std::memcmp(vd + 1, "CD001", 5) == 0)
      return SOURCE_ISO;
  }
  const char* dot = std::strrchr(path, '.');
  return dot && equal_nocase(dot, ".cue") ? SOURCE_CUE : SOURCE_NONE;
}

int gamedata_detect_install(const char* folder, SourceKind* out_kind, char* out_root, size_t root_size) {
  char root[IMPORT_PATH_MAX], image[IMPORT_PATH_MAX];
  if (!gamedata_find_install_root(folder, root, sizeof root)) return 0;
  SourceKind kind = SOURCE_INSTALL;
  // The image is preferred only when its content is an ISO; otherwise a file of that name is
  // ignored and the folder stays a plain installation.
  if (gamedata_find_child(image, sizeof image, root, "game.gog", 1) && gamedata_sniff_file(image) == SOURCE_ISO)
    kind = SOURCE_STORE_IMAGE;
  int n = std::snprintf(out_root, root_size, "%s", root);
  if (n < 0 || static_cast<size_t>(n) >= root_size) return 0;
  if (out_kind) *out_kind = kind;
  return 1;
}

// Splits "/packs/Gold/ACTIVE-my-set/" into the pack "/packs/Gold" and the profile "my-set". The
// name is not enough: the view must hold an object map and the folder above it a pack index.
int gamedata_active_pack(const char* folder, char* out_pack, size_t pack_size, char* out_profile,
                         size_t profile_size) {
  if (!folder) return 0;
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return 0;
  const std::string pack = path.substr(0, slash), name = path.substr(slash + 1);
  constexpr size_t PREFIX = 7;  // "ACTIVE-", then the whole profile name, which may hold dashes
  char found[IMPORT_PATH_MAX];
  if (name.size() <= PREFIX || !starts_nocase(name.c_str(), "ACTIVE-") ||
      !gamedata_find_child(found, sizeof found, path.c_str(), ".q7-object-map", 1) ||
      !gamedata_find_child(found, sizeof found, pack.c_str(), "Q7PACK.IDX", 1))
    return 0;
  const int a = std::snprintf(out_pack, pack_size, "%s", pack.c_str());
  const int b = std::snprintf(out_profile, profile_size, "%s", name.c_str() + PREFIX);
  return a >= 0 && static_cast<size_t>(a) < pack_size && b >= 0 && static_cast<size_t>(b) < profile_size;
}

int gamedata_classify_source(const char* source, SourceKind* out_kind, char* out_path, size_t path_size,
                             char* err, size_t err_size) {
  if (out_kind) *out_kind = SOURCE_NONE;
  if (out_path && path_size) out_path[0] = 0;
  if (!source || !*source) return fail(err, err_size, "no game data selected");
  // The kind is set only once the path has fitted, so a result that does not fit leaves
  // SOURCE_NONE and an empty path.
  auto accept = [&](SourceKind kind, const char* path) {
    if (out_path && path_size) {
      int n = std::snprintf(out_path, path_size, "%s", path);
      if (n < 0 || static_cast<size_t>(n) >= path_size) {
        out_path[0] = 0;
        return 0;
      }
    }
    if (out_kind) *out_kind = kind;
    return 1;
  };
  // Drives come before stat because a device node is neither a folder nor a regular file and would
  // be refused below.
  if (cdrom_is_drive_path(source)) return accept(SOURCE_CDROM, source);
  struct stat st;
  if (stat(source, &st) != 0) return fail(err, err_size, "game-data source does not exist");
  char found[IMPORT_PATH_MAX], parent[IMPORT_PATH_MAX];
  SourceKind kind = SOURCE_NONE;
  if (S_ISDIR(st.st_mode)) {
    if (gamedata_find_child(found, sizeof found, source, "Q7PACK.IDX", 1)) return accept(SOURCE_ASSET_PACK, source);
    // A pack's activated view (what the launcher shows as usable data) stands for its pack;
    // an object map elsewhere is used as it stands.
    char profile[128];
    if (gamedata_active_pack(source, parent, sizeof parent, profile, sizeof profile))
      return accept(SOURCE_ASSET_PACK, parent);
    if (gamedata_find_child(found, sizeof found, source, ".q7-object-map", 1)) return accept(SOURCE_ASSET_PACK, source);
    if (gamedata_detect_install(source, &kind, found, sizeof found)) return accept(kind, found);
    return fail(err, err_size, "no Pellax II installation was found in this folder");
  }
  if (S_ISREG(st.st_mode)) {
    kind = gamedata_sniff_file(source);
    if (kind != SOURCE_NONE) return accept(kind, source);
    // A file of no known type stands for the installation around it, so picking
    // "/games/Q7/HD/Q7.ENG" leads to "/games/Q7".
    if (parent_of(source, parent, sizeof parent) && gamedata_detect_install(parent, &kind, found, sizeof found))
      return accept(kind, found);
    return fail(err, err_size, "not a Pellax II installation, disc image, ZIP or asset pack");
  }
  return fail(err, err_size, "unsupported game-data source");
}

int gamedata_make_parent_dirs(const char* path) {
  if (!path || std::strlen(path) > 4095) return 0;
  char prefix[IMPORT_PATH_MAX];
  // Starts after the first character, so a leading slash makes no empty prefix, and the last
  // component is never made: "/u/game-data/ab/.complete" makes "/u", "/u/game-data" and
  // "/u/game-data/ab".
  for (const char* p = path + 1; *p; ++p) {
    if (*p != '/') continue;
    size_t n = static_cast<size_t>(p - path);
    std::memcpy(prefix, path, n);
    prefix[n] = 0;
    if (mkdir(prefix, 0755) != 0 && errno != EEXIST) return 0;
    // EEXIST is also what mkdir gives when a file has that name, so the type is checked.
    if (!is_folder(prefix)) return 0;
  }
  return 1;
}

// Mixes path, size and modification time, so that an edited or moved file gets a new cache folder.
// The same file reached by another spelling of its path gets another key too. The products wrap at
// 64 bits, as unsigned arithmetic defines.
uint64_t gamedata_file_key(const char* path, uint64_t size, int64_t mtime_ns) {
  uint64_t h = import_key_bytes(IMPORT_KEY_BASIS, path, std::strlen(path));
  h = (h ^ size) * IMPORT_KEY_PRIME;
  return (h ^ static_cast<uint64_t>(mtime_ns)) * IMPORT_KEY_PRIME;
}

// Works in two passes over the file list: the first adds up the wanted files and checks the limits
// before anything is written, the second copies them. A failure leaves the files written so far in
// the folder, so the caller must not mark it complete.
int gamedata_extract_disc(const ByteSource* image, const char* out_folder, const ImportProgress* progress,
                          char* err, size_t err_size) {
  IsoFileList list;
  if (!iso9660_open(image, &list, err, err_size)) return 0;
  uint64_t total = 0, files_total = 0;
  for (const IsoFileEntry& f : list.files) {
    if (!gamedata_is_wanted_file(f.path.c_str())) continue;
    total += f.size;
    ++files_total;
  }
  // Old discs carry stray entries past their end: those that are not wanted are skipped. A
  // wanted file (or a folder, which might hold some) past the end means the image was cut
  // off, and importing it would leave game files missing.
  for (const IsoCutEntry& cut : list.beyond_image) {
    if (cut.directory || gamedata_is_wanted_file(cut.path.c_str())) return fail(err, err_size, "disc image is truncated");
  }
  if (total > IMPORT_MAX_BYTES || files_total > IMPORT_MAX_FILES)
    return fail(err, err_size, "disc exceeds import quotas");
  const char* title = "Extracting disc image";
  import_report(progress, title, 0, total, 0, files_total);
  // An existing folder is expected: gamedata_prepare has made it for the marker, and an import cut
  // short leaves it behind. mkdir makes one level, so the folder above must exist.
  if (mkdir(out_folder, 0755) != 0 && errno != EEXIST)
    return fail(err, err_size, errno ? std::strerror(errno) : "import failed");
  std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[IMPORT_CHUNK]);
  if (!buf) return fail(err, err_size, "out of memory");
  uint64_t bytes_done = 0, files_done = 0;
  char target[IMPORT_PATH_MAX];
  for (const IsoFileEntry& f : list.files) {
    if (!gamedata_is_wanted_file(f.path.c_str())) continue;
    // Names come from the disc, so each is checked before it is joined to the output folder.
    if (!import_is_safe_relative(f.path.c_str())) return fail(err, err_size, "unsupported ISO filename");
    int n = std::snprintf(target, sizeof target, "%s/%s", out_folder, f.path.c_str());
    if (n < 0 || n >= static_cast<int>(sizeof target) || !gamedata_make_parent_dirs(target))
      return fail(err, err_size, "ISO output path is too long");
    int fd = import_create_file(target);
    if (fd < 0) return fail(err, err_size, "could not create ISO output");
    uint64_t done = 0;
    while (done < f.size) {
      uint64_t want = f.size - done < IMPORT_CHUNK ? f.size - done : IMPORT_CHUNK, got = 0;
      // A read shorter than asked counts as a failure; if 0 bytes were accepted, the loop could go
      // on without end.
      if (!iso9660_read_file(image, &f, done, buf.get(), want, &got) || got != want ||
          !import_write_all(fd, buf.get(), got)) {
        ::close(fd);
        return fail(err, err_size, "could not extract ISO file");
      }
      done += got;
      bytes_done += got;
      import_report(progress, title, bytes_done, total, files_done, files_total);
    }
    if (::close(fd) != 0) return 0;
    ++files_done;
    import_report(progress, title, bytes_done, total, files_done, files_total);
  }
  return 1;
}

int gamedata_import_cue(const char* cue_path, const char* out_folder, const ImportProgress* progress, char* err,
                        size_t err_size) {
  struct stat st;
  if (!cue_path || !is_regular(cue_path, &st) || st.st_size < 1 || st.st_size > 65536)
    return fail(err, err_size, "invalid CUE file");
  ImportFile cue;
  std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(st.st_size) + 1]);
  uint64_t got = 0;
  if (!text || !cue.open(cue_path) || !file_source_read(&cue, 0, text.get(), static_cast<uint64_t>(st.st_size), &got) ||
      got != static_cast<uint64_t>(st.st_size))
    return fail(err, err_size, "could not read CUE");
  // cue_parse reads up to a zero byte, for which the buffer has one byte extra.
  text[got] = 0;
  char bin_name[1024];
  uint32_t mode = 0;
  if (!cue_parse(text.get(), bin_name, sizeof bin_name, &mode, err, err_size)) return 0;
  if (std::strlen(cue_path) > 4095) return 0;
  char folder[IMPORT_PATH_MAX], bin_path[IMPORT_PATH_MAX];
  long sep = last_separator(cue_path);
  // With no separator the BIN is sought in the current folder. Position 0, a sheet in the root
  // folder, leaves folder empty, and join then adds the slash.
  if (sep < 0) std::snprintf(folder, sizeof folder, ".");
  else std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(sep), cue_path);
  ImportFile bin;
  if (!join(bin_path, sizeof bin_path, folder, bin_name) || !bin.open(bin_path))
    return fail(err, err_size, "CUE BIN file was not found");
  // A chain of pointers: user reads through image, image through raw and raw through bin, so all
  // four must live until the extraction returns.
  ByteSource raw = file_source_make(&bin), user;
  BinImage image;
  if (!bin_open(&image, &raw, mode, err, err_size)) return 0;
  bin_make_source(&image, &user);
  return gamedata_extract_disc(&user, out_folder, progress, err, err_size);
}

int gamedata_import_zip_cue(const char* zip_path, const char* cue_entry, const char* out_folder,
                            const ImportProgress* progress, char* err, size_t err_size) {
  std::unique_ptr<char[]> text(new (std::nothrow) char[65537]);
  if (!text) return fail(err, err_size, "out of memory");
  uint64_t size = 0;
  if (!zip_read_entry(zip_path, cue_entry, text.get(), 65536, &size, err, err_size)) return 0;
  text[size] = 0;
  char bin_name[1024], entry[IMPORT_PATH_MAX];
  uint32_t mode = 0;
  if (!cue_parse(text.get(), bin_name, sizeof bin_name, &mode, err, err_size)) return 0;
  long sep = last_separator(cue_entry);
  // The sheet names its BIN relative to itself, so "disc/game.cue" with "game.bin" looks for the
  // entry "disc/game.bin". A sheet at the top of the archive has no folder to add.
  int n = sep >= 0 ? std::snprintf(entry, sizeof entry, "%.*s/%s", static_cast<int>(sep), cue_entry, bin_name)
                   : std::snprintf(entry, sizeof entry, "%s", bin_name);
  if (n < 0 || n > 4095) return 0;
  ZipStream stream;
  if (!zip_stream_open(&stream, zip_path, entry, nullptr, 0)) return fail(err, err_size, "CUE BIN file was not found in the ZIP");
  ByteSource raw, user;
  zip_stream_make_source(&stream, &raw);
  BinImage image;
  int ok = bin_open(&image, &raw, mode, err, err_size);
  if (ok) {
    bin_make_source(&image, &user);
    // The BIN's bytes are checked against the archive's CRC-32 like any other entry.
    ok = gamedata_extract_disc(&user, out_folder, progress, err, err_size) && zip_stream_verify(&stream, err, err_size);
  }
  zip_stream_close(&stream);
  return ok;
}

namespace {

int import_by_kind(SourceKind kind, const char* path, const char* cache, const ImportProgress* progress, char* err,
                   size_t err_size) {
  switch (kind) {
    case SOURCE_STORE_IMAGE:
    case SOURCE_ISO: {
      ImportFile file;
      if (!file.open(path)) return fail(err, err_size, "could not open ISO");
      ByteSource src = file_source_make(&file);
      return gamedata_extract_disc(&src, cache, progress, err, err_size);
    }
    case SOURCE_ZIP: {
      int32_t content = 0;
      char entry[512];
      if (!zip_classify(path, &content, entry, sizeof entry, err, err_size)) return 0;
      // Content 1 is an archive of game files, 2 has a disc image in the entry and 3 a CUE sheet.
      if (content == 1) return zip_import(path, cache, progress, err, err_size);
      if (content == 3) return gamedata_import_zip_cue(path, entry, cache, progress, err, err_size);
      if (content != 2) return fail(err, err_size, "ZIP contains no Pellax II game files");
      ZipStream stream;
      if (!zip_stream_open(&stream, path, entry, err, err_size)) return 0;
      ByteSource src;
      zip_stream_make_source(&stream, &src);
      // The image's bytes are checked against the archive's CRC-32 like any other entry.
      int ok = gamedata_extract_disc(&src, cache, progress, err, err_size) && zip_stream_verify(&stream, err, err_size);
      // Verification needs the open stream, so the close comes last. It also runs after the files
      // are written; a mismatch gives 0, and no marker follows.
      zip_stream_close(&stream);
      return ok;
    }
    case SOURCE_BIN: {
      ImportFile file;
      if (!file.open(path)) return fail(err, err_size, "could not open BIN");
      ByteSource raw = file_source_make(&file), user;
      uint8_t head[16];
      uint64_t got = 0;
      if (!raw.read(raw.user, 0, head, 16, &got) || got < 16) return fail(err, err_size, "could not read BIN");
      BinImage image;
      // With no sheet, the first sector's own mode byte decides. A value other than 1 or 2 is
      // tried as 1 and then refused by bin_open, whose check compares the same byte.
      if (!bin_open(&image, &raw, head[15] == 2 ? 2 : 1, err, err_size)) return 0;
      bin_make_source(&image, &user);
      return gamedata_extract_disc(&user, cache, progress, err, err_size);
    }
    case SOURCE_CUE: return gamedata_import_cue(path, cache, progress, err, err_size);
    case SOURCE_CDROM: {
      CdromDrive drive;
      if (!cdrom_open(path, &drive, err, err_size)) return 0;
      ByteSource src;
      cdrom_make_source(&drive, &src);
      int ok = gamedata_extract_disc(&src, cache, progress, err, err_size);
      cdrom_close(&drive);
      return ok;
    }
    default: return fail(err, err_size, "unsupported game-data source");
  }
}

}  // namespace

// A second call for an unchanged source finds the marker and skips the import, but a pack with an
// index is activated on each call, since the profile may differ.
int gamedata_prepare(const char* source, const char* user_dir, const char* profile, const ImportProgress* progress,
                     char* out_folder, size_t folder_size, char* err, size_t err_size) {
  if (out_folder && folder_size) out_folder[0] = 0;
  if (!out_folder || !folder_size) return 0;
  SourceKind kind = SOURCE_NONE;
  char path[IMPORT_PATH_MAX];
  if (!gamedata_classify_source(source, &kind, path, sizeof path, err, err_size)) return 0;
  auto give = [&](const char* folder) {
    int n = std::snprintf(out_folder, folder_size, "%s", folder);
    if (n < 0 || static_cast<size_t>(n) >= folder_size) {
      out_folder[0] = 0;
      return 0;
    }
    return 1;
  };
  if (kind == SOURCE_INSTALL) return give(path);
  if (kind == SOURCE_ASSET_PACK) {
    // own is declared at this level because profile may point into it until assetpack_activate
    // returns.
    char index[IMPORT_PATH_MAX], pack[IMPORT_PATH_MAX], own[128];
    if (!gamedata_find_child(index, sizeof index, path, "Q7PACK.IDX", 1)) return give(path);
    // Given an activated view, the pack is activated again for that view's profile, unless
    // another was asked for.
    if ((!profile || !*profile) && gamedata_active_pack(source, pack, sizeof pack, own, sizeof own)) profile = own;
    return assetpack_activate(path, profile, out_folder, folder_size, err, err_size);
  }
  char image[IMPORT_PATH_MAX];
  uint64_t key = 0;
  if (kind == SOURCE_STORE_IMAGE) {
    if (!gamedata_find_child(image, sizeof image, path, "game.gog", 1))
      return fail(err, err_size, "GOG game.gog disc image is missing");
  } else {
    std::snprintf(image, sizeof image, "%s", path);
  }
  if (kind == SOURCE_CDROM) {
    // Opened just for the key. That comes from the disc and not from the path, so the same disc in
    // another drive finds its cache, and a disc with another descriptor in the same drive does
    // not.
    CdromDrive drive;
    if (!cdrom_open(image, &drive, err, err_size)) return 0;
    key = drive.key;
    cdrom_close(&drive);
  } else {
    struct stat st;
    if (stat(image, &st) != 0) return fail(err, err_size, "game-data source does not exist");
    // Seconds and nanoseconds become one number: 5 s and 20 ns give 5000000020, so two saves
    // within one second can still differ.
    int64_t mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    key = gamedata_file_key(image, static_cast<uint64_t>(st.st_size), mtime);
  }
  const char* base = user_dir && *user_dir ? user_dir : ".";
  char data[IMPORT_PATH_MAX], cache[IMPORT_PATH_MAX], marker[IMPORT_PATH_MAX], name[17], pack[IMPORT_PATH_MAX];
  // Always 16 digits with leading zeros, plus the terminator: key 0xab gives "00000000000000ab".
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
  if (!join(data, sizeof data, base, "game-data") || !join(cache, sizeof cache, data, name) ||
      !join(marker, sizeof marker, cache, ".complete"))
    return 0;
  if (!is_regular(marker)) {
    // The marker lies in the cache folder, so this makes game-data and the cache folder too.
    if (!gamedata_make_parent_dirs(marker)) return fail(err, err_size, "could not create game-data cache");
    if (!import_by_kind(kind, image, cache, progress, err, err_size)) return 0;
    // The marker goes down only after every file is written, so an import cut short is done again.
    int fd = import_create_file(marker);
    if (fd < 0) return 0;
    // A close error can mean the marker was not stored, so it is removed and the next run imports
    // again.
    if (::close(fd) != 0) {
      unlink(marker);
      return 0;
    }
  }
  if (join(pack, sizeof pack, cache, "Q7PACK.IDX") && is_regular(pack))
    return assetpack_activate(cache, profile, out_folder, folder_size, err, err_size);
  return give(cache);
}
