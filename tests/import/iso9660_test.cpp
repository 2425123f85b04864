// SPDX-License-Identifier: MIT
// The ISO-9660 reader on xorriso images and on hand-made hostile ones.
#include "host/import/iso9660.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/import/import_fixtures.h"

using fixtures::IsoImage;
using fixtures::MemorySource;

namespace {

// Opens ISO images with the reader and checks either the listing or the exact error text, so
// rewording a message in the reader means changing it here. The first test goes through a real
// xorriso image on disk; the others build an IsoImage in memory, sometimes patch single bytes of
// it, and pass it to open_bytes, which also offers it as a fuzzing seed. Descriptors start at
// sector 16 and the root folder usually lies at 18, leaving file data from 19 on.
struct Listing {
  int ok;
  std::string error;
  IsoFileList list;
};

Listing open_bytes(const std::vector<uint8_t>& bytes) {
  fixtures::seed_bytes("iso", bytes);
  // The source made from m points into it, so m has to live until the reader has returned.
  MemorySource m{bytes};
  ByteSource src = m.source();
  Listing r;
  char err[128] = "";
  r.ok = iso9660_open(&src, &r.list, err, sizeof err);
  r.error = err;
  return r;
}

// Keeps the list's order, so comparing with a vector checks the sorting along with the names.
std::vector<std::string> paths(const IsoFileList& list) {
  std::vector<std::string> p;
  for (const IsoFileEntry& e : list.files) p.push_back(e.path);
  return p;
}

// An image whose root (sector 18) holds the given children.
IsoImage with_root(uint32_t sectors, const std::vector<IsoImage::Child>& children) {
  IsoImage img(sectors);
  img.descriptor(16, 1, 18, 2048);
  img.descriptor(17, 255);
  // The root is its own parent. With 21 sectors, 19 and 20 remain for the children's data.
  img.directory(18, 18, children);
  return img;
}

}  // namespace

TEST(Iso9660, ListsXorrisoImageInUpperCaseSortedByOffset) {
  fixtures::TempDir tmp;
  fixtures::make_game_tree(tmp / "src");
  // A lower-case name beside the upper-case tree, to show that the listing changes the case.
  fixtures::write_file(tmp / "src/lower.wav", "abc");
  fixtures::make_iso(tmp / "src", tmp / "a.iso");
  ImportFile file;
  ASSERT_TRUE(file.open((tmp / "a.iso").c_str()));
  ByteSource src = file_source_make(&file);
  IsoFileList list;
  char err[128] = "";
  ASSERT_TRUE(iso9660_open(&src, &list, err, sizeof err)) << err;
  std::set<std::string> got;
  for (size_t i = 0; i < list.files.size(); ++i) {
    got.insert(list.files[i].path);
    if (i) {
      // The comparison is a strict "comes before", so a sorted list has no entry that precedes its
      // left neighbour; equal ones would pass.
      EXPECT_FALSE(iso9660_compare_files(list.files[i], list.files[i - 1]));
    }
  }
  EXPECT_TRUE(got.count("LOWER.WAV"));  // ";1" gone, upper case
  EXPECT_TRUE(got.count("SMK/INTRO.SMK"));
  EXPECT_TRUE(got.count("SETUP.EXE"));
  const IsoFileEntry* intro = nullptr;
  for (const IsoFileEntry& e : list.files)
    if (e.path == "SMK/INTRO.SMK") intro = &e;
  ASSERT_TRUE(intro);
  EXPECT_EQ(intro->size, 200000u);
  std::string want = fixtures::read_file(tmp / "src/SMK/INTRO.SMK");
  std::vector<char> buf(300000);
  uint64_t count = 0;
  // Asks for 5000 bytes at 199000 in a file of 200000, so 1000 are left to give.
  ASSERT_TRUE(iso9660_read_file(&src, intro, 199000, buf.data(), 5000, &count));
  EXPECT_EQ(count, 1000u);  // clipped at the file's end
  EXPECT_EQ(std::memcmp(buf.data(), want.data() + 199000, 1000), 0);
  // One past the end is an error, while the end itself, in the next check, is a valid read of
  // nothing.
  EXPECT_FALSE(iso9660_read_file(&src, intro, 200001, buf.data(), 1, &count));
  EXPECT_TRUE(iso9660_read_file(&src, intro, 200000, buf.data(), 1, &count));
  EXPECT_EQ(count, 0u);
}

