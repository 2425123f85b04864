// SPDX-License-Identifier: MIT
// The parsed form of one catalogue and the game's text and help file images built from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t TEXT_GROUPS = 147;             // groups 0..146; 0 has no strings
constexpr int32_t TEXTFILE_HEADER_BYTES = 596;   // "Textfile" and 147 offsets
constexpr int32_t HELP_TOPICS = 2000;            // topic records 0..1999; pages are 1..1999
constexpr int32_t HELP_RECORD_BYTES = 58;
constexpr int32_t HELPFILE_HEADER_BYTES = 8 + HELP_TOPICS * HELP_RECORD_BYTES;  // 116008
constexpr int32_t HELP_REDIRECTS_FOLLOWED = 15;
constexpr int32_t TEXT_ENTRIES_FIRST_CAPACITY = 1536;

// One string of the game text, converted to CP437.
struct TextEntry {
  uint16_t group = 0;
  uint16_t index = 0;
  std::string text;
};

// One help page: a redirect, or up to three paragraphs (title, body, third), CP437.
struct HelpPage {
  int16_t redirect = 0;  // 0 none, else the page 1..1999 shown instead
  std::string paragraphs[3];
  bool present[3] = {false, false, false};
};

struct ParsedCatalogue {
  std::vector<TextEntry> entries;   // sorted by group, then index, one per key
  std::vector<HelpPage> pages;      // HELP_TOPICS slots, slot 0 unused
};

// The numbers and picture and voice names of a help topic's record.
struct HelpTopicDefault {
  int16_t a, b, c;
  const char* left;
  const char* right;
  const char* voice;
};
const HelpTopicDefault& help_topic_default(int32_t topic);  // the help image builder, the tests

// Orders entries by group, then index. The catalogue parser's sort.
bool gametext_compare_entries(const TextEntry& a, const TextEntry& b);

// Parses a whole UTF-8 catalogue into out. False when it is malformed, after printing the
// bundled-text message with tag and the byte where reading stopped. Called by the text
// builder with the current language's catalogue, and by the tests with their own.
bool gametext_parse_catalogue(const char* tag, const char* text, size_t size, ParsedCatalogue& out);

// Build the file images byte for byte; false only when an image would be too large for its
// offsets. Called by the text builder and the tests.
bool gametext_build_textfile(const ParsedCatalogue& parsed, std::vector<uint8_t>& image);
bool gametext_build_helpfile(const ParsedCatalogue& parsed, std::vector<uint8_t>& image);
