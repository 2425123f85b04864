// SPDX-License-Identifier: MIT
// Lint of the compiled-in catalogues lang/en.po, de.po and fr.po: the header, every game-text key
// the game reads, dense numbering, only characters the game fonts can draw, help pages and links,
// and the size of the text image the game loads.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---- catalogue reader -------------------------------------------------------------------------
// Reads entries with the same rules the game's own reader follows, so that a catalogue that passes
// here also parses there: msgctxt / msgid / msgstr with continuation lines, the escapes \" \\ \n \r
// \t only, and "#," comments carrying the fuzzy flag.

struct PoEntry {
  bool has_context = false;
  std::string context;
  std::string id;
  std::string str;
  bool fuzzy = false;
  int line = 0;
};

bool unquote(const std::string& text, size_t at, std::string& out, std::string& error) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at >= text.size() || text[at] != '"') return error = "expected a quoted string", false;
  for (++at; at < text.size(); ++at) {
    char c = text[at];
    if (c == '"') {
      for (++at; at < text.size(); ++at)
        if (text[at] != ' ' && text[at] != '\t') return error = "text after the closing quote", false;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++at >= text.size()) break;
    switch (text[at]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      default: return error = "unknown escape", false;
    }
  }
  return error = "missing closing quote", false;
}

bool read_po(const std::string& path, std::vector<PoEntry>& entries, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return error = "cannot open " + path, false;
  std::string line;
  PoEntry cur;
  std::string* field = nullptr;
  bool seen_str = false, started = false;
  int number = 0;
  auto flush = [&] {
    if (started) entries.push_back(cur);
    cur = PoEntry{};
    field = nullptr;
    seen_str = started = false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto fail = [&](const std::string& why) {
      error = path + ":" + std::to_string(number) + ": " + why;
      return false;
    };
    if (line.empty()) {
      flush();
      continue;
    }
    if (line[0] == '#') {
      bool fuzzy = line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string::npos;
      flush();
      cur.fuzzy = fuzzy;
      continue;
    }
    std::string value;
    if (line.rfind("msgctxt ", 0) == 0) {
      bool fuzzy = cur.fuzzy;
      flush();
      cur.fuzzy = fuzzy;
      cur.line = number;
      cur.has_context = true;
      if (!unquote(line, 8, cur.context, error)) return fail(error);
      field = &cur.context;
    } else if (line.rfind("msgid ", 0) == 0) {
      if (seen_str) flush();
      if (cur.line == 0) cur.line = number;
      if (!unquote(line, 6, cur.id, error)) return fail(error);
      field = &cur.id;
      started = true;
    } else if (line.rfind("msgstr ", 0) == 0) {
      if (!unquote(line, 7, cur.str, error)) return fail(error);
      field = &cur.str;
      seen_str = started = true;
    } else if (line.find_first_not_of(" \t") != std::string::npos &&
               line[line.find_first_not_of(" \t")] == '"') {
      if (field == nullptr) return fail("continuation before any field");
      if (!unquote(line, 0, value, error)) return fail(error);
      *field += value;
    } else {
      return fail("unexpected line");
    }
  }
  flush();
  return true;
}

// ---- characters -------------------------------------------------------------------------------

// Unicode code points of CP437 bytes 0x80..0xFF.
constexpr char32_t CP437_HIGH[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, 0x20A7, 0x192,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0x2310, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x3B1, 0xDF, 0x393, 0x3C0, 0x3A3, 0x3C3, 0xB5, 0x3C4, 0x3A6, 0x398, 0x3A9, 0x3B4, 0x221E, 0x3C6,
    0x3B5, 0x2229, 0x2261, 0xB1, 0x2265, 0x2264, 0x2320, 0x2321, 0xF7, 0x2248, 0xB0, 0x2219, 0xB7,
    0x221A, 0x207F, 0xB2, 0x25A0, 0xA0};

// Converts UTF-8 to CP437 as the game's builder does, except that a character CP437 lacks or a
// broken sequence is reported instead of becoming '?'. A line feed becomes '$'.
bool to_cp437(const std::string& utf8, std::string& out, std::string& bad) {
  out.clear();
  for (size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += lead == '\n' ? '$' : char(lead);
      ++i;
      continue;
    }
    size_t len = (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > utf8.size()) return bad = utf8.substr(i, 1), false;
    char32_t c = lead & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
      unsigned char b = static_cast<unsigned char>(utf8[i + k]);
      if ((b & 0xC0) != 0x80) return bad = utf8.substr(i, len), false;
      c = (c << 6) | (b & 0x3F);
    }
    int found = -1;
    for (int k = 0; k < 128; ++k)
      if (CP437_HIGH[k] == c) found = 0x80 + k;
    if (found < 0) return bad = utf8.substr(i, len), false;
    out += char(found);
    i += len;
  }
  return true;
}

