// SPDX-License-Identifier: MIT
// CUE sheets written by hand and BIN images made by mkbin from xorriso images.
#include "host/import/cue_bin.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/import/iso9660.h"
#include "tests/import/import_fixtures.h"

using fixtures::MemorySource;

// Tests the two steps that make a CUE/BIN pair readable as an ISO image. cue_parse takes the
// sheet's text and gives the BIN name and track mode; bin_open takes a raw source with that mode,
// and bin_make_source lays a view over it that shows only the 2048 user bytes of each 2352-byte
// sector. The view reads through both the BinImage and the raw source, so these must stay alive
// while it is used. Hand-made sectors test positions and framing, and images converted from a real
// ISO test the whole path.
TEST(CueParse, AcceptsOneDataTrackInAnyCase) {
  struct Case {
    const char* text;
    const char* name;
    uint32_t mode;
  } cases[] = {
      {"FILE \"GAME DISC.BIN\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n", "GAME DISC.BIN", 1},
      {"file game.bin binary\ntrack 01 MODE2/2352\nindex 01 00:00:00", "game.bin", 2},
      {"REM a comment\nCATALOG 0000\nFile\tx.bin BINARY\nTrack 01 MODE1/2352\nPREGAP 00:02:00\nIndex 01 00:00:00\n",
       "x.bin", 1},
  };
  for (const Case& c : cases) {
    char name[1024], err[128] = "";
    uint32_t mode = 0;
    // The cases also cover CRLF and bare LF, a tab after the keyword, a last line without a
    // newline, and REM, CATALOG and PREGAP lines that leave the result unchanged.
    ASSERT_TRUE(cue_parse(c.text, name, sizeof name, &mode, err, sizeof err)) << c.text << ": " << err;
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(mode, c.mode);
  }
}

TEST(CueParse, RefusesEverythingElse) {
  // 4 + 1020 characters make a line of 1024 before its newline, refused for its length although a
  // short REM line is accepted.
  const std::string long_line = "REM " + std::string(1020, 'x') + "\n";
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "CUE must contain one BIN and one data track at 00:00:00"},
      {"FILE a.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n", "unsupported CUE track mode"},
      {"FILE a.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\nTRACK 02 MODE1/2352\nINDEX 01 00:00:00\n",
       "CUE must contain one BIN and one data track at 00:00:00"},
      {"FILE a.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\nFILE b.bin BINARY\n",
       "CUE must contain one BIN and one data track at 00:00:00"},
      {"FILE a.bin BINARY\nTRACK 01 mode1/2352\nINDEX 01 00:00:00\n", "unsupported CUE track mode"},
      {"FILE a.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 00 00:00:00\n", "unsupported CUE track index"},
      {"FILE \"a.bin BINARY\n", "invalid CUE FILE line"},
      {"FILE\n", "invalid CUE FILE line"},
      {"FILE \"\" BINARY\n", "invalid CUE FILE line"},
      {long_line, "CUE line is too long"},
      {"FILE a.bin BINARY\nTRACK 01 MODE1/2352\n", "CUE must contain one BIN and one data track at 00:00:00"},
  };
  // Keywords match in any case, but the mode does not: mode1/2352 is refused. A second AUDIO track
  // fails on its mode, while a second data track has a good mode and fails the rule of one track.
  for (const Case& c : cases) {
    char name[1024], err[128] = "";
    uint32_t mode = 0;
    EXPECT_FALSE(cue_parse(c.text.c_str(), name, sizeof name, &mode, err, sizeof err)) << c.text;
    EXPECT_STREQ(err, c.error) << c.text;
  }
  char small[4], err[128] = "";
  uint32_t mode = 0;
  // The name needs 8 characters and a terminator; with 4 bytes of room the parse fails instead of
  // giving a shortened name.
  EXPECT_FALSE(cue_parse("FILE abcd.bin BINARY\n", small, sizeof small, &mode, err, sizeof err));
  EXPECT_STREQ(err, "CUE filename is too long");
}

