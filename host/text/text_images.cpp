// SPDX-License-Identifier: MIT
// Parsing a catalogue into text entries and help pages, and laying out the two file images.
#include "host/text/text_images.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "host/text/cp437.h"
#include "host/text/po_reader.h"

namespace {

// ---- Help topic records ----

constexpr HelpTopicDefault DEFAULT_TOPIC{0, 0, 0, "null.pl8", "null.pl8", "null.voc"};

// Both ends of first..last are included, so a row can cover one topic or a run of them. Topics
// covered by no row keep the zeros of DEFAULT_TOPIC.
struct NumberRow { int16_t first, last, a, b, c; };
// The ranges do not overlap, so the order of the rows has no effect. {75, 81, ...} gives the same
// three numbers to seven topics.
constexpr NumberRow NUMBER_ROWS[] = {
    {60, 60, 32, 32, 570}, {61, 61, 16, 16, 602}, {62, 62, 32, 32, 570}, {63, 63, 16, 32, 446},
    {64, 64, 64, 64, 506}, {65, 65, 32, 96, 570}, {66, 66, 16, 131, 608}, {67, 67, 64, 32, 538},
    {68, 68, 32, 32, 570}, {69, 69, 32, 32, 470}, {70, 70, 32, 32, 570}, {71, 71, 16, 32, 446},
    {72, 72, 48, 16, 570}, {73, 73, 16, 16, 602}, {74, 74, 52, 32, 570}, {75, 81, 32, 32, 570},
    {82, 84, 32, 32, 538}, {85, 85, 64, 32, 538}, {86, 91, 32, 220, 570}, {146, 146, 0, 1, 0},
};

// The name is held as a pointer to a string literal, which lives as long as the program. put_name
// writes at most 15 bytes of it, so a longer name would be cut in the image.
struct NameRow { int16_t topic; const char* name; };
constexpr NameRow LEFT_PICTURES[] = {
    {93, "view1.pl8"}, {94, "city1.pl8"}, {103, "prov1.pl8"}, {104, "batt1.pl8"}, {111, "city2.pl8"},
    {112, "batt2.pl8"}, {144, "ahouse2.pl8"}, {145, "ahouse.pl8"}, {147, "ahouse.pl8"},
    {312, "aroad.pl8"}, {370, "awell.pl8"}, {385, "afounta.pl8"}, {400, "abaths.pl8"},
    {445, "awall.pl8"}, {460, "aprefec.pl8"}, {475, "abarrac.pl8"}, {505, "aodeum.pl8"},
    {520, "aarena.pl8"}, {535, "acolise.pl8"}, {550, "acircus.pl8"}, {565, "acmaxim.pl8"},
    {580, "agramma.pl8"}, {595, "arhetor.pl8"}, {610, "alibrar.pl8"}, {655, "amarket.pl8"},
    {805, "abtown.pl8"}, {836, "aproads.pl8"}, {865, "apwalls.pl8"}, {880, "afort.pl8"},
    {895, "acamp.pl8"}, {910, "awareho.pl8"}, {925, "ashipya.pl8"}, {940, "afarm.pl8"},
    {955, "amine.pl8"}, {985, "atpost.pl8"}, {1000, "aport.pl8"}, {1052, "ahouse.pl8"},
};
// No topic is in both this table and LEFT_PICTURES, so a topic listed here keeps "null.pl8" as its
// left picture.
constexpr NameRow RIGHT_PICTURES[] = {
    {235, "ashrine.pl8"}, {237, "vesta2.pl8"}, {238, "atemple.pl8"}, {242, "panth3.pl8"},
    {243, "holders.pl8"}, {250, "atemple.pl8"}, {265, "abasili.pl8"}, {280, "aforum.pl8"},
    {282, "augforu2.pl8"}, {283, "aforum.pl8"}, {295, "agarden.pl8"}, {297, "agarden.pl8"},
    {310, "aroad.pl8"}, {325, "aplaza.pl8"}, {327, "trajcol.pl8"}, {328, "aplaza.pl8"},
    {340, "aaquadu.pl8"}, {342, "aaquadu.pl8"}, {355, "areserv.pl8"}, {357, "areserv.pl8"},
    {387, "trevi2.pl8"}, {388, "afounta.pl8"}, {402, "carabat2.pl8"}, {403, "abaths.pl8"},
    {415, "atower.pl8"}, {447, "awall.pl8"}, {462, "aprefec.pl8"}, {490, "atheate.pl8"},
    {492, "mtheate2.pl8"}, {493, "atheate.pl8"}, {522, "coloss2.pl8"}, {523, "aarena.pl8"},
    {552, "acircus.pl8"}, {582, "arhetor.pl8"}, {640, "ahospit.pl8"}, {642, "ahospit.pl8"},
    {657, "amarket.pl8"}, {837, "aproads.pl8"}, {867, "apwalls.pl8"}, {882, "afort.pl8"},
    {1002, "aport.pl8"}, {1215, "punboat.pl8"}, {1226, "sulabust.pl8"}, {1240, "jcbustbw.pl8"},
    {1260, "aughood.pl8"}, {1263, "marcbust.pl8"}, {1269, "augpoint.pl8"}, {1274, "augcameo.pl8"},
    {1290, "tibcameo.pl8"}, {1300, "calibust.pl8"}, {1306, "claudbst.pl8"}, {1314, "nerobust.pl8"},
    {1325, "vespbust.pl8"}, {1329, "titustat.pl8"}, {1334, "domibust.pl8"}, {1345, "nervstat.pl8"},
    {1348, "tcolmdet.pl8"}, {1353, "hadrbust.pl8"}, {1360, "marcstat.pl8"}, {1365, "commbust.pl8"},
    {1370, "tetras.pl8"}, {1390, "gladbatt.pl8"}, {1800, "elephbat.pl8"}, {1850, "hannbust.pl8"},
    {1980, "wolfcol1.pl8"},
};
constexpr NameRow VOICES[] = {{61, "flyby.raw"}};

// Fills all topics with the default, then lays the tables over it; the fill has to come first or
// it would wipe them. Topic 61 ends as 16, 16, 602 with both pictures "null.pl8" and the voice
// "flyby.raw".
constexpr std::array<HelpTopicDefault, HELP_TOPICS> make_help_topic_defaults() {
  std::array<HelpTopicDefault, HELP_TOPICS> rows{};
  for (HelpTopicDefault& r : rows) r = DEFAULT_TOPIC;
  for (const NumberRow& n : NUMBER_ROWS) {
    for (int t = n.first; t <= n.last; ++t) {
      rows[t].a = n.a, rows[t].b = n.b, rows[t].c = n.c;
    }
  }
  for (const NameRow& n : LEFT_PICTURES) rows[n.topic].left = n.name;
  for (const NameRow& n : RIGHT_PICTURES) rows[n.topic].right = n.name;
  for (const NameRow& n : VOICES) rows[n.topic].voice = n.name;
  return rows;
}

constexpr std::array<HelpTopicDefault, HELP_TOPICS> help_topic_defaults = make_help_topic_defaults();

// ---- Catalogue keys ----

// Parses digits of the given base from s at i up to a limit; false when there are none,
// or the value grows beyond the limit.
bool parse_number(std::string_view s, size_t& i, int base, uint32_t limit, uint32_t& value) {
  const size_t start = i;
  value = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      break;
    }
    // The limit is tested after each digit, so value is at most 65535 before the multiplication
    // with the limits used here, and the product cannot wrap 32 bits. "1a" in base 16 goes 1, then
    // 1 * 16 + 10 = 26.
    value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
    if (value > limit) return false;
  }
  // On success i rests on the first character that is not a digit. The callers depend on that to
  // check the separator or the end of the key.
  return i > start;
}