// The font's glyph for each CP437 code (0 = none), as the text drawing maps them.
std::vector<uint8_t> make_glyph_map() {
  std::vector<uint8_t> map(256, 0);
  for (int c = 'a'; c <= 'z'; ++c) map[size_t(c)] = uint8_t(c - 'a' + 1);
  for (int c = 'A'; c <= 'Z'; ++c) map[size_t(c)] = uint8_t(c - 'A' + 27);
  for (int c = '1'; c <= '9'; ++c) map[size_t(c)] = uint8_t(c - '1' + 53);
  map['0'] = 62;
  const std::pair<char, uint8_t> marks[] = {{'!', 63}, {'"', 64}, {'%', 65}, {'*', 66}, {'(', 67},
                                            {')', 68}, {'-', 69}, {'+', 70}, {'=', 71}, {':', 72},
                                            {';', 73}, {'\'', 74}, {'?', 75}, {'/', 77}, {',', 78},
                                            {'.', 79}, {'\\', 99}};
  for (auto [c, g] : marks) map[size_t(uint8_t(c))] = g;
  const uint8_t high[] = {103, 99, 88, 86, 83, 85, 1,  103, 90, 87, 89, 91, 94, 93,
                          27,  27, 31, 105, 105, 98, 95, 97, 102, 101, 25, 41, 47};
  for (int k = 0; k < 27; ++k) map[size_t(128 + k)] = high[k];
  const uint8_t accents[] = {84, 92, 96, 100, 104, 104, 1, 15};
  for (int k = 0; k < 8; ++k) map[size_t(160 + k)] = accents[k];
  map[225] = 106;
  return map;
}

const std::vector<uint8_t>& glyph_map() {
  static const std::vector<uint8_t> map = make_glyph_map();
  return map;
}

// First character the fonts cannot draw, or -1. Blanks are drawn as spaces; help texts may also
// hold '$' line breaks and '#' link marks.
int undrawable(const std::string& cp437, bool help) {
  for (unsigned char c : cp437) {
    if (c == ' ' || glyph_map()[c] != 0) continue;
    if (help && (c == '$' || c == '#')) continue;
    return c;
  }
  return -1;
}

// ---- one parsed catalogue ---------------------------------------------------------------------

struct HelpPage {
  int redirect = 0;
  std::string paragraph[3];
  bool present[3] = {false, false, false};
};

struct Catalogue {
  std::string tag;
  std::vector<PoEntry> entries;
  std::string header;
  std::map<int, std::map<int, std::string>> text;  // group -> index -> CP437 text
  std::vector<HelpPage> help = std::vector<HelpPage>(2000);
  std::vector<std::string> problems;
};

bool parse_key(const std::string& s, const char* prefix, int& a, int& b, bool hex) {
  size_t n = std::char_traits<char>::length(prefix);
  if (s.compare(0, n, prefix) != 0) return false;
  size_t slash = s.find('/', n);
  if (slash == std::string::npos || slash == n || slash + 1 >= s.size()) return false;
  const std::string first = s.substr(n, slash - n), second = s.substr(slash + 1);
  if (first.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos ||
      second.find_first_not_of("0123456789") != std::string::npos || first.size() > 4 || second.size() > 5)
    return false;
  a = std::stoi(first, nullptr, hex ? 16 : 10);
  b = std::stoi(second);
  return true;
}

const Catalogue& load(const std::string& tag) {
  static std::map<std::string, Catalogue> cache;
  auto it = cache.find(tag);
  if (it != cache.end()) return it->second;
  Catalogue& c = cache[tag];
  c.tag = tag;
  std::string error;
  if (!read_po(std::string(PELLAX_SOURCE_DIR) + "/lang/" + tag + ".po", c.entries, error)) {
    c.problems.push_back(error);
    return c;
  }
  for (size_t k = 0; k < c.entries.size(); ++k) {
    const PoEntry& e = c.entries[k];
    if (k == 0 && !e.has_context && e.id.empty()) {
      c.header = e.str;
      continue;
    }
    const std::string& used = (e.str.empty() || e.fuzzy) ? e.id : e.str;
    std::string where = tag + ".po line " + std::to_string(e.line) + " (" + e.context + ")";
    if (e.fuzzy) c.problems.push_back(where + ": fuzzy entry");
    if (tag != "en" && e.str.empty()) c.problems.push_back(where + ": not translated");
    std::string cp, bad;
    if (!to_cp437(used, cp, bad)) {
      c.problems.push_back(where + ": character outside CP437: " + bad);
      continue;
    }
    int group = 0, index = 0, page = 0, part = 0;
    if (e.has_context && parse_key(e.context, "0x", group, index, true)) {
      if (group < 1 || group > 146 || group == 117 || group == 118 || group == 120) {
        c.problems.push_back(where + ": group the game does not read");
        continue;
      }
      if (!c.text[group].emplace(index, cp).second) c.problems.push_back(where + ": duplicate key");
    } else if (e.has_context && parse_key(e.context, "help/", page, part, false)) {
      if (page < 1 || page > 1999 || part > 2) {
        c.problems.push_back(where + ": help key out of range");
        continue;
      }
      HelpPage& p = c.help[size_t(page)];
      if (cp.size() > 1 && cp[0] == '@') {
        int target = std::atoi(cp.c_str() + 1);
        if (target < 1 || target > 1999 || cp.find_first_not_of("0123456789", 1) != std::string::npos)
          c.problems.push_back(where + ": bad redirect " + cp);
        p.redirect = target;
      } else {
        p.paragraph[part] = cp;
        p.present[part] = true;
      }
    } else {
      c.problems.push_back(where + ": entry without a game-text or help key");
    }
  }
  return c;
}

