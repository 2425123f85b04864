// SPDX-License-Identifier: MIT
// The text builder: the language list and choice, the detection from the player's text file,
// and the read hook that serves the built text and help images.
#include "host/text/game_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "host/asset_view.h"
#include "host/text/cp437.h"
#include "host/text/po_reader.h"
#include "host/text/text_images.h"

namespace {

// Detection sees only this much of the player's file, so a group 1 string whose offset is 1024 or
// more counts as not found.
constexpr int32_t DETECT_READ_BYTES = 1024;
// One less than the 48 bytes of LanguageEntry's name and detect, which leaves room for the closing
// NUL.
constexpr size_t NAME_MAX_CHARS = 47;

// Everything below is guarded by state_mutex: the main thread lists and selects languages
// while the engine thread is not running, the engine thread builds and reads the images.
std::mutex state_mutex;

const BuiltinCatalogue* test_catalogues = nullptr;  // null: the compiled-in ones
int32_t test_catalogue_count = 0;
GametextAssetReader asset_reader = host_read_asset;

// gametext_get_language and gametext_detect_language hand out pointers into this array, so listing
// again rewrites the entries that callers may still hold.
LanguageEntry languages[MAX_LANGUAGES];
// Needed because skipped catalogues leave gaps: if catalogue 1 is rejected, language 1 comes from
// catalogue 2.
int32_t language_catalogue[MAX_LANGUAGES];  // index into catalogues of each language
int32_t language_count = 0;
bool languages_listed = false;

char explicit_tag[16] = "";   // empty: automatic
char detected_tag[16] = "";
bool detection_cached = false;

// Both images share one state. It leaves not_yet on the first read or size query and returns there
// only through drop_images, so a failed build is remembered and not tried again on each read.
enum class Build { not_yet, built, failed };
Build build_state = Build::not_yet;
ParsedCatalogue parsed;
std::vector<uint8_t> text_image;
std::vector<uint8_t> help_image;

// This and catalogue_total test the same pointer, so the table and its count always switch
// together.
const BuiltinCatalogue* catalogue_table() { return test_catalogues ? test_catalogues : builtin_catalogues; }
int32_t catalogue_total() { return test_catalogues ? test_catalogue_count : builtin_catalogue_count; }

void copy_tag(char (&out)[16], const char* tag) {
  std::snprintf(out, sizeof out, "%s", tag);
}

// The value of a "Key:" line of a catalogue header, leading spaces skipped; false when absent.
bool header_value(const std::string& header, std::string_view key, std::string& value) {
  // Each pass cuts out one line. The last line may lack a line feed: end then becomes
  // header.size(), and at moves one past it, which ends the loop.
  size_t at = 0;
  while (at <= header.size()) {
    size_t end = header.find('\n', at);
    if (end == std::string::npos) end = header.size();
    std::string_view line(header.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // substr shortens the count on a line shorter than the key, so such a line simply compares
    // unequal.
    if (line.substr(0, key.size()) == key) {
      line.remove_prefix(key.size());
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
      value.assign(line);
      return true;
    }
    at = end + 1;
  }
  return false;
}

// Runs once until gametext_use_catalogues clears languages_listed. Languages keep the order of the
// catalogue table, and that order matters: the first one is the fallback when detection finds
// nothing.
void gametext_load_languages() {
  if (languages_listed) return;
  languages_listed = true;
  language_count = 0;
  for (int32_t i = 0; i < catalogue_total() && language_count < MAX_LANGUAGES; ++i) {
    const BuiltinCatalogue& c = catalogue_table()[i];
    // A tag of 16 bytes or more is left out rather than cut, since a shortened tag could never be
    // found again by its full name.
    if (c.tag == nullptr || c.tag[0] == '\0' || std::strlen(c.tag) >= sizeof(LanguageEntry::tag)) continue;
    PoReader reader{c.text, c.text != nullptr ? c.size : 0, 0, 0};
    PoEntry header;
    // The first entry must be the gettext header, an empty msgid without a context. A null text is
    // given size 0 above, so it yields no entry and is skipped here too.
    if (po_read_entry(reader, header) != 1 || header.has_context || !header.id.empty()) continue;
    LanguageEntry& l = languages[language_count];
    l = LanguageEntry{};
    copy_tag(l.tag, c.tag);
    std::string value;
    if (header_value(header.str, "X-Q7-Name:", value) && !value.empty() && value.size() <= NAME_MAX_CHARS) {
      std::snprintf(l.name, sizeof l.name, "%s", value.c_str());
    } else {
      std::snprintf(l.name, sizeof l.name, "%s", c.tag);
    }
    // The converter works in place and writes a NUL after its result, so one is appended first and
    // left out of the length passed. The text can only be cut down afterwards: "Ä" goes in as two
    // bytes and comes out as one. A result over 47 bytes leaves detect empty, and detect_in never
    // matches an empty string.
    if (header_value(header.str, "X-Q7-Detect:", value)) {
      value.push_back('\0');
      value.resize(convert_utf8_to_cp437(value.data(), value.size() - 1));
      if (value.size() <= NAME_MAX_CHARS) std::memcpy(l.detect, value.c_str(), value.size() + 1);
    }
    language_catalogue[language_count++] = i;
  }
}

int32_t find_language(const char* tag) {
  gametext_load_languages();
  if (tag == nullptr) return -1;
  for (int32_t i = 0; i < language_count; ++i) {
    if (std::strcmp(languages[i].tag, tag) == 0) return i;
  }
  return -1;
}

// The language whose detect string is the first string of group 1 in a text file's bytes.
int32_t detect_in(const uint8_t* bytes, size_t size) {
  // Bytes 12 to 14 are read below, so anything under 16 bytes is turned away first, including the
  // empty read of a missing file.
  if (bytes == nullptr || size < 16 || std::memcmp(bytes, "Textfile", 8) != 0) return -1;
  // A 24-bit little-endian offset from the start of the file: bytes 10 02 00 (hex) give 0x210, or
  // 528.
  const size_t offset = bytes[12] | (bytes[13] << 8) | (bytes[14] << 16);
  if (offset >= size) return -1;
  const void* nul = std::memchr(bytes + offset, 0, size - offset);
  // Without a NUL the string runs to the end of the bytes given.
  const size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - (bytes + offset)) : size - offset;
  gametext_load_languages();
  for (int32_t i = 0; i < language_count; ++i) {
    const size_t n = std::strlen(languages[i].detect);
    // Lengths must agree, so a detect string that is only the beginning of the file's string does
    // not match. If two languages share a string, the one listed first wins.
    if (n != 0 && n == length && std::memcmp(languages[i].detect, bytes + offset, n) == 0) return i;
  }
  return -1;
}

// An explicit choice wins, then the cached detection, then a fresh look at the player's file. The
// result points into a static buffer that a later selection or detection overwrites.
const char* current_language() {
  if (explicit_tag[0] != '\0') return explicit_tag;
  if (detection_cached) return detected_tag;
  gametext_load_languages();
  uint8_t head[DETECT_READ_BYTES];
  const size_t got = asset_reader != nullptr ? asset_reader("Q7.ENG", head, sizeof head, 0) : 0;
  // The count is capped at the buffer size, so detect_in stays inside head whatever the reader
  // returns.
  const int32_t found = detect_in(head, got < sizeof head ? got : sizeof head);
  if (found >= 0) {
    copy_tag(detected_tag, languages[found].tag);
  } else {
    // The fallback is cached like a real match, so the file is not read again until the selection,
    // the catalogues or the reader change.
    copy_tag(detected_tag, language_count > 0 ? languages[0].tag : "en");
  }
  detection_cached = true;
  return detected_tag;
}

void gametext_free_parsed() {
  parsed.entries = {};
  parsed.pages = {};
}

// Clears parsed before the lookup, so an unknown tag leaves it empty rather than holding the
// previous language.
bool gametext_parse_language(const char* tag) {
  gametext_free_parsed();
  const int32_t language = find_language(tag);
  if (language < 0) return false;
  const BuiltinCatalogue& c = catalogue_table()[language_catalogue[language]];
  try {
    return gametext_parse_catalogue(tag, c.text, c.size, parsed);
  } catch (const std::bad_alloc&) {
    gametext_free_parsed();
    return false;
  }
}

void drop_images() {
  text_image = {};
  help_image = {};
  build_state = Build::not_yet;
}

// Expects state_mutex to be held, like the other helpers in this namespace. The public functions
// take the lock themselves, and std::mutex is not recursive, so calling one of them from here
// would deadlock.
bool gametext_ensure_built() {
  if (build_state != Build::not_yet) return build_state == Build::built;
  const char* tag = current_language();
  bool ok = gametext_parse_language(tag);
  try {
    // The && chain stops at the first failure, and the images count as built only when both
    // succeed.
    ok = ok && gametext_build_textfile(parsed, text_image) && gametext_build_helpfile(parsed, help_image);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // The parsed catalogue is needed only while the images are made, so it is emptied on success and
  // failure alike.
  gametext_free_parsed();
  if (!ok) {
    text_image = {};
    help_image = {};
    std::fprintf(stderr, "pellax2: could not build the '%s' game text\n", tag);
  }
  build_state = ok ? Build::built : Build::failed;
  return ok;
}

// "Q7." or "HELP." and a three-character extension, letters in either case: 1 text, 2 help.
int claimed_file(const char* name) {
  const char* base = name;
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  // Only the file name is raised to upper case, so the prefixes passed to starts must already be
  // in capitals.
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  const auto starts = [&](const char* prefix) {
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
      if (upper(base[i]) != prefix[i]) return false;
    }
    return true;
  };
  // The exact length stands in for a check of the extension, whose characters are not looked at:
  // "DATA\q7.eng" leaves "q7.eng", six characters, and gives 1, as "Q7.XYZ" would.
  const size_t length = std::strlen(base);
  if (length == 6 && starts("Q7.")) return 1;
  if (length == 8 && starts("HELP.")) return 2;
  return 0;
}

}  // namespace

