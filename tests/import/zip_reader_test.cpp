// SPDX-License-Identifier: MIT
// The ZIP reader on archives made by zip (ZIP64 included) and on hand-made hostile ones.
#include "host/import/zip_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "tests/import/import_fixtures.h"

using fixtures::TempDir;

namespace {

// Checks the ZIP reader from opening and whole imports down to single-entry reads, seekable
// streams and the name and ZIP64 helpers. Ordinary archives come from the zip tool; the rest are
// described as lists of RawEntry and written out by build_zip, some then patched at fixed offsets
// of the end record. import_error and open_error reduce a call to "ok" or its message, so tables
// of cases can compare plain strings and depend on the reader's exact wording.
struct RawEntry {
  std::string name;
  std::string data;
  // 8 deflates the data and 0 stores it; with any other number the data is written unchanged under
  // that label.
  uint16_t method = 8;
  uint16_t flags = 0;
  bool bad_crc = false;
  // UINT64_MAX means the real size.
  uint64_t declared_size = UINT64_MAX;  // the size the directory claims, when not the data's
};

// Low byte first, as ZIP stores its numbers, and just the low 16 bits are kept: 8192 becomes 00
// 20.
void put16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v));
  s.push_back(static_cast<char>(v >> 8));
}
// The low half goes first, so the whole value is little-endian: 0x12345678 becomes 78 56 34 12.
void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

std::string deflate_raw(const std::string& data) {
  z_stream z{};
  // Negative window bits select raw deflate, without the zlib header and checksum, which is what a
  // ZIP entry holds.
  deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  // deflateBound covers the worst case, so the single call with Z_FINISH can complete the stream.
  std::string out(deflateBound(&z, data.size()) + 16, 0);
  // zlib's next_in may be declared non-const, but the input is just read.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // Cuts the worst-case buffer down to the bytes really produced.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A ZIP archive written byte by byte, for what the zip tool refuses to make.
std::string build_zip(const std::vector<RawEntry>& entries, const std::string& comment = "") {
  std::string file, dir;
  for (const RawEntry& e : entries) {
    std::string body = e.method == 8 ? deflate_raw(e.data) : e.data;
    // The CRC covers the uncompressed data, whatever the method.
    uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()),
                                                static_cast<uInt>(e.data.size())));
    // Flipping one bit is sure to give a wrong value. Both headers get the same one, so comparing
    // them reveals nothing; the data has to be checked.
    if (e.bad_crc) crc ^= 1;
    // The headers have 32 bits for a size; a claimed 3,000,000,000 still fits below 4,294,967,296.
    uint32_t size = e.declared_size == UINT64_MAX ? static_cast<uint32_t>(e.data.size())
                                                  : static_cast<uint32_t>(e.declared_size);
    // Taken before the local header is appended, since the directory entry must point at the
    // header's first byte.
    uint32_t offset = static_cast<uint32_t>(file.size());
    file += "PK\x03\x04";
    // Version needed, flags, method, time and date together as zero, then the CRC; the compressed
    // and uncompressed sizes follow in that order.
    put16(file, 20), put16(file, e.flags), put16(file, e.method), put32(file, 0), put32(file, crc);
    put32(file, static_cast<uint32_t>(body.size())), put32(file, size);
    put16(file, static_cast<uint32_t>(e.name.size())), put16(file, 0);
    file += e.name + body;
    dir += "PK\x01\x02";
    // A directory entry has a "version made by" field before the version needed, hence the second
    // 20.
    put16(dir, 20), put16(dir, 20), put16(dir, e.flags), put16(dir, e.method), put32(dir, 0), put32(dir, crc);
    put32(dir, static_cast<uint32_t>(body.size())), put32(dir, size);
    // After the name length come the lengths of the extra field and comment, the disk number and
    // the internal attributes, all zero. The external attributes and the header offset close the
    // fixed part.
    put16(dir, static_cast<uint32_t>(e.name.size())), put16(dir, 0), put16(dir, 0), put16(dir, 0), put16(dir, 0);
    put32(dir, 0), put32(dir, offset);
    dir += e.name;
  }
  uint32_t dir_offset = static_cast<uint32_t>(file.size());
  file += dir + "PK\x05\x06";
  // The end record is 22 bytes plus the comment. The tests patch it by offset: total count at 10,
  // directory offset at 16, comment length at 20.
  put16(file, 0), put16(file, 0), put16(file, static_cast<uint32_t>(entries.size()));
  put16(file, static_cast<uint32_t>(entries.size())), put32(file, static_cast<uint32_t>(dir.size()));
  put32(file, dir_offset), put16(file, static_cast<uint32_t>(comment.size()));
  return file + comment;
}

