// SPDX-License-Identifier: MIT
// The catalogue reader's entry boundaries, fuzzy marks and UTF-8 conversion.
#include "host/text/po_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/text/cp437.h"

namespace {

std::vector<PoEntry> read_all(const std::string& text, int& last) {
  PoReader reader{text.data(), text.size(), 0, 0};
  std::vector<PoEntry> out;
  PoEntry e;
  while ((last = po_read_entry(reader, e)) == 1) out.push_back(e);
  return out;
}

TEST(PoReader, EntriesEndWithoutBlankLinesAndCommentsBelongToTheNextEntry) {
  const std::string text =
      "# translator comment\n"
      "msgctxt \"a\"\nmsgid \"one\"\nmsgstr \"eins\"\n"
      "#, c-format, fuzzy\n"
      "msgctxt \"b\"\nmsgid \"two\"\nmsgstr \"zwei\"\n"
      "msgid \"three\"\nmsgstr \"\"\n"
      "#, fuzzy-ish\n"
      "msgctxt \"d\"\nmsgid \"four\"\n"
      "msgctxt \"e\"\nmsgstr \"only a msgstr\"";  // no final line feed
  int last = 0;
  const std::vector<PoEntry> e = read_all(text, last);
  EXPECT_EQ(last, 0);
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].context, "a");
  EXPECT_EQ(e[0].str, "eins");
  EXPECT_FALSE(e[0].fuzzy);
  EXPECT_TRUE(e[1].fuzzy);
  EXPECT_EQ(e[1].context, "b");
  EXPECT_FALSE(e[2].has_context);
  EXPECT_EQ(e[2].id, "three");
  EXPECT_FALSE(e[2].fuzzy);
  EXPECT_FALSE(e[3].fuzzy);  // "fuzzy-ish" is another word
  EXPECT_EQ(e[3].id, "four");
  EXPECT_FALSE(e[3].has_str);
  EXPECT_EQ(e[4].context, "e");
  EXPECT_EQ(e[4].str, "only a msgstr");
}

TEST(PoReader, AContextAloneIsNoEntryAndErrorsSayWhere) {
  int last = 0;
  EXPECT_TRUE(read_all("msgctxt \"lonely\"\n\n# end\n", last).empty());
  EXPECT_EQ(last, 0);
  const std::string text = "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\nmsgstr \"d\\e\"\n";
  PoReader reader{text.data(), text.size(), 0, 0};
  PoEntry e;
  EXPECT_EQ(po_read_entry(reader, e), 1);
  EXPECT_EQ(po_read_entry(reader, e), -1);
  EXPECT_EQ(reader.error_pos, text.find("msgstr \"d"));
}

TEST(Cp437, ConvertsUtf8CharacterByCharacter) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain ASCII ~", "plain ASCII ~"},
      {"a\nb", "a$b"},
      {"\xC3\xA9\xC3\xBC\xC3\x9F\xC3\x87\xC2\xA0", "\x82\x81\xE1\x80\xFF"},  // é ü ß Ç no-break space
      {"\xE2\x96\x91\xE2\x82\xA7", "\xB0\x9E"},                              // three-byte characters
      {"\xE2\x82\xAC", "?"},                                                 // the euro sign: one '?'
      {"\xF0\x9F\x98\x80!", "?!"},                                           // four bytes, not in the code page
      {"\xC3", "?"},                                                         // cut short
      {"\xC3(", "?("},                                                       // broken: one byte consumed
      {"\x80\xBF", "??"},                                                    // stray continuation bytes
      {"\xC0\xAF", "??"},                                                    // overlong lead byte
      {"\xE2\x82", "??"},
  };
  for (const auto& c : cases) {
    std::string s = c.in + '\xAA';  // one byte of room for the NUL
    const size_t n = convert_utf8_to_cp437(s.data(), c.in.size());
    EXPECT_EQ(std::string(s.data(), n), c.out) << c.in;
    EXPECT_EQ(s[n], '\0');
  }
}

}  // namespace
