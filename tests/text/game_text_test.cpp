// SPDX-License-Identifier: MIT
// The text builder end to end over small inline catalogues: images, read hook, languages, detection.
#include "host/text/game_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/asset_view.h"
#include "host/text/text_images.h"
#include "tests/support/host_harness.h"

namespace {

// Feeds the text builder small catalogues assembled as strings and checks the file images,
// language choices and error messages that come back. header and entry write the catalogue text,
// install hands a table of catalogues to the builder, and read_all fetches a finished image
// through the read hook for the offset helpers to take apart. The builder's state is shared by the
// whole process, so a test installs its catalogues before it reads or selects, and TearDown undoes
// them. The PlayerTextFile tests add a data folder, whose text file decides the language when none
// was chosen.
std::string header(const char* name, const char* detect) {
  return std::string("msgid \"\"\nmsgstr \"\"\n\"X-Q7-Name: ") + name + "\\n\"\n\"X-Q7-Detect: " + detect +
         "\\n\"\n\n";
}

// The key is "0x<group in hex>/<index>" for a text and "help/<page>/<paragraph>" for help. The
// arguments go in without escaping, so a caller who wants the catalogue to hold a backslash and an
// n writes "\\n". With str left empty the builder falls back to the msgid, so most tests give only
// the id.
std::string entry(const std::string& key, const std::string& id, const std::string& str = "") {
  return "msgctxt \"" + key + "\"\nmsgid \"" + id + "\"\nmsgstr \"" + str + "\"\n\n";
}

// A catalogue table that lives as long as the test and is installed in the builder.
class GameTextTest : public ::testing::Test {
 protected:
  // A null table brings back the compiled-in catalogues, which CompiledInCatalogues and
  // GermanInstallationSelectsGerman rely on. This runs before the fixture's members are destroyed,
  // so the builder has let go of table_ by then.
  void TearDown() override {
    gametext_use_catalogues(nullptr, 0);
    gametext_set_asset_reader(nullptr);
  }
  // The strings must be in texts_ before the table is filled, because the table holds bare
  // pointers to their characters. texts_ must then stay unchanged while the catalogues are
  // installed.
  void install(std::vector<std::pair<std::string, std::string>> catalogues) {
    texts_ = std::move(catalogues);
    table_.clear();
    // Binding by reference matters here: a copied pair would die at the end of its turn and leave
    // the table pointing at freed text.
    for (const auto& [tag, text] : texts_) {
      table_.push_back(BuiltinCatalogue{tag.c_str(), text.c_str(), static_cast<uint32_t>(text.size())});
    }
    gametext_use_catalogues(table_.data(), static_cast<int32_t>(table_.size()));
  }
  // The header has to come first: a catalogue that begins with another entry is not counted as a
  // language.
  void install_one(const std::string& body) { install({{"en", header("English", "File") + body}}); }

  // One read from offset 0 is enough as long as an image fits in the 4,194,304 bytes; the vector
  // is then cut to the count the hook reports, so size() is the length of the file.
  static std::vector<uint8_t> read_all(const char* name) {
    std::vector<uint8_t> bytes(4 << 20);
    int32_t count = -1;
    EXPECT_TRUE(gametext_read_virtual_file(name, bytes.data(), static_cast<int32_t>(bytes.size()), 0, &count));
    bytes.resize(static_cast<size_t>(count));
    return bytes;
  }
  // Little-endian. The top byte is cast before the shift, because a byte of 0x80 or more promoted
  // to int would run into the sign bit.
  static uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
  }
  // The cast restores the sign: the bytes FF FF give -1, not 65535.
  static int16_t i16(const std::vector<uint8_t>& b, size_t at) { return static_cast<int16_t>(b[at] | (b[at + 1] << 8)); }
  // The offset table follows the 8-byte signature. Its 147 entries, groups 0 to 146, end at 8 + 4
  // * 147 = 596, which is where the first string can start.
  static uint32_t group_offset(const std::vector<uint8_t>& b, int g) { return u32(b, 8 + 4 * static_cast<size_t>(g)); }
  // Reads up to the next NUL without a bounds check, so the offset must lie inside the image and a
  // NUL must follow it.
  static std::string string_at(const std::vector<uint8_t>& b, size_t at) {
    return std::string(reinterpret_cast<const char*>(b.data() + at));
  }
  // Each help record is 58 bytes and starts with the offset of the page's text; the record of
  // topic 3 is at 8 + 58 * 3 = 182. An offset of 0 means the page has no text.
  static uint32_t topic_offset(const std::vector<uint8_t>& help, int topic) {
    return u32(help, 8 + 58 * static_cast<size_t>(topic));
  }