// Runs the whole import into out, so it also reports errors that show up in entry names and data.
std::string import_error(const std::string& zip, const std::string& out) {
  char err[128] = "";
  if (zip_import(zip.c_str(), out.c_str(), nullptr, err, sizeof err)) return "ok";
  return err;
}

// Opens and closes without extracting, which singles out errors in the end record and the central
// directory.
std::string open_error(const std::string& zip) {
  char err[128] = "";
  ZipArchive* a = zip_open(zip.c_str(), err, sizeof err);
  zip_close(a);
  return a ? "ok" : err;
}

}  // namespace

TEST(ZipReader, ExtractsZipToolArchiveAndStripsOneTopFolder) {
  TempDir tmp;
  // The whole tree sits below GAME, so the result can match game_files just when that folder is
  // removed from the paths.
  fixtures::make_game_tree(tmp / "src/GAME");
  fixtures::make_zip(tmp / "src", tmp / "a.zip");
  ASSERT_EQ(import_error(tmp / "a.zip", tmp / "out"), "ok");
  EXPECT_EQ(fixtures::list_tree(tmp / "out"), fixtures::game_files());
  // Equal names would not reveal damaged content; this file is large enough to need several
  // chunks.
  EXPECT_EQ(fixtures::read_file(tmp / "out/SMK/INTRO.SMK"), fixtures::read_file(tmp / "src/GAME/SMK/INTRO.SMK"));

  fixtures::write_file(tmp / "src/TOP.WAV", "x");  // one top-level file keeps every path
  fixtures::make_zip(tmp / "src", tmp / "b.zip");
  ASSERT_EQ(import_error(tmp / "b.zip", tmp / "out2"), "ok");
  EXPECT_TRUE(fixtures::exists(tmp / "out2/GAME/Q7.ENG"));
  EXPECT_TRUE(fixtures::exists(tmp / "out2/TOP.WAV"));
}

TEST(ZipReader, Zip64ArchivesFromZipFzOpen) {
  TempDir tmp;
  fixtures::make_game_tree(tmp / "src");
  // -fz makes zip write ZIP64 records even for small files.
  fixtures::make_zip(tmp / "src", tmp / "a.zip", "-q -r -fz");
  ASSERT_EQ(import_error(tmp / "a.zip", tmp / "out"), "ok");
  EXPECT_EQ(fixtures::list_tree(tmp / "out"), fixtures::game_files());

  // Saturated end-record fields with ZIP64 records behind them open; without a locator they do not.
  std::string plain = build_zip({{"Q7.ENG", "text"}});
  std::string saturated = plain;
  // Without a comment the end record is exactly the last 22 bytes.
  size_t end = saturated.size() - 22;
  // 0xFFFF in the total count says that the real number is in a ZIP64 record, which this file does
  // not have.
  saturated[end + 10] = saturated[end + 11] = '\xFF';
  fixtures::write_file(tmp / "sat.zip", saturated);
  EXPECT_EQ(open_error(tmp / "sat.zip"), "not a ZIP archive (no central directory)");

  // Keeps the entry and the directory and leaves the end record off, so that the ZIP64 records can
  // go in between.
  std::string z64 = plain.substr(0, end);
  uint64_t dir_offset = 0;
  // Copies four bytes into the low half of a zeroed 64-bit value, which relies on a little-endian
  // host, as do the copies below.
  std::memcpy(&dir_offset, plain.data() + end + 16, 4);
  uint64_t dir_size = end - dir_offset, end64_at = z64.size();
  z64 += "PK\x06\x06";
  // The 56-byte record without its signature, so an index here is the format's offset minus 4.
  std::string rec(52, 0);
  // The record's own size field leaves out the signature and itself: 56 - 12 = 44.
  rec[0] = 44;
  uint64_t one = 1;
  // The entry count on this disk and in total, followed by the directory's size and offset.
  std::memcpy(&rec[20], &one, 8), std::memcpy(&rec[28], &one, 8);
  std::memcpy(&rec[36], &dir_size, 8), std::memcpy(&rec[44], &dir_offset, 8);
  z64 += rec + "PK\x06\x07";
  // The 20-byte locator without its signature: the ZIP64 record's offset at 4 and the number of
  // disks at 12.
  std::string loc(16, 0);
  std::memcpy(&loc[4], &end64_at, 8);
  loc[12] = 1;
  // The locator has to stand directly before the classic end record, where a reader looks for it.
  z64 += loc + saturated.substr(end);
  fixtures::write_file(tmp / "z64.zip", z64);
  EXPECT_EQ(open_error(tmp / "z64.zip"), "ok");
  EXPECT_EQ(import_error(tmp / "z64.zip", tmp / "out64"), "ok");
  EXPECT_EQ(fixtures::read_file(tmp / "out64/Q7.ENG"), "text");
}