// "0x<group in hex>/<index>": group 1..146, index 0..65535.
bool text_key(std::string_view key, uint16_t& group, uint16_t& index) {
  // substr from 0 is fine on a short or empty key: it gives a shorter view, which fails the
  // comparison.
  if (key.substr(0, 2) != "0x") return false;
  size_t i = 2;
  uint32_t g, n;
  // parse_number bounds the group from above only, so zero is refused here. "0x1a/12" gives group
  // 26, index 12, while "0x93/0" is 147 and fails.
  if (!parse_number(key, i, 16, 146, g) || g < 1) return false;
  if (i >= key.size() || key[i++] != '/') return false;
  // The whole key must be used up, so "0x1a/12b" is refused rather than read as index 12.
  if (!parse_number(key, i, 10, 65535, n) || i != key.size()) return false;
  // The outputs are written only once the whole key has passed, and the limits above make both
  // casts lossless.
  group = static_cast<uint16_t>(g);
  index = static_cast<uint16_t>(n);
  return true;
}

// "help/<page>/<paragraph>": page 1..1999, paragraph 0..2.
bool help_key(std::string_view key, int32_t& page, int32_t& paragraph) {
  if (key.substr(0, 5) != "help/") return false;
  size_t i = 5;
  uint32_t p, q;
  if (!parse_number(key, i, 10, HELP_TOPICS - 1, p) || p < 1) return false;
  if (i >= key.size() || key[i++] != '/') return false;
  // "help/12/1" selects the second paragraph of page 12. A 3 passes the limit of 2 and fails,
  // which keeps the result a valid index into HelpPage's arrays.
  if (!parse_number(key, i, 10, 2, q) || i != key.size()) return false;
  page = static_cast<int32_t>(p);
  paragraph = static_cast<int32_t>(q);
  return true;
}