  // Owns the characters that the entries of table_ point to.
  std::vector<std::pair<std::string, std::string>> texts_;
  std::vector<BuiltinCatalogue> table_;
};

TEST_F(GameTextTest, TextImageLaysOutGroupsInOrder) {
  // Group numbers in keys are hexadecimal: 0x74 is 116, 0x77 is 119 and 0x92 is 146, the last
  // group.
  install_one(entry("0x1/0", "File") + entry("0x1/1", "Open") + entry("0x3/0", "Three") +
              entry("0x74/0", "Group 116") + entry("0x77/0", "Group 119") + entry("0x92/0", "Last") +
              entry("0x75/0", "never stored"));
  const std::vector<uint8_t> image = read_all("Q7.ENG");
  ASSERT_GE(image.size(), 596u);
  EXPECT_EQ(std::memcmp(image.data(), "Textfile", 8), 0);
  EXPECT_EQ(group_offset(image, 0), 0u);
  // "File" and its NUL take 5 bytes, so "Open" starts at 601 and group 2 at 606.
  EXPECT_EQ(group_offset(image, 1), 596u);
  EXPECT_EQ(string_at(image, 596), "File");
  EXPECT_EQ(string_at(image, 601), "Open");
  EXPECT_EQ(group_offset(image, 2), 606u);  // a group without strings is one NUL
  EXPECT_EQ(image[606], 0);
  EXPECT_EQ(string_at(image, group_offset(image, 3)), "Three");
  // Groups 117 and 118 share the offset of group 116, and 120 that of 119. The text given for
  // 0x75, which is 117, therefore cannot be reached through its own group.
  EXPECT_EQ(group_offset(image, 117), group_offset(image, 116));
  EXPECT_EQ(group_offset(image, 118), group_offset(image, 116));
  EXPECT_EQ(group_offset(image, 120), group_offset(image, 119));
  EXPECT_EQ(string_at(image, group_offset(image, 116)), "Group 116");
  EXPECT_EQ(string_at(image, group_offset(image, 119)), "Group 119");
  EXPECT_EQ(string_at(image, group_offset(image, 146)), "Last");
  // "Last" and its NUL are 5 bytes, and the image ends right there without padding.
  EXPECT_EQ(image.size(), group_offset(image, 146) + 5);
  EXPECT_EQ(gametext_textfile_size(), static_cast<int32_t>(image.size()));
}

TEST_F(GameTextTest, MissingIndicesKeepTheirPlacesAndARepeatedKeyKeepsItsLastText) {
  // Index 2 comes before index 0 and index 1 is left out, so neither the order in the catalogue
  // nor a gap may move a string.
  install_one(entry("0x2/2", "Two") + entry("0x2/0", "Zero") + entry("0x2/0", "Zero again"));
  const std::vector<uint8_t> image = read_all("q7.eng");
  const size_t at = group_offset(image, 2);
  // "Zero again" takes 11 bytes with its NUL; the single NUL at 11 stands for index 1, which puts
  // index 2 at 12.
  EXPECT_EQ(string_at(image, at), "Zero again");
  EXPECT_EQ(image[at + 11], 0);  // index 1, empty
  EXPECT_EQ(string_at(image, at + 12), "Two");
}