std::string header_value(const std::string& header, const std::string& name) {
  std::istringstream lines(header);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind(name + ":", 0) == 0) {
      size_t at = line.find_first_not_of(' ', name.size() + 1);
      return at == std::string::npos ? "" : line.substr(at);
    }
  return "";
}

// Follows redirects as the help builder does: the page that supplies the text, or 0.
int resolve_page(const Catalogue& c, int page) {
  for (int hops = 0; hops <= 15; ++hops) {
    if (page < 1 || page > 1999) return 0;
    const HelpPage& p = c.help[size_t(page)];
    if (p.redirect == 0) return p.present[0] && !p.paragraph[0].empty() ? page : 0;
    if (hops == 15) return 0;
    page = p.redirect;
  }
  return 0;
}

struct Link {
  int topic;
  std::string text;
};

// Splits a help body into its links the way the viewer reads them: '#', the topic in decimal,
// the link text, a closing '#'. Returns false on an unclosed link or a '#' without a topic.
bool help_links(const std::string& body, std::vector<Link>& links) {
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '#') continue;
    size_t digits = body.find_first_not_of("0123456789", i + 1);
    if (digits == std::string::npos || digits == i + 1 || digits - i - 1 > 4) return false;
    size_t close = body.find('#', digits);
    if (close == std::string::npos) return false;
    links.push_back({std::stoi(body.substr(i + 1, digits - i - 1)), body.substr(digits, close - digits)});
    i = close;
  }
  return true;
}

const char* const LANGS[] = {"en", "de", "fr"};

class Catalogues : public testing::TestWithParam<const char*> {};

TEST_P(Catalogues, ParseCleanlyWithTheirHeader) {
  const Catalogue& c = load(GetParam());
  for (const std::string& p : c.problems) ADD_FAILURE() << p;
  ASSERT_FALSE(c.entries.empty());
  const std::map<std::string, std::pair<std::string, std::string>> expected = {
      {"en", {"English", "File"}}, {"de", {"Deutsch", "Datei"}}, {"fr", {"Français", "Fichier"}}};
  const auto& [name, detect] = expected.at(GetParam());
  EXPECT_EQ(header_value(c.header, "X-Q7-Name"), name);
  EXPECT_EQ(header_value(c.header, "X-Q7-Detect"), detect);
  // The launcher and the language detection compare the detect string with key 0x1/0.
  std::string cp, bad;
  ASSERT_TRUE(to_cp437(detect, cp, bad));
  ASSERT_TRUE(c.text.count(1) && c.text.at(1).count(0));
  EXPECT_EQ(c.text.at(1).at(0), cp);
}

