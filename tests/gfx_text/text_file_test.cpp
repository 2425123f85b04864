// SPDX-License-Identifier: MIT
// The text image read whole from the builder, longer than the classic 40,000 bytes.
#include "game/gfx/text_file.h"

#include <gtest/gtest.h>

#include <string>

#include "host/text/game_text.h"

namespace {

// Adapts the builder to the reader signature the loader takes, so a failed read and a read of
// nothing both come out as 0 bytes.
int32_t read_built_text(const char* name, void* buffer, int32_t length, int32_t offset) {
  int32_t count = 0;
  return gametext_read_virtual_file(name, buffer, length, offset, &count) ? count : 0;
}

// Stands for a source that fails on every call.
int32_t read_nothing(const char*, void*, int32_t, int32_t) { return 0; }

std::string long_string(int group, int index) {
  return "Group " + std::to_string(group) + " string " + std::to_string(index) + std::string(40, '.');
}

// 143 groups of 16 make 2288 strings of 56 to 59 characters plus a NUL, at least 130,416 bytes in
// all, which is what carries the image past three classic sizes.
TEST(TextFile, ALongTranslationIsLoadedWhole) {
  std::string catalogue = "msgid \"\"\nmsgstr \"X-Q7-Name: Long\\nX-Q7-Detect: File\\n\"\n\n";
  for (int g = 1; g <= 146; ++g) {
    if (g == 117 || g == 118 || g == 120) continue;
    for (int i = 0; i < 16; ++i) {
      char key[16];
      // The key is the group in hex and the index in decimal: group 146, index 15 gives "0x92/15".
      std::snprintf(key, sizeof key, "0x%x/%d", g, i);
      catalogue += "msgctxt \"" + std::string(key) + "\"\nmsgid \"" + long_string(g, i) + "\"\nmsgstr \"\"\n\n";
    }
  }
  const BuiltinCatalogue table[] = {{"xx", catalogue.c_str(), static_cast<uint32_t>(catalogue.size())}};
  gametext_use_catalogues(table, 1);
  const int32_t built = gametext_textfile_size();
  ASSERT_GT(built, 3 * TEXT_FILE_CLASSIC_BYTES);  // three reads of growing size
  EXPECT_EQ(load_text_file_from(read_built_text, "q7.eng"), built);
  EXPECT_EQ(text_file_size, built);
  // Looking up both the last string and the first shows that neither end of the image was lost.
  find_text_key(146, 15);
  EXPECT_EQ(std::string(text_string), long_string(146, 15));
  find_text_key(1, 0);
  EXPECT_EQ(std::string(text_string), long_string(1, 0));

  // A failed read leaves no image at all.
  EXPECT_EQ(load_text_file_from(read_nothing, "q7.eng"), 0);
  // The image of the successful load above must be gone too, not kept as a fallback.
  EXPECT_EQ(text_file, nullptr);
  find_text_key(1, 0);
  EXPECT_STREQ(text_string, "");
  gametext_use_catalogues(nullptr, 0);
}

}  // namespace