std::string to_cp437(const std::string& utf8) {
  std::string s = utf8;
  s.push_back('\0');
  // The conversion works inside the copy, and the length it returns becomes the string's size. The
  // zero pushed above is left out of the size passed in.
  s.resize(convert_utf8_to_cp437(s.data(), utf8.size()));
  return s;
}

// Low byte first, over bytes that must already exist: 116008 is 0x0001C528 and is stored as 28 C5
// 01 00.
void put_u32(std::vector<uint8_t>& image, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) image[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

void put_i16(std::vector<uint8_t>& image, size_t at, int16_t v) {
  // Going through uint16_t keeps the bit pattern of a negative number, so -1 would be stored as FF
  // FF; 570 is stored as 3A 02.
  const uint16_t u = static_cast<uint16_t>(v);
  image[at] = static_cast<uint8_t>(u);
  image[at + 1] = static_cast<uint8_t>(u >> 8);
}

void put_name(std::vector<uint8_t>& image, size_t at, const char* name) {
  // Fifteen bytes at most leave the sixteenth as the terminator. This relies on the image having
  // been zero-filled before.
  const size_t n = std::min<size_t>(std::strlen(name), 15);
  std::memcpy(image.data() + at, name, n);  // the rest of the 16 bytes stays zero
}

void append_string(std::vector<uint8_t>& image, const std::string& s) {
  image.insert(image.end(), s.begin(), s.end());
  image.push_back(0);
}

constexpr uint32_t TEXT_OFFSET_LIMIT = 0xFFFFFF;  // the game reads 24 bits of each group offset
constexpr size_t HELP_IMAGE_LIMIT = 0x7FFFFFFF;   // reads address the images with 32-bit offsets

}  // namespace

const HelpTopicDefault& help_topic_default(int32_t topic) {
  // Topics outside the table get the plain default. Either way the reference is to static data, so
  // it stays valid after the call.
  if (topic < 0 || topic >= HELP_TOPICS) return DEFAULT_TOPIC;
  return help_topic_defaults[static_cast<size_t>(topic)];
}

// Two entries with the same key compare false in both directions, which is how the parser
// recognises duplicates after sorting.
bool gametext_compare_entries(const TextEntry& a, const TextEntry& b) {
  return a.group != b.group ? a.group < b.group : a.index < b.index;
}