// Groups whose strings the game counts from the group's start: each must run from index 0
// without gaps, and be at least as long as the highest index the game reads.
TEST_P(Catalogues, GameTextKeysAreDenseAndComplete) {
  const Catalogue& c = load(GetParam());
  const Catalogue& en = load("en");
  size_t total = 0;
  for (const auto& [group, strings] : c.text) {
    int expect = 0;
    for (const auto& [index, s] : strings) {
      EXPECT_EQ(index, expect) << "gap in group 0x" << std::hex << group;
      expect = index + 1;
    }
    total += strings.size();
  }
  EXPECT_EQ(total, 1315u);
  // Highest index read by the game in the groups whose length the drawing code fixes.
  const std::pair<int, int> needed[] = {
      {0x1, 4},   {0x2, 5},   {0x3, 3},   {0x4, 5},   {0x5, 9},   {0x6, 48},  {0x7, 47},  {0x8, 10},
      {0x9, 3},   {0xa, 14},  {0xb, 5},   {0xc, 5},   {0xd, 4},   {0xe, 4},   {0xf, 2},   {0x10, 17},
      {0x11, 4},  {0x12, 4},  {0x13, 4},  {0x14, 3},  {0x15, 3},  {0x16, 3},  {0x17, 6},  {0x19, 11},
      {0x1a, 1},  {0x1b, 0},  {0x1d, 11}, {0x1e, 16}, {0x1f, 5},  {0x20, 24}, {0x21, 8},  {0x22, 3},
      {0x23, 38}, {0x24, 6},  {0x25, 21}, {0x26, 40}, {0x27, 1},  {0x28, 0},  {0x29, 0},  {0x2a, 3},
      {0x2b, 18}, {0x2c, 4},  {0x2d, 31}, {0x2e, 1},  {0x2f, 9},  {0x30, 9},  {0x31, 8},  {0x32, 27},
      {0x33, 22}, {0x34, 0},  {0x35, 32}, {0x36, 2},  {0x37, 6},  {0x39, 9},  {0x3a, 2},  {0x3c, 135},
      {0x3d, 92}, {0x3e, 15}, {0x3f, 12}, {0x40, 30}, {0x43, 6},  {0x44, 28}, {0x45, 30}, {0x46, 6},
      {0x47, 27}, {0x48, 6},  {0x49, 8},  {0x4a, 2},  {0x4b, 3},  {0x4c, 1},  {0x4d, 24}, {0x4e, 3},
      {0x4f, 1},  {0x74, 18}, {0x77, 1}};
  for (auto [group, last] : needed) {
    auto it = c.text.find(group);
    ASSERT_NE(it, c.text.end()) << "group 0x" << std::hex << group << " missing";
    EXPECT_GE(int(it->second.size()), last + 1) << "group 0x" << std::hex << group << " too short";
  }
  // Every message kind that can be posted has a title and a body.
  for (int kind = 80; kind <= 146; ++kind) {
    if (kind == 117 || kind == 118 || kind == 120) continue;
    auto it = c.text.find(kind);
    ASSERT_NE(it, c.text.end()) << "message kind " << kind;
    EXPECT_GE(it->second.size(), 2u) << "message kind " << kind;
  }
  // All languages carry exactly the English keys.
  for (const auto& [group, strings] : en.text) {
    auto it = c.text.find(group);
    ASSERT_NE(it, c.text.end()) << "group 0x" << std::hex << group;
    EXPECT_EQ(it->second.size(), strings.size()) << "group 0x" << std::hex << group;
  }
  EXPECT_EQ(c.text.size(), en.text.size());
}

TEST_P(Catalogues, OnlyCharactersTheFontsCanDraw) {
  const Catalogue& c = load(GetParam());
  for (const auto& [group, strings] : c.text)
    for (const auto& [index, s] : strings) {
      int bad = undrawable(s, false);
      EXPECT_EQ(bad, -1) << "0x" << std::hex << group << "/" << std::dec << index << ": code " << bad;
      EXPECT_FALSE(s.empty()) << "0x" << std::hex << group << "/" << std::dec << index;
    }
  for (int page = 1; page <= 1999; ++page)
    for (int part = 0; part < 3; ++part) {
      int bad = undrawable(c.help[size_t(page)].paragraph[part], true);
      EXPECT_EQ(bad, -1) << "help " << page << "/" << part << ": code " << bad;
    }
}

TEST_P(Catalogues, TextImageFitsWhatTheGameLoads) {
  const Catalogue& c = load(GetParam());
  // "Textfile", 147 group offsets, then each group's strings with their NULs (an empty group is a
  // single NUL); the game loads 40,000 bytes of it.
  size_t size = 8 + 147 * 4;
  for (int group = 1; group <= 146; ++group) {
    if (group == 117 || group == 118 || group == 120) continue;
    auto it = c.text.find(group);
    if (it == c.text.end() || it->second.empty()) {
      size += 1;
      continue;
    }
    for (const auto& [index, s] : it->second) size += s.size() + 1;
  }
  EXPECT_LE(size, 40000u);
}

TEST_P(Catalogues, EveryHelpPageHasTextOrARedirect) {
  const Catalogue& c = load(GetParam());
  for (int page = 1; page <= 1999; ++page) {
    const HelpPage& p = c.help[size_t(page)];
    EXPECT_NE(resolve_page(c, page), 0) << "help " << page << " leads to no text";
    if (p.redirect != 0) continue;
    EXPECT_TRUE(p.present[0] && p.present[1]) << "help " << page << " needs a title and a body";
    // The viewer reads at most 2,000 bytes of a page: title, NUL, body, NUL (and a third part).
    size_t size = 0;
    for (int part = 0; part < 3; ++part)
      if (p.present[part]) size += p.paragraph[part].size() + 1;
    EXPECT_LT(size, 2000u) << "help " << page;
  }
}

