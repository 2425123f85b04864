// SPDX-License-Identifier: MIT
// The game's text and help files, built at run time from the compiled-in translations.
#pragma once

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