namespace {

// A raw image of n sectors in the mode, each user byte its own position's low byte.
MemorySource raw_image(uint32_t sectors, uint8_t mode) {
  MemorySource m;
  m.bytes.assign(static_cast<size_t>(sectors) * 2352, 0);
  for (uint32_t s = 0; s < sectors; ++s) {
    uint8_t* p = m.bytes.data() + static_cast<size_t>(s) * 2352;
    // The sync pattern is ten 0xFF bytes between two zeros, at bytes 0 and 11, which the zero fill
    // has already set.
    std::memset(p + 1, 0xFF, 10);
    p[15] = mode;
    // Mode 1 data follows the 16-byte header directly; mode 2 has an 8-byte subheader in between,
    // hence 24.
    uint8_t* user = p + (mode == 1 ? 16 : 24);
    for (uint32_t i = 0; i < 2048; ++i) user[i] = static_cast<uint8_t>(s * 2048 + i);
  }
  return m;
}

}  // namespace

TEST(BinImage, UserDataViewAndFraming) {
  MemorySource m = raw_image(17, 1);
  ByteSource raw = m.source(), user;
  BinImage image;
  char err[128] = "";
  ASSERT_TRUE(bin_open(&image, &raw, 1, err, sizeof err)) << err;
  bin_make_source(&image, &user);
  EXPECT_EQ(user.size, 34816u);
  uint8_t buf[200];
  uint64_t got = 0;
  // Positions 1948 to 2047 come from sector 0 and the other 100 bytes from sector 1, so the view
  // must step over the 304 raw bytes between the two data areas.
  ASSERT_TRUE(user.read(user.user, 2048 - 100, buf, 200, &got));  // across two raw sectors
  EXPECT_EQ(got, 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(buf[i], static_cast<uint8_t>(1948 + i)) << i;
  ASSERT_TRUE(user.read(user.user, 34816 - 10, buf, 200, &got));
  EXPECT_EQ(got, 10u);
  EXPECT_FALSE(user.read(user.user, 34817, buf, 1, &got));

  // The sectors carry 1 in their mode byte. The failed open must leave the image usable, as the
  // view over it is read again below.
  EXPECT_FALSE(bin_open(&image, &raw, 2, err, sizeof err));
  EXPECT_STREQ(err, "BIN sector framing does not match CUE mode");

  // A damaged sector further in fails the read that touches it.
  m.bytes[5 * 2352 + 3] = 0;
  // User position 10247 lies in sector 5. The damage came after bin_open, so only a framing check
  // made during the read can notice it.
  EXPECT_FALSE(user.read(user.user, 5 * 2048 + 7, buf, 1, &got));
  EXPECT_TRUE(user.read(user.user, 4 * 2048, buf, 100, &got));

  MemorySource odd;
  odd.bytes.assign(2352 * 2 + 1, 0);
  ByteSource odd_raw = odd.source();
  EXPECT_FALSE(bin_open(&image, &odd_raw, 1, err, sizeof err));
  EXPECT_STREQ(err, "BIN size is not a whole number of raw sectors");
  MemorySource none;
  ByteSource none_raw = none.source();
  // Zero is a multiple of 2352, yet an empty image is refused with the same message.
  EXPECT_FALSE(bin_open(&image, &none_raw, 1, err, sizeof err));
  EXPECT_STREQ(err, "BIN size is not a whole number of raw sectors");
}

TEST(BinImage, MkbinImagesReadAsTheirIso) {
  fixtures::TempDir tmp;
  fixtures::make_game_tree(tmp / "src");
  fixtures::make_iso(tmp / "src", tmp / "a.iso");
  std::string iso = fixtures::read_file(tmp / "a.iso");
  for (int mode : {1, 2}) {
    std::string bin = tmp / ("m" + std::to_string(mode) + ".bin");
    fixtures::make_bin(tmp / "a.iso", bin, mode);
    ImportFile file;
    ASSERT_TRUE(file.open(bin.c_str()));
    ByteSource raw = file_source_make(&file), user;
    BinImage image;
    char err[128] = "";
    ASSERT_TRUE(bin_open(&image, &raw, static_cast<uint32_t>(mode), err, sizeof err)) << err;
    bin_make_source(&image, &user);
    // Must hold before the read below, which asks for exactly the ISO's length from the view.
    ASSERT_EQ(user.size, iso.size());
    std::string back(iso.size(), 0);
    ASSERT_TRUE(iso9660_read(&user, 0, back.data(), back.size()));
    EXPECT_TRUE(back == iso) << "mode " << mode;
  }
}