TEST_F(GameTextTest, TextsAreConvertedToTheGamesCodePage) {
  // A line feed becomes '$', the accented e becomes the one byte 0x82, and the euro sign, which
  // the code page lacks, becomes '?'. An entry marked fuzzy and one with an empty msgstr both give
  // their msgid, and a msgstr spread over two lines is joined.
  install_one(entry("0x1/0", "x", "Line\\none") + entry("0x1/1", "x", "caf\xC3\xA9") +
              entry("0x1/2", "x", "\xE2\x82\xAC 5") + entry("0x1/3", "x", "q\\\"b\\\\s\\tt") +
              "#, fuzzy\n" + entry("0x1/4", "Original", "Unreviewed") + entry("0x1/5", "Empty msgstr") +
              "msgctxt \"0x1/6\"\nmsgid \"x\"\nmsgstr \"con\"\n  \"tinued\"\t\n\n" +
              entry("0x1/7", "Reviewed", "Translated"));
  const std::vector<uint8_t> image = read_all("Q7.ENG");
  size_t at = group_offset(image, 1);
  const char* expected[] = {"Line$one", "caf\x82", "? 5", "q\"b\\s\tt", "Original", "Empty msgstr",
                            "continued", "Translated"};
  // Walks the group string by string: "Line$one" has 8 characters, so the next one is expected 9
  // bytes on. A single wrong length makes every later comparison fail too.
  for (const char* e : expected) {
    EXPECT_EQ(string_at(image, at), e);
    at += std::strlen(e) + 1;
  }
}

TEST_F(GameTextTest, ReadsServeTheImagesByNameAndOffset) {
  install_one(entry("0x1/0", "File") + entry("help/1/0", "Title"));
  const std::vector<uint8_t> text = read_all("Q7.ENG");
  const std::vector<uint8_t> help = read_all("HELP.ENG");
  ASSERT_FALSE(text.empty());
  ASSERT_FALSE(help.empty());
  struct Name {
    const char* name;
    int kind;  // 0 not claimed, 1 text, 2 help
  };
  // A claimed name is Q7 or HELP in any case, with any folder before it in either slash style, and
  // an extension of exactly three characters. The extension does not choose the language.
  const Name names[] = {{"Q7.ENG", 1}, {"q7.ger", 1}, {"Q7.xyz", 1}, {"data/Q7.FRE", 1}, {"C:\\GAME\\q7.spa", 1},
                        {"HELP.ENG", 2}, {"help.fre", 2}, {"HeLp.abc", 2}, {"Q7.EN", 0}, {"Q7.ENGL", 0},
                        {"XQ7.ENG", 0}, {"HELP.EN", 0}, {"HELPS.ENG", 0}, {"cityfixt.256", 0}, {"Q8.ENG", 0}};
  for (const Name& n : names) {
    SCOPED_TRACE(n.name);
    uint8_t buffer[16] = {};
    int32_t count = -1;
    const bool claimed = gametext_read_virtual_file(n.name, buffer, sizeof buffer, 0, &count);
    EXPECT_EQ(claimed, n.kind != 0);
    if (n.kind == 0) {
      // The hook sets the count to 0 even for a name it leaves alone; the -1 put there beforehand
      // shows that it was written.
      EXPECT_EQ(count, 0);
      continue;
    }
    EXPECT_EQ(count, 16);
    EXPECT_EQ(std::memcmp(buffer, n.kind == 1 ? "Textfile" : "Helpfile", 8), 0);
  }
  uint8_t buffer[8];
  int32_t count = -1;
  const int32_t size = static_cast<int32_t>(text.size());
  // Only 3 bytes are left from this offset, so the 8-byte request is cut short and still counts as
  // a success.
  EXPECT_TRUE(gametext_read_virtual_file("Q7.ENG", buffer, sizeof buffer, size - 3, &count));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::memcmp(buffer, text.data() + size - 3, 3), 0);
  // At the end, beyond it and below zero the file is still claimed, only with no bytes. The return
  // value tells whose file it is, the count how much was read.
  for (int32_t offset : {size, size + 100, -1}) {
    count = -1;
    EXPECT_TRUE(gametext_read_virtual_file("Q7.ENG", buffer, sizeof buffer, offset, &count));
    EXPECT_EQ(count, 0);
  }
}

