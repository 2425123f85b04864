// SPDX-License-Identifier: MIT
// The game's text and help files, built at run time from the compiled-in translations.
#pragma once

#include <cstddef>
#include <cstdint>

// One compiled-in language.
struct LanguageEntry {
  char tag[16];
  char name[48];    // display name from the catalogue header
  char detect[48];  // CP437 string expected at key 0x1/0 of a text file in this language
};

int gametext_count_languages();                      // command line, launcher
const LanguageEntry* gametext_get_language(int index);  // null outside 0..count-1
int gametext_find_language(const char* tag);         // index or -1
bool gametext_select_language(const char* tag);      // null = automatic; unknown tag fails
const char* gametext_get_current_language();         // the tag in use
const char* gametext_detect_language(const void* buffer, int32_t size);  // launcher; tag or null

// Called by svc_read_game_file: true when the name is the text or help file (claimed),
// with the bytes copied from the built image and their count in *out_count.
bool gametext_read_virtual_file(const char* name, void* buffer, int32_t length, int32_t offset,
                                int32_t* out_count);

// ---- The catalogues ----
// One compiled-in catalogue: its tag and its UTF-8 gettext text.
struct BuiltinCatalogue {
  const char* tag;
  const char* text;
  uint32_t size;  // bytes of text
};
constexpr int32_t MAX_LANGUAGES = 16;
extern const BuiltinCatalogue builtin_catalogues[];  // en, de, fr: embedded by the build from lang/
extern const int32_t builtin_catalogue_count;

// Called by the tests: builds from table (count entries) instead of the compiled-in
// catalogues, or from those again when table is null. Forgets the languages, the selection,
// the detection and the images.
void gametext_use_catalogues(const BuiltinCatalogue* table, int32_t count);

// Reads the player's own game files for the language detection; the asset view's reader.
using GametextAssetReader = size_t (*)(const char* name, void* buffer, size_t length, uint64_t offset);
// Called by the tests to stand in for the player's data; null restores the asset view.
void gametext_set_asset_reader(GametextAssetReader reader);

// Called by the tests: the size of the built text (help) image, building it when needed;
// 0 when it cannot be built.
int32_t gametext_textfile_size();
int32_t gametext_helpfile_size();