int gametext_count_languages() {
  std::lock_guard lock(state_mutex);
  gametext_load_languages();
  return language_count;
}

const LanguageEntry* gametext_get_language(int index) {
  std::lock_guard lock(state_mutex);
  gametext_load_languages();
  return index >= 0 && index < language_count ? &languages[index] : nullptr;
}

int gametext_find_language(const char* tag) {
  std::lock_guard lock(state_mutex);
  return find_language(tag);
}

// An unknown tag returns before anything changes, keeping the old choice and images. Null stores
// an empty tag, which sends current_language back to detection.
bool gametext_select_language(const char* tag) {
  std::lock_guard lock(state_mutex);
  if (tag != nullptr && find_language(tag) < 0) return false;
  copy_tag(explicit_tag, tag != nullptr ? tag : "");
  detection_cached = false;
  drop_images();
  return true;
}

const char* gametext_get_current_language() {
  std::lock_guard lock(state_mutex);
  return current_language();
}

const char* gametext_detect_language(const void* buffer, int32_t size) {
  std::lock_guard lock(state_mutex);
  // Tested before the cast, since a negative size would turn into a huge size_t.
  if (size <= 0) return nullptr;
  const int32_t found = detect_in(static_cast<const uint8_t*>(buffer), static_cast<size_t>(size));
  return found >= 0 ? languages[found].tag : nullptr;
}

