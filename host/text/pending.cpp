// SPDX-License-Identifier: MIT
// Stand-ins for the text builder until it is written: no languages, nothing served.
#include "host/text/game_text.h"

int gametext_count_languages() { return 0; }  // pending
const LanguageEntry* gametext_get_language(int) { return nullptr; }  // pending
int gametext_find_language(const char*) { return -1; }  // pending
bool gametext_select_language(const char* tag) { return tag == nullptr; }  // pending
const char* gametext_get_current_language() { return "en"; }  // pending
const char* gametext_detect_language(const void*, int32_t) { return nullptr; }  // pending
bool gametext_read_virtual_file(const char*, void*, int32_t, int32_t, int32_t* out_count) {  // pending
  if (out_count) *out_count = 0;
  return false;
}
