// SPDX-License-Identifier: MIT
// The compiled-in catalogues run through the game's own text builder: each language builds, its
// text image fits the 40,000 bytes the game loads, identifies its own language, and every help
// topic of its help image leads to a page.
#include "host/text/game_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each language is selected in SetUp, then its text and help images are read whole through the
// virtual file call and their bytes checked directly. The size queried first sets the buffer
// length, so selection must precede both. TearDown selects null so no language choice carries into
// the next test.
class BuiltCatalogues : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    gametext_use_catalogues(nullptr, 0);
    gametext_set_asset_reader(nullptr);
    ASSERT_TRUE(gametext_select_language(GetParam()));
  }
  void TearDown() override { gametext_select_language(nullptr); }

  static std::vector<uint8_t> read_all(const char* name, int32_t size) {
    // A negative size would turn into a huge size_t, so it becomes an empty buffer.
    std::vector<uint8_t> bytes(size_t(size > 0 ? size : 0));
    int32_t count = 0;
    EXPECT_TRUE(gametext_read_virtual_file(name, bytes.data(), size, 0, &count));
    EXPECT_EQ(count, size);
    return bytes;
  }
};

TEST_P(BuiltCatalogues, TextImageBuildsFitsAndNamesItsLanguage) {
  const int32_t size = gametext_textfile_size();
  // 596 is the 8-byte "Textfile" mark plus 147 four-byte group offsets. Stopping here also keeps
  // the 8-byte compare below inside the buffer.
  ASSERT_GT(size, 596);
  EXPECT_LE(size, 40000);
  const std::vector<uint8_t> image = read_all("Q7.ENG", size);
  ASSERT_EQ(std::memcmp(image.data(), "Textfile", 8), 0);
  const char* detected = gametext_detect_language(image.data(), size);
  ASSERT_NE(detected, nullptr);
  EXPECT_STREQ(detected, GetParam());
}

TEST_P(BuiltCatalogues, EveryHelpTopicLeadsToAPage) {
  const int32_t size = gametext_helpfile_size();
  // The topic table ends at 8 + 58 * 2000 = 116008, so the record of topic 1999, starting at
  // 115950, is wholly inside the image.
  ASSERT_GT(size, 116008);
  const std::vector<uint8_t> image = read_all("HELP.ENG", size);
  ASSERT_EQ(std::memcmp(image.data(), "Helpfile", 8), 0);
  for (int topic = 1; topic <= 1999; ++topic) {
    const uint8_t* record = image.data() + 8 + 58 * size_t(topic);
    // The offset is assembled low byte first, which works on any host byte order and needs no
    // alignment.
    const uint32_t offset = uint32_t(record[0]) | uint32_t(record[1]) << 8 | uint32_t(record[2]) << 16 |
                            uint32_t(record[3]) << 24;
    // A smaller offset, such as 0 in an unfilled record, would point back into the mark or the
    // table.
    EXPECT_GE(offset, 116008u) << "topic " << topic;
    EXPECT_LT(offset, uint32_t(size)) << "topic " << topic;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, BuiltCatalogues, testing::Values("en", "de", "fr"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(BuiltCatalogueList, ListsTheThreeLanguagesInOrder) {
  gametext_use_catalogues(nullptr, 0);
  ASSERT_EQ(gametext_count_languages(), 3);
  const char* const tags[] = {"en", "de", "fr"};
  const char* const names[] = {"English", "Deutsch"};
  for (int i = 0; i < 3; ++i) {
    const LanguageEntry* lang = gametext_get_language(i);
    ASSERT_NE(lang, nullptr);
    EXPECT_STREQ(lang->tag, tags[i]);
    // Names has two elements, so the third language is checked by tag only.
    if (i < 2) {
      EXPECT_STREQ(lang->name, names[i]);
    }
  }
}

}  // namespace