bool gametext_read_virtual_file(const char* name, void* buffer, int32_t length, int32_t offset,
                                int32_t* out_count) {
  if (out_count != nullptr) *out_count = 0;
  if (name == nullptr) return false;
  // Looks only at the name, so reads of other files return without waiting for the lock.
  const int kind = claimed_file(name);
  if (kind == 0) return false;
  std::lock_guard lock(state_mutex);
  // The name is already claimed, so a failed build or bad arguments still return true, with a
  // count of 0. False is kept for files that are not served here.
  if (!gametext_ensure_built() || buffer == nullptr || length <= 0 || offset < 0) return true;
  const std::vector<uint8_t>& image = kind == 1 ? text_image : help_image;
  if (static_cast<size_t>(offset) >= image.size()) return true;
  // A read across the end is shortened: with an image of 1000 bytes, offset 900 and length 512
  // copy 100. The check above keeps the subtraction from wrapping.
  const size_t n = std::min(static_cast<size_t>(length), image.size() - static_cast<size_t>(offset));
  std::memcpy(buffer, image.data() + offset, n);
  if (out_count != nullptr) *out_count = static_cast<int32_t>(n);
  return true;
}

void gametext_use_catalogues(const BuiltinCatalogue* table, int32_t count) {
  std::lock_guard lock(state_mutex);
  // Only the pointer is kept, so the table must outlive its use here. The language list has to be
  // forgotten with it, because language_catalogue holds indexes into the previous table.
  test_catalogues = table;
  test_catalogue_count = table != nullptr && count > 0 ? count : 0;
  languages_listed = false;
  language_count = 0;
  explicit_tag[0] = '\0';
  detection_cached = false;
  drop_images();
}

void gametext_set_asset_reader(GametextAssetReader reader) {
  std::lock_guard lock(state_mutex);
  asset_reader = reader != nullptr ? reader : host_read_asset;
  // Another reader may lead to another detected language, so both the cached tag and the images
  // built from it are dropped. An explicit choice stays.
  detection_cached = false;
  drop_images();
}

int32_t gametext_textfile_size() {
  std::lock_guard lock(state_mutex);
  return gametext_ensure_built() ? static_cast<int32_t>(text_image.size()) : 0;
}

int32_t gametext_helpfile_size() {
  std::lock_guard lock(state_mutex);
  return gametext_ensure_built() ? static_cast<int32_t>(help_image.size()) : 0;
}
