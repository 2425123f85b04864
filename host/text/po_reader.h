// SPDX-License-Identifier: MIT
// Reading gettext catalogues one entry at a time: quoted strings, escapes, continuations, fuzzy marks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t PO_CONTEXT_MAX = 63;   // bytes of a msgctxt after unescaping
constexpr size_t PO_FIELD_MAX = 8191;   // bytes of a msgid or msgstr after unescaping

// A position in a catalogue's text; the reader moves it line by line.
struct PoReader {
  const char* text = nullptr;
  size_t size = 0;
  size_t pos = 0;         // first byte of the next line to read
  size_t error_pos = 0;   // start of the line that made the last read malformed
};

// One entry as read: the fields unescaped, still UTF-8.
struct PoEntry {
  std::string context;
  std::string id;
  std::string str;
  bool has_context = false;
  bool has_id = false;
  bool has_str = false;
  bool fuzzy = false;
};

// Reads the next entry: 1 an entry, 0 the end of the text, -1 malformed (reader.error_pos
// says where). Called by the language list and the catalogue parser.
int po_read_entry(PoReader& reader, PoEntry& entry);

// Appends the unescaped contents of the quoted string that starts at line[0] ('"') to out;
// the rest of the line may hold only spaces and tabs. False when the string is malformed or
// out would grow beyond limit bytes. Called by po_read_entry.
bool po_append_quoted(const char* line, size_t length, std::string& out, size_t limit);