TEST_F(GameTextTest, HelpImageHoldsRecordsAndPageTexts) {
  // A paragraph of "@" and a page number sends the page to another page's text. A page needs
  // paragraph 0, its title, to have text at all, and a paragraph is kept only if the ones before
  // it are there. The repeated key at the end replaces the first "Body".
  std::string body = entry("help/12/0", "Twelve") + entry("help/12/1", "Body") + entry("help/12/2", "Third") +
                     entry("help/3/0", "Three") + entry("help/3/2", "skipped: no body") +
                     entry("help/4/1", "no title") + entry("help/5/0", "@12") + entry("help/6/0", "@4") +
                     entry("help/7/1", "x", "@3") + entry("help/8/0", "@") + entry("help/9/0", "@2000") +
                     entry("help/12/1", "Body again");
  // Pages 100 -> 101 -> ... -> 116 (16 redirects) and 200 -> ... -> 215 (15) end at a titled page.
  for (int p = 100; p < 116; ++p) body += entry("help/" + std::to_string(p) + "/0", "@" + std::to_string(p + 1));
  // Page 100 needs 16 steps to get here and page 101 needs 15, so the two lie on either side of
  // the limit.
  body += entry("help/116/0", "End");
  for (int p = 200; p < 215; ++p) body += entry("help/" + std::to_string(p) + "/0", "@" + std::to_string(p + 1));
  body += entry("help/215/0", "End");
  install_one(body + entry("help/300/0", "@300"));
  const std::vector<uint8_t> help = read_all("HELP.ENG");
  ASSERT_GE(help.size(), 116008u);
  EXPECT_EQ(std::memcmp(help.data(), "Helpfile", 8), 0);
  EXPECT_EQ(topic_offset(help, 0), 0u);
  EXPECT_EQ(topic_offset(help, 3), 116008u);  // the first page with a title
  EXPECT_EQ(string_at(help, 116008), "Three");
  const uint32_t twelve = topic_offset(help, 12);
  EXPECT_EQ(twelve, 116008u + 6 + 2);  // "Three" alone (its third paragraph has no body before it), "@"
  // The paragraphs follow each other, each with its NUL: "Twelve" takes 7 bytes and "Body again"
  // 11, so "Third" is at 18.
  EXPECT_EQ(string_at(help, twelve), "Twelve");
  EXPECT_EQ(string_at(help, twelve + 7), "Body again");
  EXPECT_EQ(string_at(help, twelve + 18), "Third");
  EXPECT_EQ(topic_offset(help, 5), twelve);   // "@12"
  EXPECT_EQ(topic_offset(help, 4), 0u);       // no title
  EXPECT_EQ(topic_offset(help, 6), 0u);       // redirect to a page without a title
  EXPECT_EQ(topic_offset(help, 7), topic_offset(help, 3));  // a redirect in any paragraph
  EXPECT_EQ(string_at(help, topic_offset(help, 8)), "@");    // one character is text
  EXPECT_EQ(topic_offset(help, 9), 0u);       // out of range: ignored
  EXPECT_EQ(topic_offset(help, 100), 0u);     // a chain of 16
  EXPECT_NE(topic_offset(help, 101), 0u);
  EXPECT_EQ(topic_offset(help, 200), topic_offset(help, 215));  // a chain of 15
  EXPECT_EQ(topic_offset(help, 300), 0u);     // a page pointing at itself
  // The 40 bytes after the records are the texts of pages 3, 12, 8, 116 and 215. Redirects add
  // nothing, since they reuse the target's offset.
  EXPECT_EQ(help.size(), 116008u + 6 + 7 + 11 + 6 + 2 + 4 + 4);

  // Checks the rest of a record behind its 4-byte offset: three 16-bit numbers at 4, 6 and 8, then
  // three names in 16-byte fields at 10, 26 and 42, which fill it up to 58.
  const auto record = [&](int topic, int16_t a, int16_t b, int16_t c, const char* left, const char* right,
                          const char* voice) {
    SCOPED_TRACE(topic);
    const size_t at = 8 + 58 * static_cast<size_t>(topic);
    EXPECT_EQ(i16(help, at + 4), a);
    EXPECT_EQ(i16(help, at + 6), b);
    EXPECT_EQ(i16(help, at + 8), c);
    EXPECT_EQ(string_at(help, at + 10), left);
    EXPECT_EQ(string_at(help, at + 26), right);
    EXPECT_EQ(string_at(help, at + 42), voice);
  };
  // None of the pages checked here has an entry in the catalogue, so these numbers and names do
  // not depend on its text.
  record(1, 0, 0, 0, "null.pl8", "null.pl8", "null.voc");
  record(61, 16, 16, 602, "null.pl8", "null.pl8", "flyby.raw");
  record(66, 16, 131, 608, "null.pl8", "null.pl8", "null.voc");
  record(78, 32, 32, 570, "null.pl8", "null.pl8", "null.voc");
  record(91, 32, 220, 570, "null.pl8", "null.pl8", "null.voc");
  record(146, 0, 1, 0, "null.pl8", "null.pl8", "null.voc");
  record(93, 0, 0, 0, "view1.pl8", "null.pl8", "null.voc");
  record(402, 0, 0, 0, "null.pl8", "carabat2.pl8", "null.voc");
  record(1980, 0, 0, 0, "null.pl8", "wolfcol1.pl8", "null.voc");
}

