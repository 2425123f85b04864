// SPDX-License-Identifier: MIT
// The launcher's text rules: shortened lines, byte counts, labels, transliteration, the
// player's text file, version lines and speech profiles.
#include <cstring>
#include <filesystem>
#include <string>

#include "host/launcher/launcher_font.h"
#include "host/text/game_text.h"
#include "tests/launcher/launcher_fixtures.h"

namespace {

using lfix::TempDir;
using lfix::write_file;

// A line of 56 characters passes through whole with either flag. At 57 the three dots count
// towards the limit, so 53 characters of the text survive: 53 + 3 = 56.
TEST(LauncherText, LinesOf57OrMoreAreShortenedTo56) {
  struct Case {
    size_t length;
    bool keep_end;
    std::string expected;
  };
  const std::string a56(56, 'a');
  std::string digits;
  // Digits that change from place to place show which end was cut. With keep_end set, substr(4)
  // keeps positions 4 to 56, again 53 characters.
  for (int i = 0; i < 57; ++i) digits += char('0' + i % 10);
  const Case cases[] = {
      {56, false, a56},
      {56, true, a56},
      {57, false, digits.substr(0, 53) + "..."},
      {57, true, "..." + digits.substr(4)},
  };
  for (const Case& c : cases) {
    const std::string text = c.length == 56 ? a56 : digits;
    char out[64];
    launcher_fit_line(out, sizeof out, text.c_str(), c.keep_end);
    EXPECT_EQ(out, c.expected) << c.length << " keep_end " << c.keep_end;
    EXPECT_LE(std::strlen(out), 56u);
  }
}

// The last KB value is 10485759, one byte short of 10 * 1024 * 1024. It rounds to 10240 KB, and
// the next byte switches to MB with one decimal. 1536 bytes are 1.5 KB and show as 2.
TEST(LauncherText, ByteCountsSwitchFromKbToMbAtTenMebibytes) {
  struct Case {
    uint64_t count;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0 KB"},
      {1536, "2 KB"},
      {10485759, "10240 KB"},
      {10485760, "10.0 MB"},
      {15728640, "15.0 MB"},
  };
  for (const Case& c : cases) {
    char out[32];
    launcher_format_bytes(out, sizeof out, c.count);
    EXPECT_STREQ(out, c.expected) << c.count;
  }
}

// The name alone gives way; prefix and suffix stay whole. The prefix has 17 characters and the
// suffix 1, so a 64-byte buffer leaves 63 - 18 = 45 for the name: 42 letters and three dots.
TEST(LauncherText, LabelsWithLongNamesFitTheirBuffer) {
  const std::string name47(47, 'N');
  char label[64];
  launcher_format_label(label, sizeof label, "Text: Automatic (", name47.c_str(), ")");
  EXPECT_EQ(std::strlen(label), 63u);
  EXPECT_EQ(std::string(label), "Text: Automatic (" + std::string(42, 'N') + "...)");
  // Here 6 + 47 = 53 characters fit, so the same name is left uncut.
  launcher_format_label(label, sizeof label, "Text: ", name47.c_str(), "");
  EXPECT_EQ(std::string(label), "Text: " + name47);
  launcher_format_label(label, sizeof label, "Speech: ", "pt-BR", "");
  EXPECT_STREQ(label, "Speech: pt-BR");
}

TEST(LauncherText, TransliterationOfLanguageNames) {
  // An unknown tag is shown as itself, so the table is reached through the tag.
  struct Case {
    const char* utf8;
    const char* ascii;
  };
  // Some literals are split because a hex escape takes in every hex digit that follows: without
  // the break, the "a" of "ais" would become part of the escape.
  const Case cases[] = {
      {"\xC3\xA7\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xA0\xC3\xA1\xC3\xA4", "ceeeaaa"},
      {"\xC3\xB6\xC3\xBC\xC3\xB1\xC3\xAD\xC3\xB3\xC3\xBA\xC3\x9F", "ounious"},
      {"Fran\xC3\xA7" "ais", "Francais"},
      {"Espa\xC3\xB1ol", "Espanol"},
      {"a\xC3\x85" "b", "a?b"},              // a two-byte letter outside the table
      {"x\xE6\x97\xA5\xE6\x9C\xAC" "y", "x?y"},  // a run of three-byte letters is one "?"
      {"", ""},
  };
  for (const Case& c : cases) {
    char out[48];
    launcher_transliterate_language(c.utf8, out, sizeof out);
    EXPECT_STREQ(out, c.ascii) << c.utf8;
  }
  // Four bytes hold three letters and the terminator, so a long name is cut without dots.
  char small[4];
  launcher_transliterate_language("Deutschland", small, sizeof small);
  EXPECT_STREQ(small, "Deu");
}

TEST(LauncherText, CompiledInLanguagesShowTheirNames) {
  // Stops the test on an empty language table, since entry 0 is read next.
  ASSERT_GT(gametext_count_languages(), 0);
  const LanguageEntry* first = gametext_get_language(0);
  char out[48];
  launcher_transliterate_language(first->tag, out, sizeof out);
  EXPECT_GT(std::strlen(out), 0u);
  for (const char* p = out; *p; ++p) EXPECT_LT(static_cast<uint8_t>(*p), 0x80);
}

TEST(LauncherText, TextFileStringsInAscii) {
  // The second string needs its explicit length of 9: built from a plain literal, it would end at
  // the embedded zero.
  const std::string image = lfix::text_image({"Pellax II - v1.0", std::string("Line\x01\0two", 9), "caf\x82 \x81\xE1\xF0"});
  const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
  char out[64];
  ASSERT_TRUE(textfile_read_string(bytes, image.size(), 11, 0, out, sizeof out));
  EXPECT_STREQ(out, "Pellax II - v1.0");
  // A zero after a control byte belongs to the string: index 2 skips "Line\1\0two" as one.
  ASSERT_TRUE(textfile_read_string(bytes, image.size(), 11, 2, out, sizeof out));
  // Bytes above 0x7F become ASCII letters: 0x82 gives e, 0x81 gives u and 0xE1 gives s. 0xF0 has
  // no counterpart and becomes a question mark.
  EXPECT_STREQ(out, "cafe us?");
  char tiny[5];
  ASSERT_TRUE(textfile_read_string(bytes, image.size(), 11, 0, tiny, sizeof tiny));
  EXPECT_STREQ(tiny, "Pell");
  // Damaged images fail without reading past their end.
  EXPECT_FALSE(textfile_read_string(bytes, 7, 11, 0, out, sizeof out));
  // Entry 11 of the offset table starts at 8 + 11 * 4 = 52, so an image of 54 bytes ends in the
  // middle of it. The 7 bytes tried before don't even hold the 8-byte header.
  EXPECT_FALSE(textfile_read_string(bytes, 11 * 4 + 10, 11, 0, out, sizeof out));
  // Index 40 lies beyond the three strings, so the search must stop at the end of the image.
  EXPECT_FALSE(textfile_read_string(bytes, image.size(), 11, 40, out, sizeof out));
  std::string wrong = image;
  wrong[0] = 'X';
  EXPECT_FALSE(textfile_read_string(reinterpret_cast<const uint8_t*>(wrong.data()), wrong.size(), 11, 0, out, sizeof out));
  std::string far = image;
  // Overwrites the low three bytes of entry 11, lowest first, with 0x7FFFFF, an offset far beyond
  // this small image.
  far[8 + 44] = char(0xFF), far[8 + 45] = char(0xFF), far[8 + 46] = char(0x7F);
  EXPECT_FALSE(textfile_read_string(reinterpret_cast<const uint8_t*>(far.data()), far.size(), 11, 0, out, sizeof out));
}

TEST(LauncherText, VersionLinesFromThePlayersTextFile) {
  struct Case {
    std::vector<std::string> strings;
    const char* line1;
    const char* line2;
  };
  // The game's name and dash are dropped in whatever case they are written. With a colon in place
  // of the dash the line stays whole.
  const Case cases[] = {
      {{"pELLAX ii - Version 1.1", "Build 7"}, "Version 1.1", "Build 7"},
      {{"Pellax II: Version 1.1"}, "Pellax II: Version 1.1", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / "HD/q7.eng", lfix::text_image(c.strings));
    // The launcher state is global and outlives each case. A dirty first byte proves that a file
    // with one string clears the second line.
    launcher.version_line2[0] = 'x';
    launcher_detect_version(dir.path.c_str());
    EXPECT_STREQ(launcher.version_line, c.line1);
    EXPECT_STREQ(launcher.version_line2, c.line2);
  }
  TempDir empty;
  launcher_detect_version(empty.path.c_str());
  EXPECT_STREQ(launcher.version_line, "version unknown");
}

TEST(LauncherText, TextFileThroughAnObjectMap) {
  TempDir dir;
  write_file(dir / "OBJECTS/ab12", lfix::text_image({"From the pack"}));
  // Targets are relative to the folder that holds the map. The line without a tab must be passed
  // over, and the carriage return must not end up in the path.
  write_file(dir / "ACTIVE-en/.q7-object-map", "HELP.ENG\t../OBJECTS/cd34\nnot a mapping\nq7.eng\t../OBJECTS/ab12\r\n");
  char path[4096];
  ASSERT_TRUE(launcher_find_textfile((dir / "ACTIVE-en").c_str(), path, sizeof path));
  EXPECT_EQ(std::string(path), dir / "ACTIVE-en/../OBJECTS/ab12");
  launcher_detect_version((dir / "ACTIVE-en").c_str());
  EXPECT_STREQ(launcher.version_line, "From the pack");
}

TEST(LauncherText, SpeechProfilesAndTheActivatedFolder) {
  TempDir dir;
  // Of the three PROFILE lines two count: the one with an empty name is skipped. Further fields
  // and a carriage return are not part of the name.
  write_file(dir / "Q7PACK.IDX", "VERSION\t1\nPROFILE\ten\tx\nPROFILE\tpt-BR\r\nPROFILE\t\t\nOBJECT\ta\tb\n");
  struct Case {
    const char* folder;
    const char* chosen;
  };
  const Case cases[] = {
      {"ACTIVE-pt-BR", "pt-BR"},
      {"ACTIVE-en", "en"},
      {"ACTIVE-", ""},
      {"other-name", ""},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(dir / c.folder);
    // Cleared for each case because a profile already set is kept, which would hide the choice
    // made from the folder's name.
    launcher.profile[0] = '\0';
    // The folder passed in is the activated one; the index lies in its parent.
    launcher_load_profiles((dir / c.folder).c_str());
    ASSERT_EQ(launcher.profile_count, 2) << c.folder;
    EXPECT_STREQ(launcher.profiles[0], "en");
    EXPECT_STREQ(launcher.profiles[1], "pt-BR");
    EXPECT_STREQ(launcher.profile, c.chosen) << c.folder;
  }
  // A profile already chosen stays.
  std::snprintf(launcher.profile, sizeof launcher.profile, "de");
  launcher_load_profiles((dir / "ACTIVE-en").c_str());
  EXPECT_STREQ(launcher.profile, "de");
  // The lookup ignores case, and a tag it has no name for gives null, so callers must test the
  // result.
  EXPECT_STREQ(launcher_profile_name("DE"), "Deutsch");
  EXPECT_EQ(launcher_profile_name("pt-BR"), nullptr);
}

TEST(LauncherFont, GlyphsAndTheirTexture) {
  for (int c = 0; c <= 0x20; ++c) {
    for (int r = 0; r < 8; ++r) EXPECT_EQ(launcher_font_glyphs[c][r], 0) << c;
  }
  for (int c = 0x21; c < 0x7F; ++c) {
    int lit = 0;
    for (int r = 0; r < 8; ++r) lit += launcher_font_glyphs[c][r] != 0;
    EXPECT_GT(lit, 0) << "glyph " << c << " is blank";
  }
  std::vector<uint8_t> pixels(size_t(LAUNCHER_FONT_TEXTURE_W) * LAUNCHER_FONT_TEXTURE_H * 4);
  launcher_font_pixels(pixels.data());
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) {
      // Glyphs stand side by side in one row of the texture, 8 pixels each, so 'A' (65) starts at
      // column 520. Each pixel takes four bytes.
      const uint8_t* p = &pixels[(size_t(row) * LAUNCHER_FONT_TEXTURE_W + 'A' * 8 + col) * 4];
      // The lowest bit of a glyph row is its leftmost pixel. The shape is in the alpha byte alone;
      // the first colour byte is 255 even where the glyph is unlit.
      EXPECT_EQ(p[3], (launcher_font_glyphs['A'][row] >> col) & 1 ? 255 : 0);
      EXPECT_EQ(p[0], 255);
    }
  }
}

}  // namespace
