// SPDX-License-Identifier: MIT
// The gettext catalogue reader behind the compiled-in translations.
#include "host/text/po_reader.h"

#include <cstring>
#include <string_view>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The line's keyword followed by blanks and a quoted string: the offset of the quote, or 0.
size_t quoted_after(std::string_view line, std::string_view keyword) {
  // The size test guarantees a character after the keyword, which line[i] reads below.
  if (line.size() <= keyword.size() || line.compare(0, keyword.size(), keyword) != 0) return 0;
  size_t i = keyword.size();
  // The blank is required, so "msgid" does not match a "msgid_plural" line. A real match is always
  // past the keyword, which leaves 0 free to mean no match.
  if (!is_blank(line[i])) return 0;
  while (i < line.size() && is_blank(line[i])) ++i;
  return i < line.size() && line[i] == '"' ? i : 0;
}

bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// A "#," flags line naming the word fuzzy among its flags.
bool marks_fuzzy(std::string_view line) {
  if (line.size() < 2 || line[1] != ',') return false;
  for (size_t at = line.find("fuzzy"); at != std::string_view::npos; at = line.find("fuzzy", at + 1)) {
    // Letters, digits, '-' and '_' next to the match make it part of a longer word: "#, fuzzy,
    // c-format" counts, "#, no-fuzzy" does not.
    const bool starts = at == 0 || !is_word_char(line[at - 1]);
    const bool ends = at + 5 == line.size() || !is_word_char(line[at + 5]);
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

// Appends to out without clearing it, which is how continuation lines join up. The limit therefore
// covers the whole field so far, counted in decoded bytes: "a\n" in the source adds two. On
// failure, out may keep the part already decoded.
bool po_append_quoted(const char* line, size_t length, std::string& out, size_t limit) {
  if (length == 0 || line[0] != '"') return false;
  size_t i = 1;
  for (;;) {
    if (i >= length) return false;  // no closing quote
    char c = line[i++];
    if (c == '"') break;
    if (c == '\0') return false;
    if (c == '\\') {
      if (i >= length) return false;
      switch (line[i++]) {
        case '"': c = '"'; break;
        case '\\': c = '\\'; break;
        case 'n': c = '\n'; break;
        case 'r': c = '\r'; break;
        case 't': c = '\t'; break;
        default: return false;
      }
    }
    if (out.size() >= limit) return false;
    out.push_back(c);
  }
  // Only blanks may follow the closing quote; anything else fails the line.
  for (; i < length; ++i) {
    if (!is_blank(line[i])) return false;
  }
  return true;
}

// Returns 1 with an entry, 0 at the end of the text and -1 on a line it cannot accept. An entry
// ends at an empty line, at the end of the text, or at a line that belongs to the next one. Such a
// line is left unread, with reader.pos still at its start, so the next call begins there. After
// -1, error_pos holds the start of the offending line.
int po_read_entry(PoReader& reader, PoEntry& entry) {
  entry = PoEntry{};
  enum class Field { none, context, id, str } last = Field::none;
  // A context or comments alone do not make an entry: empty lines after them are skipped, and at
  // the end of the text they give 0.
  const auto counts = [&entry] { return entry.has_id || entry.has_str; };
  while (reader.pos < reader.size) {
    const char* start = reader.text + reader.pos;
    const void* lf = std::memchr(start, '\n', reader.size - reader.pos);
    size_t length = lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : reader.size - reader.pos;
    const size_t next = reader.pos + length + (lf ? 1 : 0);
    // next was worked out before this, so dropping the carriage return does not shift the position
    // of the following line.
    if (length > 0 && start[length - 1] == '\r') --length;
    std::string_view line(start, length);
    reader.error_pos = reader.pos;

    size_t first = 0;
    while (first < line.size() && is_blank(line[first])) ++first;
    if (first == line.size()) {  // empty line
      reader.pos = next;
      if (counts()) return 1;
      continue;
    }
    // Comments and keywords must start in the first column, while a continuation string may be
    // indented.
    if (line[0] == '#') {
      if (counts()) return 1;  // the comment belongs to the next entry: read it again then
      if (marks_fuzzy(line)) entry.fuzzy = true;
      reader.pos = next;
      continue;
    }
    // A bare string continues the field read last. With no field before it there is nothing to
    // extend, and the read fails.
    if (line[first] == '"') {
      std::string* field = last == Field::context ? &entry.context
                           : last == Field::id    ? &entry.id
                           : last == Field::str   ? &entry.str
                                                  : nullptr;
      if (field == nullptr) return -1;
      const size_t limit = last == Field::context ? PO_CONTEXT_MAX : PO_FIELD_MAX;
      if (!po_append_quoted(start + first, length - first, *field, limit)) return -1;
      reader.pos = next;
      continue;
    }
    if (size_t q = quoted_after(line, "msgctxt")) {
      if (counts()) return 1;
      entry.context.clear();
      if (!po_append_quoted(start + q, length - q, entry.context, PO_CONTEXT_MAX)) return -1;
      entry.has_context = true;
      last = Field::context;
    } else if (size_t q2 = quoted_after(line, "msgid")) {
      // Only a finished msgstr makes a msgid start a new entry, so a msgid right after msgctxt
      // stays with its context. A second msgid before any msgstr replaces the first.
      if (entry.has_str) return 1;
      entry.id.clear();
      if (!po_append_quoted(start + q2, length - q2, entry.id, PO_FIELD_MAX)) return -1;
      entry.has_id = true;
      last = Field::id;
    } else if (size_t q3 = quoted_after(line, "msgstr")) {
      entry.str.clear();
      if (!po_append_quoted(start + q3, length - q3, entry.str, PO_FIELD_MAX)) return -1;
      entry.has_str = true;
      last = Field::str;
    } else {
      // Any other keyword is an error, plural forms included: "msgstr[0]" has no blank after
      // msgstr and ends up here.
      return -1;
    }
    reader.pos = next;
  }
  // The last entry needs no empty line after it.
  return counts() ? 1 : 0;
}