// Reads entries until the reader stops, files each under the key in its context, then sorts and
// removes duplicates. Whatever out held before is lost, even when the parse fails.
bool gametext_parse_catalogue(const char* tag, const char* text, size_t size, ParsedCatalogue& out) {
  out.entries.clear();
  out.entries.reserve(TEXT_ENTRIES_FIRST_CAPACITY);
  // All the slots exist before reading starts, so a page number accepted by help_key can index
  // them directly.
  out.pages.assign(HELP_TOPICS, HelpPage{});
  PoReader reader{text, text != nullptr ? size : 0, 0, 0};
  PoEntry e;
  int result;
  while ((result = po_read_entry(reader, e)) == 1) {
    // Without a msgctxt there is no key to file the text under; the usual gettext header entry is
    // dropped here.
    if (!e.has_context) continue;
    // The condition is (fuzzy or empty) as a whole: an unfinished translation falls back to the
    // msgid, so the string still shows its source text.
    const std::string& used = e.fuzzy || e.str.empty() ? e.id : e.str;
    uint16_t group, index;
    int32_t page, paragraph;
    if (text_key(e.context, group, index)) {
      out.entries.push_back(TextEntry{group, index, to_cp437(used)});
    } else if (help_key(e.context, page, paragraph)) {
      HelpPage& slot = out.pages[static_cast<size_t>(page)];
      // A lone "@" is too short to be a redirect and is kept as paragraph text. "@150" under a key
      // of page 12 makes page 12 show page 150, whichever paragraph the key names.
      if (used.size() > 1 && used[0] == '@') {
        size_t i = 1;
        uint32_t target;
        // A redirect names a page 1..1999; any other '@' text is ignored.
        if (parse_number(used, i, 10, HELP_TOPICS - 1, target) && i == used.size() && target >= 1) {
          slot.redirect = static_cast<int16_t>(target);
        }
      } else {
        slot.paragraphs[paragraph] = to_cp437(used);
        // Set even when the text is empty, so an empty paragraph differs from one that was not
        // given.
        slot.present[paragraph] = true;
      }
    }
  }
  if (result < 0) {
    std::fprintf(stderr, "pellax2: bundled text for '%s' is malformed near byte %lu\n", tag,
                 static_cast<unsigned long>(reader.error_pos));
    // Entries read before the error are dropped too. The empty pages vector is a state
    // gametext_build_helpfile copes with.
    out.entries.clear();
    out.pages.clear();
    return false;
  }
  // A key given twice keeps its last text, as help paragraphs do; two strings under one key
  // would shift every later string of the group by one.
  std::stable_sort(out.entries.begin(), out.entries.end(), gametext_compare_entries);
  // entries[0..kept) is the finished part, in order and without duplicates.
  size_t kept = 0;
  for (size_t i = 0; i < out.entries.size(); ++i) {
    // In sorted order, "not less" means equal. The stable sort left duplicates in file order, so
    // overwriting keeps the later one: A1, A2, B becomes A2, B with kept at 2.
    if (kept > 0 && !gametext_compare_entries(out.entries[kept - 1], out.entries[i])) {
      out.entries[kept - 1] = std::move(out.entries[i]);
    } else {
      // The test avoids moving an entry onto itself, which could lose its text.
      if (kept != i) out.entries[kept] = std::move(out.entries[i]);
      ++kept;
    }
  }
  out.entries.resize(kept);
  return true;
}

// Walks the groups and the entries together, with next moving forward only, so entries must be
// sorted and free of duplicates. The header is reserved first and its offsets are filled in last,
// once the positions are known.
bool gametext_build_textfile(const ParsedCatalogue& parsed, std::vector<uint8_t>& image) {
  image.assign(TEXTFILE_HEADER_BYTES, 0);
  std::memcpy(image.data(), "Textfile", 8);
  uint32_t offsets[TEXT_GROUPS] = {};
  auto next = parsed.entries.begin();
  for (int32_t g = 1; g < TEXT_GROUPS; ++g) {
    while (next != parsed.entries.end() && next->group < g) ++next;
    if (g == 117 || g == 118 || g == 120) {
      // Groups 117 and 118 take the offset of 116, and 120 that of 119. Strings keyed to the three
      // groups themselves are skipped when next catches up.
      offsets[g] = offsets[g == 120 ? 119 : 116];  // these groups share the data before them
      continue;
    }
    // Tested where an offset is about to be taken; the strings of the last group may run beyond
    // the limit.
    if (image.size() > TEXT_OFFSET_LIMIT) return false;
    offsets[g] = static_cast<uint32_t>(image.size());
    const size_t group_start = image.size();
    // 32 bits wide, so that stepping past index 65535 gives 65536 and does not wrap to 0.
    uint32_t index = 0;
    for (; next != parsed.entries.end() && next->group == g; ++next) {
      // A missing index still takes its place, as an empty string, so later ones keep theirs.
      for (; index < next->index; ++index) image.push_back(0);
      // With indexes 0 and 3, the group becomes text 0, two lone zero bytes, then text 3.
      append_string(image, next->text);
      ++index;
    }
    // Without this byte the empty group's offset would point at the first string of the next
    // group.
    if (image.size() == group_start) image.push_back(0);  // a group with no strings
  }
  for (int32_t g = 0; g < TEXT_GROUPS; ++g) put_u32(image, 8 + 4 * static_cast<size_t>(g), offsets[g]);
  return true;
}