TEST(Iso9660, SizeLimitsAndDescriptorSearch) {
  IsoImage exact(17);               // 34,816 bytes: sectors 0..16, the descriptor in the last one
  exact.descriptor(16, 1, 16, 0);   // an empty root inside the image
  Listing r = open_bytes(exact.bytes);
  EXPECT_TRUE(r.ok) << r.error;
  // One byte less, 34,815, and the last descriptor sector is no longer whole.
  std::vector<uint8_t> small(exact.bytes.begin(), exact.bytes.end() - 1);
  EXPECT_EQ(open_bytes(small).error, "source is too small for ISO-9660");

  IsoImage supplementary(20);
  // A type 2 descriptor must be stepped over: the primary one follows at 17.
  supplementary.descriptor(16, 2);
  supplementary.descriptor(17, 1, 18, 2048);
  supplementary.directory(18, 18, {{"A.DAT;1", 19, 10, false}});
  r = open_bytes(supplementary.bytes);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(paths(r.list), std::vector<std::string>{"A.DAT"});

  IsoImage terminated(20);
  // The terminator ends the search, although a valid primary descriptor stands right behind it.
  terminated.descriptor(16, 255);
  terminated.descriptor(17, 1, 18, 2048);
  EXPECT_EQ(open_bytes(terminated.bytes).error, "ISO-9660 primary volume descriptor not found");
  // 40,000 zero bytes pass the size check, so here it is the missing signature that is reported.
  EXPECT_EQ(open_bytes(std::vector<uint8_t>(40000, 0)).error, "ISO-9660 primary volume descriptor not found");

  IsoImage bad_root(20);
  bad_root.descriptor(16, 1, 18, 2048);
  // The root record starts at 156 in the descriptor and its flags byte is at 25 within it.
  bad_root.sector(16)[156 + 25] = 0;  // not a directory
  EXPECT_EQ(open_bytes(bad_root.bytes).error, "invalid ISO-9660 root directory");
}