TEST_F(GameTextTest, MalformedCatalogueReportsOnceAndServesEmptyFiles) {
  // The first entry is sound, yet nothing of it is served: one bad entry fails the whole build.
  install_one(entry("0x1/0", "File") + "msgctxt \"0x1/1\"\nmsgid \"bad \\q escape\"\n");
  ::testing::internal::CaptureStderr();
  // Both files come from the same build, so after the first failure neither the other file nor a
  // repeated read tries again or reports again.
  for (const char* name : {"Q7.ENG", "HELP.ENG", "Q7.ENG"}) {
    uint8_t buffer[16];
    int32_t count = -1;
    EXPECT_TRUE(gametext_read_virtual_file(name, buffer, sizeof buffer, 0, &count));
    EXPECT_EQ(count, 0);
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  // The position is the start of the msgid line, not that of the escape inside it.
  const std::string expected = "pellax2: bundled text for 'en' is malformed near byte " +
                               std::to_string(texts_[0].second.find("msgid \"bad")) + "\n";
  EXPECT_EQ(err, expected + "pellax2: could not build the 'en' game text\n");
  // Selecting the language again retries the build (and fails again, once).
  ::testing::internal::CaptureStderr();
  // The choice succeeds even though the catalogue cannot be built; the failure shows only in the
  // message and in the size of 0.
  ASSERT_TRUE(gametext_select_language("en"));
  EXPECT_EQ(gametext_textfile_size(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr().find(expected), 0u);
}

TEST_F(GameTextTest, MalformedLinesAndFields) {
  // These lengths are one byte over the limits: a context may have 63 bytes and a msgid 8191.
  const std::string long_context(64, 'c');
  const std::string long_id(8192, 'i');
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
      {"unknown escape", "msgid \"a\\x\"\n"},
      {"missing closing quote", "msgid \"abc\n"},
      {"text after the string", "msgid \"abc\" x\n"},
      {"continuation before a field", "\"orphan\"\n"},
      {"unknown line", "msgid_plural \"a\"\n"},
      {"plural msgstr", "msgid \"a\"\nmsgstr[0] \"b\"\n"},
      {"context of 64 bytes", "msgctxt \"" + long_context + "\"\nmsgid \"a\"\n"},
      {"msgid of 8192 bytes", "msgid \"" + long_id + "\"\n"},
      {"continuation beyond the limit", "msgid \"" + long_id.substr(1) + "\"\n\"ii\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A sound entry in front makes the parser fail in the middle of a text rather than at its
    // start.
    const std::string text = entry("0x1/0", "ok") + c.body;
    ParsedCatalogue parsed;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(gametext_parse_catalogue("xx", text.data(), text.size(), parsed));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("pellax2: bundled text for 'xx' is malformed near byte "), std::string::npos);
  }
  // At the limits themselves, and with CR line ends and keys out of range (skipped).
  const std::string ok = "msgctxt \"" + long_context.substr(1) + "\"\r\nmsgid \"" + long_id.substr(1) +
                         "\"\r\n\r\n" + entry("0x93/0", "group 147") + entry("0x0/0", "group 0") +
                         entry("0x1/65536", "index") + entry("0x1/0x", "junk") + entry("help/2000/0", "page") +
                         entry("help/1/3", "paragraph") + entry("help/0/0", "page 0") +
                         "msgid \"no context\"\nmsgstr \"\"\n\n" + entry("0X1/0", "upper X") +
                         entry("0x1/1", "kept");
  ParsedCatalogue parsed;
  ASSERT_TRUE(gametext_parse_catalogue("xx", ok.data(), ok.size(), parsed));
  // Keys that are out of range or badly formed are skipped without failing the parse. 0x93 is
  // group 147, one past the last, and 65536, page 2000 and paragraph 3 are likewise too high;
  // group 0 and page 0 are too low. The x of the prefix must be lower case.
  ASSERT_EQ(parsed.entries.size(), 1u);
  EXPECT_EQ(parsed.entries[0].text, "kept");
  for (const HelpPage& p : parsed.pages) EXPECT_FALSE(p.present[0] || p.present[1] || p.present[2]);
}

TEST_F(GameTextTest, LanguagesComeFromTheCatalogueHeaders) {
  install({{"en", header("English", "File")},
           {"de", header("Deutsch", "Datei")},
           {"xx", entry("0x1/0", "no header first")},
           {"fr", header("Fran\xC3\xA7" "ais", "F\xC3\xA9" "chier")},
           {"it", "msgid \"\"\nmsgstr \"X-Q7-Name:    " + std::string(48, 'n') + "\\n\"\n"}});
  // The catalogue without a header is left out and the later ones move up, so "fr", fourth in the
  // table, has index 2.
  ASSERT_EQ(gametext_count_languages(), 4);
  EXPECT_STREQ(gametext_get_language(0)->name, "English");
  EXPECT_STREQ(gametext_get_language(1)->detect, "Datei");
  EXPECT_STREQ(gametext_get_language(2)->tag, "fr");
  // The literal is split because a hexadecimal escape takes every hex digit that follows, and the
  // "a" of "ais" would be read as part of it.
  EXPECT_STREQ(gametext_get_language(2)->name, "Fran\xC3\xA7" "ais");
  EXPECT_STREQ(gametext_get_language(2)->detect, "F\x82" "chier");  // CP437, as a text file holds it
  EXPECT_STREQ(gametext_get_language(3)->name, "it");                // too long: the tag
  EXPECT_STREQ(gametext_get_language(3)->detect, "");
  EXPECT_EQ(gametext_get_language(4), nullptr);
  EXPECT_EQ(gametext_get_language(-1), nullptr);
  EXPECT_EQ(gametext_find_language("fr"), 2);
  // Being in the installed table is not enough; without a header a tag can be neither found nor
  // selected.
  EXPECT_EQ(gametext_find_language("xx"), -1);
  EXPECT_EQ(gametext_find_language(nullptr), -1);

  EXPECT_FALSE(gametext_select_language("xx"));
  EXPECT_FALSE(gametext_select_language(""));
  EXPECT_TRUE(gametext_select_language("de"));
  EXPECT_STREQ(gametext_get_current_language(), "de");
  EXPECT_FALSE(gametext_select_language("es"));
  EXPECT_STREQ(gametext_get_current_language(), "de");  // a failed choice changes nothing
  // A null tag drops the explicit choice and goes back to detection, unlike an empty tag, which is
  // refused.
  EXPECT_TRUE(gametext_select_language(nullptr));
  EXPECT_STREQ(gametext_get_current_language(), "en");  // no player file: the first language
}

// Builds the least that detection needs: the signature, 588 zero bytes for the 147 offsets, and
// the offset of group 1 at byte 12. 596 is 0x0254, so byte 12 gets 0x54 and byte 13 gets 0x02, and
// the first string follows the table directly.
std::vector<uint8_t> text_file_with(const std::string& first) {
  std::string b = "Textfile" + std::string(588, '\0');
  b[12] = static_cast<char>(596 & 0xFF);
  b[13] = static_cast<char>(596 >> 8);
  b += first;
  b.push_back('\0');
  b += std::string(2000, 'z');  // more than the detection reads
  return std::vector<uint8_t>(b.begin(), b.end());
}

// The player's own text file, read through the asset view from the game-data folder.
class PlayerTextFile : public GameTextTest {
 protected:
  void SetUp() override { ASSERT_TRUE(host_setup_roots(data_.path().c_str())); }
  // The data folder is taken away first, so that a later test cannot detect a language from this
  // test's file.
  void TearDown() override {
    host_setup_roots(nullptr);
    GameTextTest::TearDown();
  }
  // The string is built from a range, not from a C string, because the images are full of NUL
  // bytes.
  void write(const std::vector<uint8_t>& bytes) { data_.write("q7.eng", std::string(bytes.begin(), bytes.end())); }
  TempDir data_;
};

TEST_F(PlayerTextFile, ChoosesTheLanguage) {
  install({{"en", header("English", "File") + entry("0x1/0", "File")},
           {"de", header("Deutsch", "Datei") + entry("0x1/0", "File", "Datei")}});
  write(text_file_with("Datei"));
  EXPECT_STREQ(gametext_get_current_language(), "de");
  const std::vector<uint8_t> image = read_all("Q7.ENG");
  EXPECT_EQ(string_at(image, 596), "Datei");
  // The detection is cached until a language is selected again.
  write(text_file_with("File"));
  EXPECT_STREQ(gametext_get_current_language(), "de");
  ASSERT_TRUE(gametext_select_language(nullptr));
  EXPECT_STREQ(gametext_get_current_language(), "en");
  // The whole string has to match: a longer one, a shorter one and an empty one all lead to the
  // first catalogue.
  for (const std::string& first : {std::string("Dateien"), std::string("Date"), std::string()}) {
    write(text_file_with(first));
    ASSERT_TRUE(gametext_select_language(nullptr));
    EXPECT_STREQ(gametext_get_current_language(), "en") << first;
  }
  std::vector<uint8_t> cut = text_file_with("Datei");
  cut[12] = 0xFF, cut[13] = 0x03;  // offset 1023: the string is cut at the read's end
  write(cut);
  ASSERT_TRUE(gametext_select_language(nullptr));
  EXPECT_STREQ(gametext_get_current_language(), "en");
  // An empty file, and below a missing one, are no errors; both lead to the first language.
  write({});
  ASSERT_TRUE(gametext_select_language(nullptr));
  EXPECT_STREQ(gametext_get_current_language(), "en");
  std::remove(data_.file("q7.eng").c_str());
  ASSERT_TRUE(gametext_select_language(nullptr));
  EXPECT_STREQ(gametext_get_current_language(), "en");
}

// A German installation's text file, as the compiled-in German catalogue builds it, makes the
// game German when no language was chosen.
TEST_F(PlayerTextFile, GermanInstallationSelectsGerman) {
  // The choice serves only to build the image. It must be dropped after the file is written,
  // because the detection then reads the file afresh.
  ASSERT_TRUE(gametext_select_language("de"));
  const std::vector<uint8_t> german = read_all("Q7.ENG");
  write(german);
  ASSERT_TRUE(gametext_select_language(nullptr));
  EXPECT_STREQ(gametext_get_current_language(), "de");
}

TEST_F(GameTextTest, DetectLanguageOfABuffer) {
  install({{"en", header("English", "File")}, {"de", header("Deutsch", "Datei")}});
  const std::vector<uint8_t> german = text_file_with("Datei");
  EXPECT_STREQ(gametext_detect_language(german.data(), static_cast<int32_t>(german.size())), "de");
  // 601 is 596 plus the 5 letters of "Datei", so the bytes stop just before the NUL.
  std::vector<uint8_t> cut(german.begin(), german.begin() + 601);  // no NUL: the end of the bytes ends it
  EXPECT_STREQ(gametext_detect_language(cut.data(), static_cast<int32_t>(cut.size())), "de");
  EXPECT_EQ(gametext_detect_language(german.data(), 596), nullptr);  // the offset is not below the size
  // The offset of group 1 fills bytes 12 to 15, so 15 bytes are one too few to read it.
  EXPECT_EQ(gametext_detect_language(german.data(), 15), nullptr);
  EXPECT_EQ(gametext_detect_language(nullptr, 0), nullptr);
  std::vector<uint8_t> other = german;
  // The signature is compared with regard to case.
  other[0] = 't';
  EXPECT_EQ(gametext_detect_language(other.data(), static_cast<int32_t>(other.size())), nullptr);
  // A well-formed file whose first string matches no installed catalogue gives null; falling back
  // to a first language is left to the current-language lookup.
  const std::vector<uint8_t> unknown = text_file_with("Fichier");
  EXPECT_EQ(gametext_detect_language(unknown.data(), static_cast<int32_t>(unknown.size())), nullptr);
}

TEST_F(GameTextTest, CompiledInCatalogues) {
  const struct {
    const char* tag;
    const char* name;
    const char* detect;
  } expected[] = {{"en", "English", "File"}, {"de", "Deutsch", "Datei"}, {"fr", "Fran\xC3\xA7" "ais", "Fichier"}};
  // Nothing is installed in this test, so the count is that of the compiled-in catalogues.
  ASSERT_EQ(gametext_count_languages(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].tag);
    const LanguageEntry* l = gametext_get_language(i);
    ASSERT_NE(l, nullptr);
    EXPECT_STREQ(l->tag, expected[i].tag);
    EXPECT_STREQ(l->name, expected[i].name);
    EXPECT_STREQ(l->detect, expected[i].detect);
    ASSERT_TRUE(gametext_select_language(l->tag));
    // Each catalogue builds, and its own text file is detected as its language.
    const std::vector<uint8_t> image = read_all("Q7.ENG");
    ASSERT_GT(image.size(), 596u);
    EXPECT_STREQ(gametext_detect_language(image.data(), static_cast<int32_t>(image.size())), l->tag);
    // 8 + 58 * 2000 = 116008 is the size of the signature and the records alone, before any page
    // text.
    EXPECT_GE(gametext_helpfile_size(), 116008);
  }
  // The game loads the English text into 40,000 bytes on the original's terms; keep it there.
  ASSERT_TRUE(gametext_select_language("en"));
  EXPECT_LE(gametext_textfile_size(), 40000);
}

}  // namespace