TEST_P(Catalogues, HelpLinksAreFewAndLeadToPages) {
  const Catalogue& c = load(GetParam());
  for (int page = 1; page <= 1999; ++page) {
    const HelpPage& p = c.help[size_t(page)];
    if (p.redirect != 0) continue;
    std::vector<Link> links;
    ASSERT_TRUE(help_links(p.paragraph[1], links)) << "help " << page << ": broken link mark";
    EXPECT_LE(links.size(), 18u) << "help " << page;
    for (const Link& l : links) {
      EXPECT_TRUE(l.topic >= 1 && l.topic <= 1999) << "help " << page << " links to " << l.topic;
      EXPECT_NE(resolve_page(c, l.topic), 0) << "help " << page << " links to " << l.topic;
      EXPECT_FALSE(l.text.empty()) << "help " << page;
      EXPECT_FALSE(l.text[0] >= '0' && l.text[0] <= '9') << "help " << page << ": text after the topic";
    }
    // The layout never breaks inside a word; keep every word well inside the narrowest line.
    std::istringstream words(p.paragraph[1]);
    std::string word;
    while (std::getline(words, word, ' '))
      for (size_t at = 0, next; at <= word.size(); at = next + 1) {
        next = word.find('$', at);
        if (next == std::string::npos) next = word.size();
        EXPECT_LE(next - at, 40u) << "help " << page << ": long word " << word.substr(at, next - at);
      }
    EXPECT_EQ(p.paragraph[0].find('#'), std::string::npos) << "help " << page << ": link in a title";
  }
}

// Our own texts keep to the game's vocabulary. The history names the first dictator only by his
// given names or his office: its page is titled so and the contents page links to it so, and no
// word of any text, source or translation, begins with the stem of his family name in any
// spelling (accents folded, an umlaut read as its two letters).
TEST_P(Catalogues, HistoryNamesTheDictatorByHisGivenNames) {
  const Catalogue& c = load(GetParam());
  EXPECT_EQ(c.help[1240].paragraph[0], "Gaius Julius");
  std::vector<Link> links;
  ASSERT_TRUE(help_links(c.help[3].paragraph[1], links));
  int named = 0;
  for (const Link& l : links) {
    if (l.topic != 1240) continue;
    ++named;
    EXPECT_EQ(l.text, "Gaius Julius");
  }
  EXPECT_EQ(named, 1);

  auto fold = [](const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
      const unsigned char b = static_cast<unsigned char>(utf8[i]);
      if (b == 0xC3 && i + 1 < utf8.size()) {
        const unsigned char n = static_cast<unsigned char>(utf8[++i]) | 0x20;  // upper to lower case
        if (n == 0xA4) out += "ae";
        else if (n >= 0xA8 && n <= 0xAB) out += 'e';
        else if (n >= 0xA0 && n <= 0xA5) out += 'a';
        else out += '?';
        continue;
      }
      out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
    }
    return out;
  };
  for (const PoEntry& e : c.entries)
    for (const std::string* text : {&e.id, &e.str}) {
      const std::string t = fold(*text);
      for (size_t at = 0; at < t.size(); ++at) {
        if (at > 0 && t[at - 1] >= 'a' && t[at - 1] <= 'z') continue;  // only where a word begins
        EXPECT_FALSE(t.compare(at, 4, "caes") == 0 || t.compare(at, 4, "cesa") == 0)
            << GetParam() << ".po line " << e.line << ": " << t.substr(at, 12);
      }
    }
}

// Pages that the game opens by number: they must lead to text, and those shown where links cannot
// be followed (tutorial pages, province descriptions) must hold none.
TEST_P(Catalogues, PagesTheGameOpensHaveContent) {
  const Catalogue& c = load(GetParam());
  std::vector<int> opened = {1, 2, 3, 4, 11, 51, 92};
  for (int t : {100, 115, 130, 145, 235, 250, 265, 280, 295, 310, 325, 340, 355, 370, 385, 400, 415,
                430, 445, 460, 475, 490, 505, 520, 535, 550, 565, 580, 595, 610, 625, 640, 655, 670,
                685, 700, 715, 730, 745, 760, 775, 790, 805, 820, 835, 850, 865, 880, 895, 910, 925,
                940, 955, 970, 985, 1000})
    for (int k = 0; k < 3; ++k) opened.push_back(t + k);
  for (int t = 1020; t <= 1116; t += 4) opened.push_back(t);
  for (int page : opened) {
    EXPECT_NE(resolve_page(c, page), 0) << "help " << page;
    if (page > 3) {
      EXPECT_GT(resolve_page(c, page), 3) << "help " << page << " falls back to a contents page";
    }
  }
  for (int t : {1, 2, 3, 4, 11, 51, 92, 100, 145, 280, 625, 655, 670, 1000})
    EXPECT_EQ(c.help[size_t(t)].redirect, 0) << "help " << t;
  std::vector<int> unlinked;
  for (int page = 60; page <= 91; ++page) unlinked.push_back(page);
  for (int page = 1149; page <= 1192; ++page) unlinked.push_back(page);
  for (int page : unlinked) {
    const HelpPage& p = c.help[size_t(page)];
    EXPECT_EQ(p.redirect, 0) << "help " << page;
    EXPECT_FALSE(p.paragraph[0].empty()) << "help " << page;
    EXPECT_EQ(p.paragraph[1].find('#'), std::string::npos) << "help " << page;
  }
}