// The page strings go in first and the topic records second, because a redirect can lead to a
// later page whose offset must already be known.
bool gametext_build_helpfile(const ParsedCatalogue& parsed, std::vector<uint8_t>& image) {
  image.assign(HELPFILE_HEADER_BYTES, 0);
  std::memcpy(image.data(), "Helpfile", 8);
  std::vector<uint32_t> page_offsets(HELP_TOPICS, 0);
  // After a failed parse pages is empty; the count is then 0 and all the topics get offset 0.
  const size_t pages = std::min<size_t>(parsed.pages.size(), HELP_TOPICS);
  for (size_t p = 1; p < pages; ++p) {
    const HelpPage& page = parsed.pages[p];
    if (page.redirect != 0 || !page.present[0]) continue;
    if (image.size() > HELP_IMAGE_LIMIT) return false;
    page_offsets[p] = static_cast<uint32_t>(image.size());
    // Stops at the first gap: a page with a title and a third paragraph but no body stores the
    // title alone.
    for (int k = 0; k < 3 && page.present[k]; ++k) append_string(image, page.paragraphs[k]);
  }
  if (image.size() > HELP_IMAGE_LIMIT) return false;
  for (int32_t t = 0; t < HELP_TOPICS; ++t) {
    // The 58 bytes are a 4-byte offset, three 2-byte numbers at 4, 6 and 8, and three 16-byte
    // names at 10, 26 and 42.
    const size_t at = 8 + static_cast<size_t>(t) * HELP_RECORD_BYTES;
    if (t == 0) {  // never read by the game: offset and numbers stay zero
      put_name(image, at + 10, DEFAULT_TOPIC.left);
      put_name(image, at + 26, DEFAULT_TOPIC.right);
      put_name(image, at + 42, DEFAULT_TOPIC.voice);
      continue;
    }
    int32_t p = t;
    int32_t followed = 0;
    uint32_t offset = 0;
    // Follows redirects to a page with its own text: with 5 to 7 and 7 to 9, record 5 gets the
    // offset of page 9.
    for (;;) {
      if (static_cast<size_t>(p) >= pages) break;
      const HelpPage& page = parsed.pages[static_cast<size_t>(p)];
      if (page.redirect == 0) {
        offset = page_offsets[static_cast<size_t>(p)];  // 0 when the page has no title
        break;
      }
      // Fifteen redirects in a row still resolve; a sixteenth, or a loop of pages, ends here with
      // offset 0.
      if (followed == HELP_REDIRECTS_FOLLOWED) break;
      ++followed;
      p = page.redirect;
      // The parser stores only 1..1999, but a HelpPage filled in by other means could hold a
      // negative number, which the cast above would turn into a huge index.
      if (p < 1 || p >= HELP_TOPICS) break;
    }
    // Taken for t and not for p: a redirected topic borrows the text of another page but keeps its
    // own numbers, pictures and voice.
    const HelpTopicDefault& d = help_topic_default(t);
    put_u32(image, at, offset);
    put_i16(image, at + 4, d.a);
    put_i16(image, at + 6, d.b);
    put_i16(image, at + 8, d.c);
    put_name(image, at + 10, d.left);
    put_name(image, at + 26, d.right);
    put_name(image, at + 42, d.voice);
  }
  return true;
}