TEST(ZipReader, EndRecordBehindLongCommentAndFalseSignature) {
  TempDir tmp;
  // The longest comment a 16-bit length can state; it puts the end record 65,557 bytes before the
  // end of the file.
  std::string comment(65535, 'c');
  fixtures::write_file(tmp / "long.zip", build_zip({{"Q7.ENG", "t"}}, comment));
  EXPECT_EQ(open_error(tmp / "long.zip"), "ok");
  std::string tricky(100, 'c');
  tricky.replace(50, 4, "PK\x05\x06");
  // The false record claims 65,535 comment bytes where 100 - 50 - 22 = 28 are left, so the search
  // must pass over it and find the real one further back.
  tricky[50 + 20] = tricky[50 + 21] = '\xFF';  // its own comment would run past the file's end
  fixtures::write_file(tmp / "tricky.zip", build_zip({{"Q7.ENG", "t"}}, tricky));
  EXPECT_EQ(open_error(tmp / "tricky.zip"), "ok");
  std::string too_long = build_zip({{"Q7.ENG", "t"}}, comment) + "xx";  // the record now lies before the window
  fixtures::write_file(tmp / "broken.zip", too_long);
  EXPECT_EQ(open_error(tmp / "broken.zip"), "not a ZIP archive (no central directory)");
}

TEST(ZipReader, OpenRefusesDamagedDirectories) {
  TempDir tmp;
  std::string good = build_zip({{"Q7.ENG", "text"}, {"HELP.ENG", "help"}});
  size_t end = good.size() - 22;
  // The last two cases splice new bytes into the end record: a total count of 3 at offset 10, and
  // a directory offset of 65,520 at 16. The strings give their length explicitly because they
  // contain zero bytes.
  struct Case {
    std::string bytes;
    const char* error;
  } cases[] = {
      {"PK", "not a ZIP archive (no central directory)"},
      {std::string(100, 'x'), "not a ZIP archive (no central directory)"},
      {good.substr(0, end) + std::string(good, end, 10) + std::string("\x03\x00", 2) + good.substr(end + 12),
       "ZIP central directory is corrupt"},  // three entries declared, two present
      {good.substr(0, end) + std::string(good, end, 16) + std::string("\xF0\xFF\x00\x00", 4) + good.substr(end + 20),
       "ZIP central directory is too large"},  // directory beyond the file
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    fixtures::write_file(tmp / "c.zip", cases[i].bytes);
    EXPECT_EQ(open_error(tmp / "c.zip"), cases[i].error) << i;
  }
  EXPECT_EQ(open_error(tmp / "missing.zip"), "could not open ZIP");
}