TEST(Iso9660, NamesAreCleanedOrRefused) {
  // The version suffix and a trailing dot are dropped and the case is raised, giving README.TXT
  // and NODOT.
  Listing r = open_bytes(with_root(21, {{"readme.txt;1", 19, 5, false}, {"NODOT.", 20, 5, false}}).bytes);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(paths(r.list), (std::vector<std::string>{"README.TXT", "NODOT"}));

  // The names stand in otherwise valid images, so the name alone causes the refusal. "..;1" shows
  // that the check must also catch what is left once the version is cut off.
  struct Case {
    std::string id;
    const char* error;
  } cases[] = {
      {"...", "unsupported ISO filename"},
      {"A/B", "unsupported ISO filename"},
      {"A\\B", "unsupported ISO filename"},
      {std::string("A\x01", 2), "unsupported ISO filename"},
      {"..;1", "unsupported ISO filename"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(open_bytes(with_root(21, {{c.id, 19, 5, false}}).bytes).error, c.error) << c.id;
  }
  // Two spellings of one name (versions ;1 and ;2) refuse the image.
  EXPECT_EQ(open_bytes(with_root(21, {{"A.DAT;1", 19, 5, false}, {"a.dat;2", 20, 5, false}}).bytes).error,
            "too many ISO files or out of memory");
}

TEST(Iso9660, MalformedRecords) {
  IsoImage empty_id = with_root(21, {});
  // Offset 68 is the first place after "." and "..". The record is well formed at 34 bytes; just
  // its identifier is empty.
  IsoImage::record(empty_id.sector(18) + 68, 19, 5, false, "");
  EXPECT_EQ(open_bytes(empty_id.bytes).error, "unsupported ISO filename");

  IsoImage short_record = with_root(21, {});
  // A length of 20 is below the 33 bytes of the fixed part, yet not zero, which would mean the end
  // of the sector's records.
  short_record.sector(18)[68] = 20;
  EXPECT_EQ(open_bytes(short_record.bytes).error, "invalid ISO directory record");

  IsoImage long_id = with_root(21, {{"A.DAT", 19, 5, false}});
  // Byte 32 of a record holds the identifier's length; this record has 38 bytes in all.
  long_id.sector(18)[68 + 32] = 200;  // identifier longer than the record
  EXPECT_EQ(open_bytes(long_id.bytes).error, "invalid ISO filename record");

  IsoImage outside(21);
  outside.descriptor(16, 1, 500, 2048);
  EXPECT_EQ(open_bytes(outside.bytes).error, "ISO directory extent is outside the image");
}

TEST(Iso9660, ZeroLengthByteMidSectorContinuesAtNextSector) {
  IsoImage img(24);
  // A root of 4096 bytes covers sectors 18 and 19, so the walk has to go on into the second one.
  img.descriptor(16, 1, 18, 4096);
  img.directory(18, 18, {{"A.DAT", 20, 1, false}});
  // After A.DAT a zero length byte; the rest of the sector holds garbage never read.
  std::memset(img.sector(18) + 120, 0, 1);
  // A.DAT's record ends at 68 + 38 = 106, where the zeroed image already supplies the zero length.
  // A reader that merely skipped zero bytes would run into this garbage and not reach B.DAT.
  std::memset(img.sector(18) + 121, 0xEE, 2048 - 121);
  IsoImage::record(img.sector(19), 21, 1, false, "B.DAT");
  Listing r = open_bytes(img.bytes);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(paths(r.list), (std::vector<std::string>{"A.DAT", "B.DAT"}));
}

TEST(Iso9660, FilesBeyondTheImageAreLeftOutAndRemembered) {
  // The image ends at 21 * 2048 = 43,008. IN.DAT ends at 39,012; OUT.DAT starts at 40,960 and
  // would end at 45,960.
  Listing r = open_bytes(with_root(21, {{"IN.DAT", 19, 100, false}, {"OUT.DAT", 20, 5000, false}}).bytes);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(paths(r.list), std::vector<std::string>{"IN.DAT"});
  ASSERT_EQ(r.list.beyond_image.size(), 1u);
  EXPECT_EQ(r.list.beyond_image[0].path, "OUT.DAT");
  EXPECT_FALSE(r.list.beyond_image[0].directory);
}

TEST(Iso9660, DepthSixteenIsListedSeventeenIsRefused) {
  for (int depth : {16, 17}) {
    IsoImage img(20 + depth + 1);
    img.descriptor(16, 1, 18, 2048);
    img.descriptor(17, 255);
    uint32_t s = 18;
    // A chain of folders from sector 18, each holding just the next. After the loop s is 18 +
    // depth, the sector of the innermost folder, which gets the file.
    for (int level = 0; level < depth; ++level, ++s) img.directory(s, s - 1, {{"D", s + 1, 2048, true}});
    img.directory(s, s - 1, {{"LEAF.DAT", 19, 1, false}});
    Listing r = open_bytes(img.bytes);
    if (depth == 16) {
      ASSERT_TRUE(r.ok) << r.error;
      ASSERT_EQ(r.list.files.size(), 1u);
      // Sixteen times "D/" plus the eight characters of LEAF.DAT: 40.
      EXPECT_EQ(r.list.files[0].path.size(), 16 * 2 + 8u);
    } else {
      EXPECT_EQ(r.error, "ISO directory exceeds safety limits");
      // A refusal must not leave a partial listing behind.
      EXPECT_TRUE(r.list.files.empty());
    }
  }
}

TEST(Iso9660, SharedAndLoopingExtentsAreWalkedOnce) {
  // Every folder lists the next one twice: without a record of walked extents the walk
  // would visit 2^16 folders.
  IsoImage shared(40);
  shared.descriptor(16, 1, 18, 2048);
  // The last folder points at sector 34, which makes 16 levels, the depth the test above accepts;
  // so nesting alone does not explain the refusal.
  for (uint32_t s = 18; s < 34; ++s) shared.directory(s, s, {{"A", s + 1, 2048, true}, {"B", s + 1, 2048, true}});
  EXPECT_EQ(open_bytes(shared.bytes).error, "ISO directory exceeds safety limits");

  IsoImage loop(22);
  loop.descriptor(16, 1, 18, 2048);
  loop.directory(18, 18, {{"SUB", 19, 2048, true}});
  // BACK leads to the root's own extent, which closes the circle.
  loop.directory(19, 18, {{"BACK", 18, 2048, true}});
  EXPECT_EQ(open_bytes(loop.bytes).error, "ISO directory exceeds safety limits");
}

TEST(Iso9660, EqualOffsetsAreOrderedByPath) {
  // Z.DAT and A.DAT are empty and share sector 20, so the path has to break the tie; M.DAT at 19
  // comes first despite being listed last.
  Listing r = open_bytes(with_root(21, {{"Z.DAT", 20, 0, false}, {"A.DAT", 20, 0, false}, {"M.DAT", 19, 1, false}}).bytes);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(paths(r.list), (std::vector<std::string>{"M.DAT", "A.DAT", "Z.DAT"}));
}
