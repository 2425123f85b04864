// SPDX-License-Identifier: MIT
// What the launcher says about the chosen game data: a one-line description of the source,
// the version from the player's own text file, missing music or speech, and the speech
// profiles of an asset pack.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "host/file_io.h"
#include "host/import/game_data.h"
#include "host/import/zip_reader.h"
#include "host/launcher/launcher_state.h"
#include "host/text/game_text.h"

namespace {

// Bytes 0x80..0xA5 of code page 437 in ASCII.
constexpr char CP437_ASCII[] = "CueaaaaceeeiiiAAEaAooouuyOU$$$PfaiounN";
// The table needs one character for each code from 0x80 to 0xA5, because textfile_read_string
// indexes it with the code minus 0x80 and checks only that range.
static_assert(sizeof CP437_ASCII - 1 == 0xA6 - 0x80);

// Two-byte UTF-8 letters of the language names and their ASCII letters.
struct Letter {
  uint8_t lead, trail;
  char ascii;
};
constexpr Letter LETTERS[] = {
    {0xC3, 0xA7, 'c'}, {0xC3, 0xA9, 'e'}, {0xC3, 0xA8, 'e'}, {0xC3, 0xAA, 'e'}, {0xC3, 0xA0, 'a'},
    {0xC3, 0xA1, 'a'}, {0xC3, 0xA4, 'a'}, {0xC3, 0xB6, 'o'}, {0xC3, 0xBC, 'u'}, {0xC3, 0xB1, 'n'},
    {0xC3, 0xAD, 'i'}, {0xC3, 0xB3, 'o'}, {0xC3, 0xBA, 'u'}, {0xC3, 0x9F, 's'},
};

// Tags are compared without regard to case; the names are plain ASCII because the launcher's font
// has nothing beyond it.
struct ProfileName {
  const char* tag;
  const char* name;
};
constexpr ProfileName PROFILE_NAMES[] = {
    {"en", "English"}, {"de", "Deutsch"}, {"fr", "Francais"}, {"it", "Italiano"},
    {"es", "Espanol"}, {"nl", "Nederlands"}, {"pl", "Polski"},
};

bool is_regular(const char* path) {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file counts as one; a path that cannot be
  // examined does not.
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool ends_with_nocase(const char* text, const char* tail) {
  const size_t n = std::strlen(text), m = std::strlen(tail);
  // The length test comes first, because n - m would wrap around for a tail longer than the text.
  return n >= m && strcasecmp(text + n - m, tail) == 0;
}

// The calls in this file pass type 1 to look for a file and 2 to look for a folder.
bool has_child(const char* folder, const char* name, int type) {
  char path[LAUNCHER_PATH_MAX];
  return launcher_find_child(path, sizeof path, folder, name, type) != 0;
}

// Compares entry names only, ignoring case, without looking at what kind of entry it is or going
// into subfolders. A folder that cannot be opened counts as having no match.
bool glob_in(const char* folder, const char* pattern) {
  DIR* d = opendir(folder);
  if (!d) return false;
  bool found = false;
  while (const dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (fnmatch(pattern, e->d_name, FNM_CASEFOLD) == 0) {
      found = true;
      break;
    }
  }
  closedir(d);
  return found;
}

// Reads a line of at most max - 1 bytes; a longer line is read on as the next ones.
bool read_line(FILE* f, char* out, size_t max) { return std::fgets(out, static_cast<int>(max), f) != nullptr; }

// Without a line ending, strcspn returns the full length and the terminator is written over
// itself.
void cut_line_end(char* s) { s[std::strcspn(s, "\r\n")] = '\0'; }

// Copies as much as fits, always terminated.
template <size_t N>
void copy_text(char (&out)[N], const char* text) {
  // A null text counts as empty. The length is limited to N - 1 before copying, and memmove allows
  // the text to overlap the destination.
  const size_t n = text ? strnlen(text, N - 1) : 0;
  if (n) std::memmove(out, text, n);
  out[n] = '\0';
}

}  // namespace

// Returns 1 only when the whole path fits. On failure out_path may hold a shortened path, so
// callers must test the result before using it.
int launcher_find_child(char* out_path, size_t path_size, const char* folder, const char* name, int type) {
  if (!out_path || !path_size || !folder || !name) return 0;
  const size_t n = std::strlen(folder);
  if (n == 0 || (folder[n - 1] != '/' && folder[n - 1] != '\\')) {
    return gamedata_find_child(out_path, path_size, folder, name, type);
  }
  // The folder already ends in a separator: look in it without doubling the separator.
  char bare[LAUNCHER_PATH_MAX];
  if (n >= sizeof bare) return 0;
  std::memcpy(bare, folder, n - 1);
  bare[n - 1] = '\0';
  // For the root folder "/", dropping the separator leaves nothing, so it is put back.
  if (!bare[0]) std::snprintf(bare, sizeof bare, "/");
  char found[LAUNCHER_PATH_MAX];
  if (!gamedata_find_child(found, sizeof found, bare, name, type)) return 0;
  const char* leaf = std::strrchr(found, '/');
  leaf = leaf ? leaf + 1 : found;
  // Joins the caller's folder, with its own separator, to the name that was found: "/data/" and
  // the result "/data/HD" give "/data/HD" with a single slash.
  const int w = std::snprintf(out_path, path_size, "%s%s", folder, leaf);
  return w >= 0 && static_cast<size_t>(w) < path_size;
}

// The profile must not be null. An unknown tag gives null, so the caller has to supply its own
// text.
const char* launcher_profile_name(const char* profile) {
  for (const ProfileName& p : PROFILE_NAMES) {
    if (strcasecmp(p.tag, profile) == 0) return p.name;
  }
  return nullptr;
}

// Works on launcher.source and also sets disc_source, which launcher_check_missing reads for its
// wording, so this has to run first for the same source.
void launcher_describe_source() {
  launcher.source_line[0] = '\0';
  launcher.disc_source = false;
  const char* source = launcher.source;
  if (!source[0]) return;
  struct stat st;
  // An unpacked pack is recognised by its object map before the general classification is asked.
  if (stat(source, &st) == 0 && S_ISDIR(st.st_mode) && has_child(source, ".q7-object-map", 1)) {
    copy_text(launcher.source_line, "Game data pack (.q7assets)");
    return;
  }
  SourceKind kind = SOURCE_NONE;
  char root[LAUNCHER_PATH_MAX];
  if (!gamedata_classify_source(source, &kind, root, sizeof root, nullptr, 0)) {
    copy_text(launcher.source_line, "Unrecognized game data");
    return;
  }
  launcher.disc_source = kind == SOURCE_STORE_IMAGE || kind == SOURCE_ISO || kind == SOURCE_BIN ||
                         kind == SOURCE_CUE || kind == SOURCE_CDROM;
  switch (kind) {
    case SOURCE_ZIP: {
      int32_t content = 0;
      char name[512] = {};
      const bool known = zip_classify(source, &content, name, sizeof name, nullptr, 0) != 0;
      // The archive's content is judged before its name, so the .q7assets ending decides only when
      // no disc dump was found inside.
      if (known && content == 3) copy_text(launcher.source_line, "ZIP archive (CUE/BIN disc dump)");
      else if (known && content == 2) copy_text(launcher.source_line, "ZIP archive (ISO disc dump)");
      else if (ends_with_nocase(source, ".q7assets")) copy_text(launcher.source_line, "Game data pack (.q7assets)");
      else copy_text(launcher.source_line, "ZIP archive (installation)");
      break;
    }
    case SOURCE_CDROM:
      std::snprintf(launcher.source_line, sizeof launcher.source_line, "CD-ROM drive %.40s", source);
      break;
    case SOURCE_INSTALL_FOLDER:
      // Looks in the root that the classification returned, not in the source itself. Q7WIN95 is
      // tested first, so a folder that also has HD gets the DOS and Win95 description.
      if (has_child(root, "Q7WIN95", 2)) copy_text(launcher.source_line, "Installation folder (DOS + Win95 CD)");
      else if (has_child(root, "HD", 2)) copy_text(launcher.source_line, "Installation folder (CD layout)");
      else copy_text(launcher.source_line, "Installation folder");
      break;
    default:
      copy_text(launcher.source_line, gamedata_source_kind_name(kind));
      break;
  }
}

// The files may lie directly in the folder or one level down in the subfolder named by kind;
// nothing deeper is searched.
int launcher_has_files(const char* folder, const char* kind, const char* pattern) {
  if (glob_in(folder, pattern)) return 1;
  char sub[LAUNCHER_PATH_MAX];
  return launcher_find_child(sub, sizeof sub, folder, kind, 2) && glob_in(sub, pattern) ? 1 : 0;
}

void launcher_check_missing(const char* folder) {
  launcher.missing_note[0] = '\0';
  launcher.has_xmi_music = launcher.has_recorded_music = false;
  if (!folder || !folder[0]) return;
  // Packs get no note, and both music flags stay false for them.
  if (has_child(folder, ".q7-object-map", 1) || has_child(folder, "Q7PACK.IDX", 1)) return;
  launcher.has_xmi_music = launcher_has_files(folder, "XMI", "*.xmi") != 0;
  char win[LAUNCHER_PATH_MAX];
  launcher.has_recorded_music =
      launcher_has_files(folder, "RAW", "citypro0.raw") ||
      (launcher_find_child(win, sizeof win, folder, "Q7WIN95", 2) && launcher_has_files(win, "RAW", "citypro0.raw"));
  const bool speech = launcher_has_files(folder, "RAW", "*.raw") != 0;
  const bool music = launcher.has_xmi_music || launcher.has_recorded_music;
  if (music && speech) return;
  // Reached only when at least one of the two is absent. With music but no speech on an installed
  // copy, the note reads "No speech files: they stayed on the CD".
  const char* word = music ? "speech" : (speech ? "music" : "music or speech");
  std::snprintf(launcher.missing_note, sizeof launcher.missing_note, "No %s files%s", word,
                launcher.disc_source ? " on this disc" : ": they stayed on the CD");
}

// Fills the list from the pack's index, which lies in the given folder or, when that is an
// activated profile's folder, in its parent. Without an index the list stays empty.
void launcher_load_profiles(const char* folder) {
  launcher.profile_count = 0;
  if (!folder || std::strlen(folder) > 4095) return;
  char index[LAUNCHER_PATH_MAX];
  if (!launcher_find_child(index, sizeof index, folder, "Q7PACK.IDX", 1)) {
    char parent[LAUNCHER_PATH_MAX];
    std::snprintf(parent, sizeof parent, "%s", folder);
    char* slash = std::strrchr(parent, '/');
    if (!slash) return;
    *slash = '\0';
    // The parent of a folder directly under the root comes out empty and has to become "/".
    if (!parent[0]) std::snprintf(parent, sizeof parent, "/");
    if (!launcher_find_child(index, sizeof index, parent, "Q7PACK.IDX", 1)) return;
  }
  FILE* f = open_regular_file(index);
  if (!f) return;
  char line[1024];
  while (launcher.profile_count < LAUNCHER_MAX_PROFILES && read_line(f, line, sizeof line)) {
    if (std::strncmp(line, "PROFILE\t", 8) != 0) continue;
    const char* name = line + 8;
    const size_t n = std::strcspn(name, "\t\r\n");
    if (n == 0) continue;
    // Each slot takes 32 bytes, so a name is cut to 31 characters. The loop condition keeps the
    // count below LAUNCHER_MAX_PROFILES before this index is used.
    std::snprintf(launcher.profiles[launcher.profile_count++], 32, "%.*s", static_cast<int>(n < 31 ? n : 31), name);
  }
  std::fclose(f);
  // A profile that is already chosen is kept; the folder name only fills an empty choice.
  if (launcher.profile_count > 0 && !launcher.profile[0]) {
    // The activated folder is "ACTIVE-" and the whole profile name, which may hold dashes.
    size_t end = std::strlen(folder);
    while (end > 1 && folder[end - 1] == '/') --end;
    size_t start = end;
    while (start > 0 && folder[start - 1] != '/') --start;
    constexpr size_t PREFIX = 7;  // "ACTIVE-"
    // For "/data/ACTIVE-en-gb/", end stops before the last slash and start lies at the A, so the
    // profile becomes "en-gb". A bare "ACTIVE-" is refused because no name would follow.
    if (end - start > PREFIX && strncasecmp(folder + start, "ACTIVE-", PREFIX) == 0) {
      std::snprintf(launcher.profile, sizeof launcher.profile, "%.*s", static_cast<int>(end - start - PREFIX),
                    folder + start + PREFIX);
    }
  }
}

// Reads one string from a text file image: an 8-byte signature, a table with 4 bytes for each
// group, then zero-terminated strings. Gives 1 only for a string that is not empty; on failure out
// is empty, provided it has room.
int textfile_read_string(const uint8_t* image, size_t size, int32_t group, int32_t index, char* out,
                         size_t out_size) {
  if (!out || !out_size) return 0;
  out[0] = '\0';
  if (!image || size <= 7 || group < 0 || index < 0 || std::memcmp(image, "Textfile", 8) != 0) return 0;
  // The three bytes read from the table must lie inside the image: group 11 uses bytes 52 to 54
  // and so needs a size of at least 55.
  if (size < static_cast<size_t>(group) * 4 + 11) return 0;
  const size_t at = 8 + static_cast<size_t>(group) * 4;
  // The offset is little-endian in three bytes, so 34 12 00 in hex means 0x1234. The fourth byte
  // of the entry is not read.
  size_t pos = image[at] | (image[at + 1] << 8) | (static_cast<size_t>(image[at + 2]) << 16);
  if (pos == 0 || pos >= size) return 0;
  // Walks past index strings by counting their closing zeros. In the bytes 41 05 00 42 00 the
  // first zero follows a control byte and is not counted, while the second ends the string.
  for (int32_t skipped = 0; skipped < index;) {
    if (pos >= size) return 0;
    // A zero right after a control byte is part of a string, not its end.
    if (image[pos] == 0 && (pos == 0 || image[pos - 1] == 0 || image[pos - 1] >= 32)) ++skipped;
    ++pos;
  }
  while (pos < size && image[pos] < 32) ++pos;
  size_t n = 0;
  // Stops at the closing zero, at the end of the image or when only the terminator still fits, so
  // a long string is shortened.
  while (pos < size && image[pos] != 0 && n + 1 < out_size) {
    const uint8_t c = image[pos++];
    if (c >= 32 && c <= 126) out[n++] = static_cast<char>(c);
    else if (c >= 0x80 && c <= 0xA5) out[n++] = CP437_ASCII[c - 0x80];
    else if (c == 0xE1) out[n++] = 's';
    else out[n++] = '?';
  }
  out[n] = '\0';
  return n > 0;
}

int launcher_find_textfile(const char* folder, char* out_path, size_t path_size) {
  if (!folder || !out_path || !path_size) return 0;
  if (launcher_find_child(out_path, path_size, folder, "Q7.ENG", 1)) return 1;
  char hd[LAUNCHER_PATH_MAX], win[LAUNCHER_PATH_MAX];
  if (launcher_find_child(hd, sizeof hd, folder, "HD", 2) && launcher_find_child(out_path, path_size, hd, "Q7.ENG", 1)) {
    return 1;
  }
  if (launcher_find_child(win, sizeof win, folder, "Q7WIN95", 2) && launcher_find_child(hd, sizeof hd, win, "HD", 2) &&
      launcher_find_child(out_path, path_size, hd, "Q7.ENG", 1)) {
    return 1;
  }
  char map[LAUNCHER_PATH_MAX];
  if (!launcher_find_child(map, sizeof map, folder, ".q7-object-map", 1)) return 0;
  FILE* f = open_regular_file(map);
  if (!f) return 0;
  char line[1024];
  int found = 0;
  while (!found && read_line(f, line, sizeof line)) {
    char* tab = std::strchr(line, '\t');
    if (!tab) continue;
    *tab = '\0';
    if (strcasecmp(line, "Q7.ENG") != 0) continue;
    cut_line_end(tab + 1);
    // The map gives the stored file's path relative to the folder: "Q7.ENG", a tab and "ab/12"
    // lead to "ab/12" below it.
    const int w = std::snprintf(out_path, path_size, "%s/%s", folder, tab + 1);
    found = w >= 0 && static_cast<size_t>(w) < path_size;
  }
  std::fclose(f);
  // Clears what the searches or a path too long for the buffer may have left behind.
  if (!found) out_path[0] = '\0';
  return found;
}

void launcher_detect_version(const char* folder) {
  // Set first, so that each early return below leaves a line that can be shown.
  copy_text(launcher.version_line, "version unknown");
  launcher.version_line2[0] = '\0';
  char path[LAUNCHER_PATH_MAX];
  if (!folder || !launcher_find_textfile(folder, path, sizeof path) || !is_regular(path)) return;
  FILE* f = open_regular_file(path);
  if (!f) return;
  // Only the first 64 KB are read, so the language check and the version strings work from that
  // part alone.
  std::vector<uint8_t> bytes(65536);
  const size_t size = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  const char* tag = gametext_detect_language(bytes.data(), static_cast<int32_t>(size));
  copy_text(launcher.detected_language, tag ? tag : "");
  char text[64];
  if (textfile_read_string(bytes.data(), size, 11, 0, text, sizeof text)) {
    const char* shown = strncasecmp(text, "Pellax II - ", 12) == 0 ? text + 12 : text;
    // Copied before the next read, because shown points into text, which the second string
    // overwrites.
    copy_text(launcher.version_line, shown);
    if (textfile_read_string(bytes.data(), size, 11, 1, text, sizeof text)) copy_text(launcher.version_line2, text);
  }
}

// Turns a language's name into ASCII for the launcher's font. A tag that is not in the language
// list is used as the name itself, and a null tag gives an empty text.
void launcher_transliterate_language(const char* tag, char* out, size_t out_size) {
  if (!out || !out_size) return;
  out[0] = '\0';
  const char* name = tag ? tag : "";
  for (int32_t i = 0; i < gametext_count_languages(); ++i) {
    const LanguageEntry* e = gametext_get_language(i);
    if (e && tag && std::strcmp(e->tag, tag) == 0) {
      name = e->name;
      break;
    }
  }
  size_t n = 0;
  const auto* p = reinterpret_cast<const uint8_t*>(name);
  while (*p && n + 1 < out_size) {
    if (*p < 0x80) {
      out[n++] = static_cast<char>(*p++);
      continue;
    }
    char letter = 0;
    for (const Letter& l : LETTERS) {
      // Reading p[1] stays within the name: p[0] is not zero here, so the next byte is at worst
      // the terminator.
      if (p[0] == l.lead && p[1] == l.trail) letter = l.ascii;
    }
    if (letter) {
      out[n++] = letter;
      p += 2;
      continue;
    }
    // One question mark stands for the whole run of bytes from 0x80 up, so a word in another
    // script becomes a single "?" and not one for each byte.
    out[n++] = '?';
    while (*p >= 0x80) ++p;
  }
  out[n] = '\0';
}