TEST(ZipReader, ImportRefusesHostileEntries) {
  TempDir tmp;
  // The values after name and data are method, flags, CRC damage and claimed size. So 8, 1 sets
  // the encryption bit, 12 is a method the reader lacks, and the 3,000,000,000 case claims that
  // size for one stored byte. The collision cases differ in case or separator alone, while the
  // same folder listed twice is accepted.
  struct Case {
    std::vector<RawEntry> entries;
    const char* error;
  } cases[] = {
      {{{"../Q7.ENG", "x"}}, "ZIP contains an unsafe non-regular entry"},
      {{{"A/../../Q7.ENG", "x"}}, "ZIP contains an unsafe non-regular entry"},
      {{{"/abs/Q7.ENG", "x"}}, "ZIP contains an unsafe non-regular entry"},
      {{{"\\abs\\Q7.ENG", "x"}}, "ZIP contains an unsafe non-regular entry"},
      {{{"C:Q7.ENG", "x"}}, "ZIP contains an unsafe non-regular entry"},
      {{{"A/./Q7.ENG", "x"}}, "ZIP contains an unsafe non-regular entry"},
      {{{"Q7\x01.ENG", "x"}}, "ZIP contains an unsafe non-regular entry"},
      {{{"Q7.ENG", "x"}, {"q7.eng", "y"}}, "ZIP contains case-colliding paths"},
      {{{"PL8\\A.PL8", "x"}, {"pl8/a.pl8", "y"}}, "ZIP contains case-colliding paths"},
      {{{"Q7.ENG", "x", 8, 1}}, "encrypted ZIP entries are not supported"},
      {{{"Q7.ENG", "x", 12}}, "ZIP entry uses an unsupported compression method"},
      {{{"Q7.ENG", "some text", 8, 0, true}}, "ZIP entry is corrupt"},
      {{{"Q7.ENG", "some text", 0, 0, true}}, "ZIP entry is corrupt"},
      {{{"Q7.ENG", "x", 0, 0, false, 3000000000ull}}, "ZIP exceeds import quotas"},
      {{{"README", "x"}, {"SETUP.EXE", "y"}}, "ZIP contains no Pellax II game files"},
      {{{"README", "x"}, {"DISC.ISO", "y"}}, "ZIP wraps a disc image; unzip it and select the ISO or CUE"},
      {{{"GAME/", "", 0}, {"GAME/", "", 0}, {"GAME//Q7.ENG", "x"}}, "ok"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Separate archives and out folders, so files from one case cannot hide or cause the failure
    // of another.
    std::string zip = tmp / ("c" + std::to_string(i) + ".zip");
    fixtures::write_file(zip, build_zip(cases[i].entries));
    EXPECT_EQ(import_error(zip, tmp / ("o" + std::to_string(i))), cases[i].error) << i;
  }
  // Nothing was written outside the out folders.
  for (const std::string& f : fixtures::list_tree(tmp.path))
    EXPECT_TRUE(f.rfind("o", 0) == 0 || f.rfind("c", 0) == 0) << f;
  // o16 is the case's index in the table; adding a case before the last one shifts it.
  EXPECT_TRUE(fixtures::exists(tmp / "o16/Q7.ENG"));  // repeated separators collapse, top folder stripped
}

TEST(ZipReader, ImportQuotaOfFileCount) {
  TempDir tmp;
  std::vector<RawEntry> entries;
  // The files are empty, so the quota on their number is reached and not one on their size.
  for (int i = 0; i < 8192; ++i) entries.push_back({"F" + std::to_string(i) + ".DAT", "", 0});
  fixtures::write_file(tmp / "many.zip", build_zip(entries));
  EXPECT_EQ(import_error(tmp / "many.zip", tmp / "o"), "ZIP exceeds import quotas");
  // One entry fewer is accepted, which pins the limit between 8191 and 8192.
  entries.pop_back();
  fixtures::write_file(tmp / "fits.zip", build_zip(entries));
  EXPECT_EQ(import_error(tmp / "fits.zip", tmp / "o2"), "ok");
  EXPECT_EQ(fixtures::list_tree(tmp / "o2").size(), 8191u);
}

TEST(ZipReader, ClassifiesGameFilesDiscImagesAndCueSheets) {
  TempDir tmp;
  // Expected kinds: 3 for a cue sheet, 2 for a disc image, 1 for game files and 0 for none of
  // these. A cue sheet wins over an image listed before it, and the name comes back in the
  // archive's own spelling.
  struct Case {
    std::vector<RawEntry> entries;
    int32_t kind;
    const char* name;
  } cases[] = {
      {{{"README.TXT", "x"}, {"disc/Game.ISO", "iso"}}, 2, "disc/Game.ISO"},
      {{{"game.bin", "b"}, {"README.TXT", "x"}, {"game.cue", "c"}}, 3, "game.cue"},
      {{{"game.iso", "i"}, {"game.cue", "c"}}, 3, "game.cue"},
      {{{"README.TXT", "x"}, {"Q7.ENG", "t"}}, 1, ""},
      {{{"README.TXT", "x"}}, 0, ""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    fixtures::write_file(tmp / "c.zip", build_zip(cases[i].entries));
    // No case expects -1, so a kind left unset shows up as a mismatch.
    int32_t kind = -1;
    // name starts uninitialized: where "" is expected, zip_classify has to write the terminator
    // itself.
    char name[512], err[128] = "";
    ASSERT_TRUE(zip_classify((tmp / "c.zip").c_str(), &kind, name, sizeof name, err, sizeof err)) << err;
    EXPECT_EQ(kind, cases[i].kind) << i;
    EXPECT_STREQ(name, cases[i].name) << i;
  }
}

TEST(ZipReader, WholeEntryReads) {
  TempDir tmp;
  fixtures::write_file(tmp / "a.zip", build_zip({{"dir/Game.cue", "FILE x\n"}, {"bad.cue", "text", 8, 0, true}}));
  char buf[64], err[128] = "";
  uint64_t size = 0;
  // The lookup ignores case and accepts either separator.
  ASSERT_TRUE(zip_read_entry((tmp / "a.zip").c_str(), "DIR\\GAME.CUE", buf, sizeof buf, &size, err, sizeof err));
  // Built from the reported size, so the check does not depend on a terminator in buf.
  EXPECT_EQ(std::string(buf, size), "FILE x\n");
  // The entry has 7 bytes and the buffer is said to hold 3; it is refused, not cut short.
  EXPECT_FALSE(zip_read_entry((tmp / "a.zip").c_str(), "dir/Game.cue", buf, 3, &size, err, sizeof err));
  EXPECT_STREQ(err, "ZIP entry is too large");
  EXPECT_FALSE(zip_read_entry((tmp / "a.zip").c_str(), "none", buf, sizeof buf, &size, err, sizeof err));
  EXPECT_STREQ(err, "ZIP entry was not found");
  // The CRC damage shows up here under the general read error, unlike in an import.
  EXPECT_FALSE(zip_read_entry((tmp / "a.zip").c_str(), "bad.cue", buf, sizeof buf, &size, err, sizeof err));
  EXPECT_STREQ(err, "could not read ZIP entry");
}

TEST(ZipStream, SeeksBothWaysAndVerifiesTheWholeEntry) {
  TempDir tmp;
  std::string data(300000, 0);
  // i >> 9 steps up every 512 bytes, so neighbouring blocks differ and a read that is off by one
  // block does not match.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7) ^ (i >> 9));
  for (uint16_t method : {uint16_t(0), uint16_t(8)}) {
    // The damaged variant must still deliver correct reads: the wrong CRC is noticed when the
    // whole entry is verified.
    for (bool corrupt : {false, true}) {
      std::string zip = tmp / "s.zip";
      fixtures::write_file(zip, build_zip({{"disc.iso", data, method, 0, corrupt}}));
      ZipStream stream;
      char err[128] = "";
      ASSERT_TRUE(zip_stream_open(&stream, zip.c_str(), "disc.iso", err, sizeof err)) << err;
      ByteSource src;
      zip_stream_make_source(&stream, &src);
      EXPECT_EQ(src.size, data.size());
      char buf[5000];
      uint64_t got = 0;
      // Forward, back to the start, far ahead, then near the end, where 299000 leaves 1000 of the
      // 5000 bytes asked for. Going back is the hard case for deflated data, which can be decoded
      // in one direction only.
      for (uint64_t offset : {1000ull, 0ull, 200000ull, 299000ull}) {
        ASSERT_TRUE(src.read(src.user, offset, buf, sizeof buf, &got)) << offset;
        uint64_t want = std::min<uint64_t>(sizeof buf, data.size() - offset);
        ASSERT_EQ(got, want);
        EXPECT_EQ(std::memcmp(buf, data.data() + offset, want), 0) << offset;
      }
      EXPECT_FALSE(src.read(src.user, data.size() + 1, buf, 1, &got));
      // The reads before this were partial and out of order, so the verdict cannot rest on them
      // alone.
      EXPECT_EQ(zip_stream_verify(&stream, err, sizeof err), corrupt ? 0 : 1) << method;
      if (corrupt) {
        EXPECT_STREQ(err, "ZIP entry is corrupt");
      }
      // The next round writes a new archive to the same path.
      zip_stream_close(&stream);
    }
  }
  char err[128] = "";
  ZipStream stream;
  // Uses the archive left by the last round; its one entry is disc.iso.
  EXPECT_FALSE(zip_stream_open(&stream, (tmp / "s.zip").c_str(), "other", err, sizeof err));
  EXPECT_STREQ(err, "ZIP entry was not found");
}

TEST(ZipNames, SanitizeAndCompare) {
  char out[512];
  // Runs of either separator become one "/", and a trailing one is dropped.
  ASSERT_TRUE(zip_sanitize_name("a//b\\\\c/", out, sizeof out));
  EXPECT_STREQ(out, "a/b/c");
  EXPECT_FALSE(zip_sanitize_name("", out, sizeof out));
  // The size includes the terminator: six characters need 7 bytes, while five fit exactly into 6.
  EXPECT_FALSE(zip_sanitize_name("abcdef", out, 6));
  EXPECT_TRUE(zip_sanitize_name("abcde", out, 6));
  EXPECT_TRUE(zip_names_equal("PL8\\City.pl8", "pl8/CITY.PL8"));
  EXPECT_FALSE(zip_names_equal("a", "ab"));
}

TEST(ZipNames, Zip64ExtraFillsOnlySaturatedFields) {
  // One extra-field block: its id, the byte length of its values, then the values as 64-bit
  // numbers, low half first.
  auto block = [](uint16_t id, std::vector<uint64_t> values) {
    std::string b;
    put16(b, id), put16(b, static_cast<uint32_t>(values.size() * 8));
    for (uint64_t v : values) put32(b, static_cast<uint32_t>(v)), put32(b, static_cast<uint32_t>(v >> 32));
    return b;
  };
  // The block with the other id comes first and must be stepped over by its length. Both sizes are
  // above 4,294,967,295, so they cannot fit in 32 bits.
  std::string extra = block(0x5455, {7}) + block(1, {5000000000ull, 6000000000ull});
  ZipEntry e{"x", 0xFFFFFFFF, 0xFFFFFFFF, 12, 0, 0, 0, 0};
  zip_apply_zip64_extra(&e, reinterpret_cast<const uint8_t*>(extra.data()), extra.size());
  EXPECT_EQ(e.size, 5000000000ull);
  EXPECT_EQ(e.compressed_size, 6000000000ull);
  EXPECT_EQ(e.header_offset, 12u);  // not saturated: kept
  ZipEntry f{"x", 10, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 0};
  // The single value goes to the size; for the offset, also saturated, nothing is left in the
  // block.
  std::string one = block(1, {77});  // only the size fits: the offset stays saturated
  zip_apply_zip64_extra(&f, reinterpret_cast<const uint8_t*>(one.data()), one.size());
  EXPECT_EQ(f.size, 77u);
  EXPECT_EQ(f.header_offset, 0xFFFFFFFFu);
  // The header declares 16 bytes of values, but after its own 4 bytes just 6 of the 10 remain.
  std::string cut = block(1, {1, 2}).substr(0, 10);  // a block running past the field is ignored
  ZipEntry g{"x", 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 0, 0};
  zip_apply_zip64_extra(&g, reinterpret_cast<const uint8_t*>(cut.data()), cut.size());
  EXPECT_EQ(g.size, 0xFFFFFFFFu);
}