// ---- widths, measured with the fonts of the synthetic game data ------------------------------

// Glyph widths of main_font and big_font, read from the sheets the data generator writes; empty
// when the generator could not make them (no console fonts on the machine).
struct FontWidths {
  std::vector<int> main, big;
};

std::vector<int> read_font_widths(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int> widths;
  for (int g = 0; g < 106 && 8 + 16 * size_t(g) + 2 <= bytes.size(); ++g)
    widths.push_back(uint8_t(bytes[8 + 16 * size_t(g)]) | uint8_t(bytes[9 + 16 * size_t(g)]) << 8);
  return widths.size() == 106 ? widths : std::vector<int>{};
}

const FontWidths& font_widths() {
  static const FontWidths fonts = [] {
    FontWidths f;
    std::string pattern = (std::filesystem::temp_directory_path() / "words-fonts-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return f;
    const std::filesystem::path dir = pattern;
    std::string cmd = std::string("\"") + PELLAX_BUILD_DIR + "/tools/mkdata\" \"" + dir.string() + "\" >/dev/null 2>&1";
    if (std::system(cmd.c_str()) == 0) {
      f.main = read_font_widths(dir / "font_q7.pl8");
      f.big = read_font_widths(dir / "font3q7.pl8");
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return f;
  }();
  return fonts;
}

// The width the game measures for one character: 4 for a blank, glyph width + 1, 0 without glyph.
int char_width(unsigned char c, const std::vector<int>& font) {
  if (c == ' ') return 4;
  int g = glyph_map()[c];
  return g == 0 ? 0 : font[size_t(g - 1)] + 1;
}

int string_width(const std::string& s, const std::vector<int>& font) {
  int w = 0;
  for (unsigned char c : s) w += char_width(c, font);
  return w;
}

// Lines that word wrapping needs for s in a line width, as the wrapped drawing breaks them: a word
// (with the blanks before it) fits only while the line stays below its width. -1 when a single word
// is wider than the whole line.
int wrapped_lines(const std::string& s, int width, const std::vector<int>& font) {
  size_t pos = 0;
  int lines = 0;
  while (pos < s.size()) {
    int w = 0;
    bool any = false;
    while (pos < s.size()) {
      size_t at = pos;
      int ww = 0;
      while (at < s.size() && (s[at] == ' ' || s[at] == '$')) ww += s[at++] == ' ' ? 4 : 0;
      while (at < s.size() && s[at] != ' ' && s[at] != '$') ww += char_width(uint8_t(s[at++]), font);
      if (w + ww >= width) {
        if (!any) return -1;
        break;
      }
      w += ww;
      pos = at;
      any = true;
    }
    ++lines;
  }
  return lines;
}

// A run of keys and the room the screen gives them.
struct Slot {
  int group, first, last;
  bool big;
  int width;      // pixels
  int lines;      // 0: a single line; else the wrapped lines available at that width
};

constexpr Slot SLOTS[] = {
    {0x1, 1, 4, false, 128, 0},    {0x2, 1, 5, false, 128, 0},   {0x3, 1, 3, false, 128, 0},
    {0x6, 0, 48, false, 220, 0},   {0x6, 1, 44, true, 352, 0},
    {0x4, 1, 5, false, 128, 0},    {0x9, 2, 2, true, 190, 0},    {0x9, 3, 3, false, 326, 0},
    {0xa, 1, 10, false, 160, 0},   {0xa, 13, 14, false, 160, 0}, {0xa, 11, 12, false, 144, 4},
    {0xc, 0, 0, false, 164, 0},    {0xc, 1, 5, false, 208, 0},   {0x19, 0, 11, false, 150, 0},
    {0x1a, 0, 1, false, 60, 0},    {0x1d, 0, 11, false, 140, 0}, {0x1e, 12, 16, false, 160, 0},
    {0x20, 1, 4, false, 100, 0},   {0x20, 5, 5, false, 150, 0},  {0x20, 7, 24, false, 600, 3},
    {0x21, 1, 4, false, 150, 0},   {0x23, 14, 16, false, 100, 0}, {0x25, 12, 19, false, 205, 0},
    {0x26, 28, 36, false, 216, 0}, {0x26, 37, 38, false, 148, 0}, {0x28, 0, 0, true, 368, 0},
    {0x29, 0, 0, true, 368, 0},    {0x2a, 0, 3, false, 340, 0},  {0x2b, 0, 0, true, 440, 0},
    {0x2b, 2, 6, false, 424, 0},   {0x2b, 7, 7, false, 210, 0},  {0x2b, 8, 9, false, 236, 0},
    {0x2b, 10, 10, false, 210, 0}, {0x2b, 11, 13, false, 240, 0}, {0x2b, 14, 14, false, 250, 0},
    {0x2b, 15, 15, false, 240, 0}, {0x2b, 16, 16, true, 440, 0}, {0x2b, 17, 18, false, 160, 0},
    {0x2c, 0, 4, true, 200, 0},    {0x2d, 1, 6, false, 104, 0},  {0x2d, 25, 29, true, 300, 0},
    {0x2e, 1, 1, false, 256, 6},   {0x2f, 0, 9, false, 140, 0},  {0x30, 1, 1, true, 300, 0},
    {0x30, 2, 2, false, 288, 6},   {0x30, 3, 3, false, 144, 0},  {0x31, 1, 3, false, 270, 0},
    {0x31, 4, 4, false, 160, 0},   {0x31, 7, 7, true, 145, 0},   {0x31, 8, 8, true, 115, 0},
    {0x32, 0, 27, false, 142, 0},  {0x33, 0, 22, false, 142, 0}, {0x35, 0, 9, false, 100, 0},
    {0x35, 12, 21, false, 150, 4}, {0x35, 22, 22, false, 92, 0}, {0x35, 24, 24, false, 45, 0},
    {0x35, 25, 32, false, 120, 0}, {0x39, 0, 1, false, 140, 0},  {0x39, 2, 3, false, 60, 0},
    {0x39, 4, 9, false, 140, 0},   {0x3c, 0, 135, true, 288, 0}, {0x3d, 0, 0, true, 280, 0},
    {0x3d, 1, 1, true, 240, 0},    {0x3d, 2, 22, false, 180, 0}, {0x3d, 23, 34, false, 176, 0},
    {0x3d, 35, 87, false, 352, 4}, {0x3d, 88, 89, false, 180, 0}, {0x3d, 90, 90, false, 352, 4},
    {0x3d, 92, 92, false, 180, 0}, {0x3e, 0, 15, true, 288, 0},  {0x40, 4, 30, false, 336, 3},
    {0x44, 0, 28, true, 280, 0},   {0x45, 0, 30, false, 336, 4}, {0x46, 0, 0, true, 230, 0},
    {0x46, 1, 3, false, 188, 0},   {0x46, 4, 4, false, 256, 5},  {0x46, 5, 5, true, 230, 0},
    {0x46, 6, 6, false, 256, 5},   {0x47, 0, 0, true, 300, 0},   {0x47, 4, 4, false, 200, 0},
    {0x49, 3, 6, false, 150, 0},   {0x49, 2, 2, false, 300, 3},  {0x4a, 0, 0, true, 147, 0},
    {0x4a, 1, 1, true, 97, 0},     {0x4a, 2, 2, false, 152, 2},  {0x4b, 0, 0, true, 240, 0},
    {0x4b, 1, 3, false, 180, 0},   {0x4c, 0, 0, true, 240, 0},   {0x4c, 1, 1, false, 240, 4},
    {0x4d, 9, 11, false, 160, 0},  {0x4d, 24, 24, false, 288, 6}, {0x4e, 0, 0, false, 320, 3},
    {0x4e, 2, 2, false, 288, 6},   {0x4e, 3, 3, false, 140, 0},  {0x4f, 0, 0, false, 288, 0},
    {0x4f, 1, 1, false, 96, 0},    {0x74, 0, 16, false, 144, 5}, {0x74, 17, 18, false, 144, 5},
};

TEST_P(Catalogues, LabelsFitTheirSlotsAndWrappedTextsTheirLines) {
  const FontWidths& fonts = font_widths();
  if (fonts.main.empty() || fonts.big.empty()) GTEST_SKIP() << "no synthetic fonts (mkdata failed)";
  const Catalogue& c = load(GetParam());
  for (const Slot& slot : SLOTS)
    for (int index = slot.first; index <= slot.last; ++index) {
      auto g = c.text.find(slot.group);
      ASSERT_TRUE(g != c.text.end() && g->second.count(index)) << std::hex << slot.group << "/" << index;
      const std::string& s = g->second.at(index);
      const std::vector<int>& font = slot.big ? fonts.big : fonts.main;
      if (slot.lines == 0) {
        EXPECT_LE(string_width(s, font), slot.width)
            << "0x" << std::hex << slot.group << "/" << std::dec << index << " \"" << s << "\"";
      } else {
        int lines = wrapped_lines(s, slot.width, font);
        EXPECT_TRUE(lines >= 1 && lines <= slot.lines)
            << "0x" << std::hex << slot.group << "/" << std::dec << index << " needs " << lines << " lines";
      }
    }
  // Message bodies: 7 lines on a news page, 6 on a letter, 3 above a goods request.
  for (int kind = 80; kind <= 146; ++kind) {
    if (kind == 116 || kind == 117 || kind == 118 || kind == 120) continue;
    int room = kind < 120 ? 7 : (kind >= 135 && kind <= 138) ? 3 : 6;
    int lines = wrapped_lines(c.text.at(kind).at(1), 312, fonts.main);
    EXPECT_TRUE(lines >= 1 && lines <= room) << "message kind " << kind << " needs " << lines << " lines";
    EXPECT_LE(string_width(c.text.at(kind).at(0), fonts.big), 300) << "message kind " << kind;
  }
}

// Lines the help layout needs: words measured with their markup (link marks and topic digits take
// their glyph widths although they are not drawn), a '$' ends a line, 18 pixels a line.
int help_lines(const std::string& body, int width, const std::vector<int>& font) {
  size_t pos = 0;
  int lines = 0;
  while (pos < body.size()) {
    int w = 0;
    bool any = false;
    while (pos < body.size()) {
      size_t at = pos;
      int ww = 0;
      while (at < body.size() && body[at] == ' ') ww += 4, ++at;
      if (at < body.size() && body[at] == '$') {  // a line break ends this line
        pos = at + 1;
        break;
      }
      while (at < body.size() && body[at] != ' ' && body[at] != '$') ww += char_width(uint8_t(body[at++]), font);
      if (w + ww >= width) {
        if (!any) return -1;
        break;
      }
      w += ww;
      pos = at;
      any = true;
    }
    ++lines;
  }
  return lines;
}

TEST_P(Catalogues, HelpTextsFitTheirPages) {
  const FontWidths& fonts = font_widths();
  if (fonts.main.empty()) GTEST_SKIP() << "no synthetic fonts (mkdata failed)";
  const Catalogue& c = load(GetParam());
  // The viewer's text runs from y 90 to the buttons at 416 across 400 pixels; keep a margin for
  // the pictures some topics carry beside their first lines.
  for (int page = 1; page <= 1999; ++page) {
    const HelpPage& p = c.help[size_t(page)];
    if (p.redirect != 0 || (page >= 60 && page <= 91)) continue;
    int lines = help_lines(p.paragraph[1], 360, fonts.main);
    EXPECT_TRUE(lines >= 1 && lines <= 17) << "help " << page << " needs " << lines << " lines";
  }
  // Tutorial pages: title at (a, b), text from b + 30 in width c, above the buttons at 416.
  const int tutorial[32][3] = {
      {32, 32, 570}, {16, 16, 602}, {32, 32, 570}, {16, 32, 446}, {64, 64, 506}, {32, 96, 570},
      {16, 131, 608}, {64, 32, 538}, {32, 32, 570}, {32, 32, 470}, {32, 32, 570}, {16, 32, 446},
      {48, 16, 570}, {16, 16, 602}, {52, 32, 570}, {32, 32, 570}, {32, 32, 570}, {32, 32, 570},
      {32, 32, 570}, {32, 32, 570}, {32, 32, 570}, {32, 32, 570}, {32, 32, 538}, {32, 32, 538},
      {32, 32, 538}, {64, 32, 538}, {32, 220, 570}, {32, 220, 570}, {32, 220, 570}, {32, 220, 570},
      {32, 220, 570}, {32, 220, 570}};
  for (int k = 0; k < 32; ++k) {
    const HelpPage& p = c.help[size_t(60 + k)];
    int room = (410 - (tutorial[k][1] + 30)) / 18;
    int lines = help_lines(p.paragraph[1], tutorial[k][2], fonts.main);
    EXPECT_TRUE(lines >= 1 && lines <= room) << "tutorial page " << 60 + k << " needs " << lines << " lines";
    EXPECT_LE(string_width(p.paragraph[0], fonts.big) + tutorial[k][0], 640) << "tutorial page " << 60 + k;
  }
  // Province descriptions flow at (144, 224) in 352 pixels inside the information panel.
  for (int page = 1149; page <= 1192; ++page) {
    int lines = help_lines(c.help[size_t(page)].paragraph[1], 352, fonts.main);
    EXPECT_TRUE(lines >= 1 && lines <= 5) << "province page " << page << " needs " << lines << " lines";
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, Catalogues, testing::ValuesIn(LANGS),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
