// SPDX-License-Identifier: MIT
// The import driver: classification, installation roots, and gamedata_prepare over every
// source kind, each yielding the same cache, reused on the next run.
#include "host/import/game_data.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstring>

#include "tests/import/import_fixtures.h"

using fixtures::quote;
using fixtures::TempDir;

namespace {

// Tests the import driver from recognising a source to handing back a folder the game can use.
// classify and prepare wrap the C calls and turn their fixed buffers into strings, with
// on_progress collecting the reports of a run in Prepared. Sources builds the same game tree in
// each importable form, so that the resulting caches can be compared with one list of files. Much
// of the checking relies on running prepare twice: no reports on the second run mean that a
// finished cache was reused, and a repeated error means that a failed one was not.
struct Prepared {
  int ok;
  std::string folder;
  std::string error;
  uint64_t reports = 0;
  uint64_t largest_step = 0;
  uint64_t last_bytes = 0, last_total = 0, last_files = 0, last_files_total = 0;
};

void on_progress(void* user, const char*, uint64_t done, uint64_t total, uint64_t files, uint64_t files_total) {
  auto* p = static_cast<Prepared*>(user);
  // The byte count may start again from a lower value. The difference is unsigned, so going from
  // 65536 to 0 would wrap to a huge step without this test.
  if (done >= p->last_bytes) p->largest_step = std::max(p->largest_step, done - p->last_bytes);
  ++p->reports;
  p->last_bytes = done, p->last_total = total, p->last_files = files, p->last_files_total = files_total;
}

Prepared prepare(const std::string& source, const std::string& user_dir, const char* profile = nullptr) {
  Prepared p;
  // The callback writes into p through this pointer, so p has to exist before the call and stay in
  // place until it returns.
  ImportProgress progress{on_progress, &p};
  char folder[4096] = "", err[512] = "";
  p.ok = gamedata_prepare(source.c_str(), user_dir.c_str(), profile, &progress, folder, sizeof folder, err, sizeof err);
  p.folder = folder;
  p.error = err;
  return p;
}

std::set<std::string> cache_files(const std::string& folder) {
  std::set<std::string> files = fixtures::list_tree(folder);
  // The marker is the importer's own file and not part of the game, so it would spoil the
  // comparison with game_files().
  files.erase(".complete");
  return files;
}

std::string classify(const std::string& source, SourceKind* kind = nullptr, std::string* path = nullptr) {
  SourceKind k;
  char out[4096], err[256] = "";
  // k has no starting value: the call must set the kind on failure as well, and the classification
  // test expects SOURCE_NONE there.
  int ok = gamedata_classify_source(source.c_str(), &k, out, sizeof out, err, sizeof err);
  if (kind) *kind = k;
  if (path) *path = out;
  return ok ? "ok" : err;
}

// Every source kind that is imported, built from one game tree.
struct Sources {
  TempDir tmp;
  std::string tree, iso, bin1, bin2, cue, zip_files, zip_iso, zip_cue, store;
  // The order matters, since later forms are made from earlier ones: the tree gives the ISO, the
  // ISO gives the BINs, and the ZIPs pack files already written. Checks in here have to be EXPECT,
  // because GoogleTest's ASSERT macros cannot be used in a constructor.
  Sources() {
    tree = tmp / "tree";
    fixtures::make_game_tree(tree);
    iso = tmp / "game.iso";
    fixtures::make_iso(tree, iso);
    bin1 = tmp / "mode1.bin";
    fixtures::make_bin(iso, bin1, 1);
    bin2 = tmp / "mode2.bin";
    fixtures::make_bin(iso, bin2, 2);
    // Lies beside the sheet and ends up in cue.zip too, so the import must pick the CUE and its
    // BIN out of a mixed archive.
    fixtures::write_file(tmp / "cue/README.TXT", "not wanted");
    fixtures::make_bin(iso, tmp / "cue/Disc Image.bin", 2);
    cue = tmp / "cue/game.cue";
    // The name is relative to the sheet's own folder and contains a space, hence the quotes; the
    // mode must match the 2 given to make_bin above.
    fixtures::write_file(cue, "FILE \"Disc Image.bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n");
    zip_files = tmp / "files.zip";
    fixtures::make_zip(tree, zip_files);
    zip_iso = tmp / "iso.zip";
    // Zipping from inside the folder stores the bare entry name game.iso instead of a full path.
    EXPECT_EQ(fixtures::run("cd " + quote(tmp.path) + " && zip -q iso.zip game.iso"), 0);
    zip_cue = tmp / "cue.zip";
    EXPECT_EQ(fixtures::run("cd " + quote(tmp.path) + " && zip -q -r cue.zip cue"), 0);
    store = tmp / "store";
    fixtures::write_file(store + "/Q7.ENG", "text");
    fixtures::write_file(store + "/HELP.ENG", "help");
    EXPECT_EQ(fixtures::run("cp " + quote(iso) + " " + quote(store + "/GAME.GOG")), 0);
  }
};

}  // namespace

TEST(GameData, WantedFilesAndKindNames) {
  struct Case {
    const char* path;
    int wanted;
  } cases[] = {{"Q7.ENG", 1},      {"sub/deep/click.wav", 1}, {"OBJECTS/abc", 1}, {"objects/x/y", 1},
               {"q7pack.idx", 1},  {"Q7PACK.JSN", 1},         {"sub/Q7PACK.IDX", 0}, {"SETUP.EXE", 0},
               {"README", 0},      {"a.b/README", 0},         {"PELLAX.AD", 1},      {"x.gd8", 1},
               {"", 0}};
  // Case does not matter. The Q7PACK files count only at the top level, whereas anything below
  // OBJECTS counts even without an extension. In a.b/README the dot belongs to the folder and must
  // not be taken for an extension.
  for (const Case& c : cases) EXPECT_EQ(gamedata_is_wanted_file(c.path), c.wanted) << c.path;
  EXPECT_STREQ(gamedata_source_kind_name(SOURCE_CUE), "Disc image (CUE/BIN)");
  EXPECT_STREQ(gamedata_source_kind_name(SOURCE_STORE_IMAGE), "GOG installation (embedded CD image)");
  EXPECT_STREQ(gamedata_source_kind_name(SOURCE_NONE), "Unknown");
  // A value outside the named kinds must get the fallback text as well.
  EXPECT_STREQ(gamedata_source_kind_name(static_cast<SourceKind>(9)), "Unknown");
}

TEST(GameData, ClassifiesFoldersFilesAndDrives) {
  TempDir tmp;
  fixtures::write_file(tmp / "dos/HD/q7.eng", "t");
  fixtures::write_file(tmp / "dos/HD/Help.Eng", "h");
  fixtures::write_file(tmp / "dos/HD/PELLAX.EXE", "MZ");
  fixtures::write_file(tmp / "win/q7win95/hd/Q7.ENG", "t");
  fixtures::write_file(tmp / "win/q7win95/hd/HELP.ENG", "h");
  fixtures::write_file(tmp / "flat/Q7.ENG", "t");
  fixtures::write_file(tmp / "flat/HELP.ENG", "h");
  // Sets the limit for searching upwards: from a/b/c the installation is three levels up and is
  // found, from a/b/c/d it is four levels up and is not.
  fixtures::write_file(tmp / "flat/a/b/c/d/x.txt", "x");
  fixtures::write_file(tmp / "pack/q7pack.idx", "Q7PACK1\n");
  fixtures::write_file(tmp / "pack/Q7.ENG", "t");
  fixtures::write_file(tmp / "pack/HELP.ENG", "h");
  fixtures::write_file(tmp / "notiso/Q7.ENG", "t");
  fixtures::write_file(tmp / "notiso/HELP.ENG", "h");
  // 40000 bytes reach past the end of sector 16 at 34816, so there is a full sector where a
  // descriptor would be. Its content is wrong, and the folder falls back to a plain installation.
  fixtures::write_file(tmp / "notiso/game.gog", std::string(40000, 'x'));
  // Four bytes that are no valid sheet still classify as a CUE; its text is judged only in
  // gamedata_prepare.
  fixtures::write_file(tmp / "short.cue", "FILE");
  // The ZIP signature at the start outweighs the .iso extension.
  fixtures::write_file(tmp / "zip.iso", "PK\x03\x04 and more bytes here");
  fixtures::write_file(tmp / "nothing.bin", std::string(100, 'n'));
  fixtures::write_file(tmp / "empty/readme", "x");
  struct Case {
    std::string source;
    std::string result;
    SourceKind kind;
    std::string path;
  } cases[] = {
      {tmp / "dos", "ok", SOURCE_INSTALL, tmp / "dos"},
      {tmp / "dos/HD", "ok", SOURCE_INSTALL, tmp / "dos"},
      {tmp / "dos/HD/PELLAX.EXE", "ok", SOURCE_INSTALL, tmp / "dos"},
      {tmp / "win", "ok", SOURCE_INSTALL, tmp / "win"},
      {tmp / "flat", "ok", SOURCE_INSTALL, tmp / "flat"},
      {tmp / "flat/a/b/c", "ok", SOURCE_INSTALL, tmp / "flat"},
      {tmp / "flat/a/b/c/d", "no Pellax II installation was found in this folder", SOURCE_NONE, ""},
      {tmp / "pack", "ok", SOURCE_ASSET_PACK, tmp / "pack"},
      {tmp / "notiso", "ok", SOURCE_INSTALL, tmp / "notiso"},
      {tmp / "short.cue", "ok", SOURCE_CUE, tmp / "short.cue"},
      {tmp / "zip.iso", "ok", SOURCE_ZIP, tmp / "zip.iso"},
      {tmp / "nothing.bin", "not a Pellax II installation, disc image, ZIP or asset pack", SOURCE_NONE, ""},
      {tmp / "empty", "no Pellax II installation was found in this folder", SOURCE_NONE, ""},
      {tmp / "missing", "game-data source does not exist", SOURCE_NONE, ""},
      {"", "no game data selected", SOURCE_NONE, ""},
      {"/dev/sr7", "ok", SOURCE_CDROM, "/dev/sr7"},  // no media check here
      {"/dev/null", "unsupported game-data source", SOURCE_NONE, ""},
  };
  // A file stands for its folder, and an HD folder for the one above it, so dos, dos/HD and
  // PELLAX.EXE share one path. A refused source must give SOURCE_NONE and an empty path.
  for (const Case& c : cases) {
    SourceKind kind;
    std::string path;
    EXPECT_EQ(classify(c.source, &kind, &path), c.result) << c.source;
    EXPECT_EQ(kind, c.kind) << c.source;
    EXPECT_EQ(path, c.path) << c.source;
  }
}

TEST(GameData, EverySourceKindYieldsTheSameCacheAndIsReused) {
  Sources s;
  std::string user = s.tmp / "user";
  std::string intro = fixtures::read_file(s.tree + "/SMK/INTRO.SMK");
  std::set<std::string> folders;
  struct Case {
    std::string source;
    SourceKind kind;
  } cases[] = {{s.iso, SOURCE_ISO},       {s.bin1, SOURCE_BIN},    {s.bin2, SOURCE_BIN},
               {s.cue, SOURCE_CUE},       {s.zip_files, SOURCE_ZIP}, {s.zip_iso, SOURCE_ZIP},
               {s.zip_cue, SOURCE_ZIP},   {s.store, SOURCE_STORE_IMAGE}};
  for (const Case& c : cases) {
    SourceKind kind;
    ASSERT_EQ(classify(c.source, &kind), "ok") << c.source;
    EXPECT_EQ(kind, c.kind) << c.source;
    Prepared first = prepare(c.source, user);
    ASSERT_TRUE(first.ok) << c.source << ": " << first.error;
    EXPECT_EQ(first.folder.rfind(user + "/game-data/", 0), 0u) << first.folder;
    // 11 is the length of "/game-data/"; the cache folder's own name has 16 characters.
    EXPECT_EQ(first.folder.size(), user.size() + 11 + 16);
    EXPECT_EQ(cache_files(first.folder), fixtures::game_files()) << c.source;
    EXPECT_EQ(fixtures::read_file(first.folder + "/SMK/INTRO.SMK"), intro) << c.source;
    EXPECT_TRUE(fixtures::exists(first.folder + "/.complete"));
    EXPECT_EQ(first.last_bytes, first.last_total);
    EXPECT_EQ(first.last_files, fixtures::game_files().size());
    // Bytes must be reported at least every 64 KiB, so that a large file does not leave the
    // display standing still.
    EXPECT_LE(first.largest_step, 65536u);
    folders.insert(first.folder);

    Prepared again = prepare(c.source, user);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(again.folder, first.folder);
    EXPECT_EQ(again.reports, 0u) << "a complete cache is used as it is";
  }
  // The contents are the same, but each source has a folder of its own: the cache is named after
  // the source, not after the files in it.
  EXPECT_EQ(folders.size(), std::size(cases));

  // A touched image gets a new cache folder.
  struct utimbuf times{1000000000, 1000000000};
  // Path and bytes stay as they were, so the new folder can only come from the changed
  // modification time.
  ASSERT_EQ(utime(s.iso.c_str(), &times), 0);
  Prepared touched = prepare(s.iso, user);
  ASSERT_TRUE(touched.ok) << touched.error;
  EXPECT_EQ(folders.count(touched.folder), 0u);

  // A file of the store installation stands for it: its image's cache is found complete.
  Prepared via_file = prepare(s.store + "/Q7.ENG", user);
  ASSERT_TRUE(via_file.ok) << via_file.error;
  // The last case of the loop filled this cache, so the check depends on the store having been
  // imported above.
  EXPECT_EQ(via_file.reports, 0u);
  // An installation folder is used where it is, without progress.
  Prepared folder = prepare(s.tree, user);
  ASSERT_TRUE(folder.ok) << folder.error;
  EXPECT_EQ(folder.folder, s.tree);
  EXPECT_EQ(folder.reports, 0u);
}

TEST(GameData, FailedImportsLeaveNoTrustedCache) {
  Sources s;
  std::string user = s.tmp / "user";
  std::string iso = fixtures::read_file(s.iso);

  // A cut-off image: its last files lie past the end (xorriso pads images by 300 KiB).
  std::string cut = s.tmp / "cut.iso";
  // Taking off the 307200 bytes of padding alone would leave all files whole; the further 50000
  // bytes cut into them.
  fixtures::write_file(cut, iso.substr(0, iso.size() - 307200 - 50000));
  // A stored ISO inside a ZIP with one byte of its padding changed: only the CRC-32 shows it.
  std::string bad_zip = s.tmp / "bad.zip";
  // With -0 the image is stored uncompressed, so a byte of it can be changed at a known place
  // without breaking a compressed stream.
  ASSERT_EQ(fixtures::run("cd " + quote(s.tmp.path) + " && zip -q -0 bad.zip game.iso"), 0);
  std::string z = fixtures::read_file(bad_zip);
  // A ZIP local header has 30 fixed bytes, then the 8-character name, then the data. If an extra
  // field pushes the data back, the offset falls slightly before the image's last byte, still
  // within its padding.
  size_t at = 30 + std::strlen("game.iso") + iso.size() - 1;
  ASSERT_GT(z.size(), at);
  // XOR with a nonzero value changes the byte whatever it was.
  z[at] = static_cast<char>(z[at] ^ 0x55);
  fixtures::write_file(bad_zip, z);
  std::string bad_cue_zip = s.tmp / "badcue.zip";
  {
    TempDir inner;
    fixtures::write_file(inner / "g.cue", "FILE \"missing.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n");
    ASSERT_EQ(fixtures::run("cd " + quote(inner.path) + " && zip -q " + quote(bad_cue_zip) + " g.cue"), 0);
  }
  fixtures::write_file(s.tmp / "two.cue", "FILE a.bin BINARY\nFILE b.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n");
  fixtures::write_file(s.tmp / "empty.cue", "");
  // One byte over the size limit. max.cue below has exactly 65536 bytes, passes that check and
  // fails only in the parser, which finds no track: the two messages show on which side of the
  // limit each lies.
  fixtures::write_file(s.tmp / "huge.cue", std::string(65537, '\n'));
  fixtures::write_file(s.tmp / "max.cue", std::string(65536, '\n'));
  fixtures::write_file(s.tmp / "nobin.cue", "FILE none.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n");
  // 20 whole sectors are left, enough to be recognised as a BIN, and the 5 extra bytes then break
  // the size rule.
  fixtures::write_file(s.tmp / "odd.bin", fixtures::read_file(s.bin1).substr(0, 2352 * 20 + 5));
  struct Case {
    std::string source;
    const char* error;
  } cases[] = {
      {cut, "disc image is truncated"},
      {bad_zip, "ZIP entry is corrupt"},
      {bad_cue_zip, "CUE BIN file was not found in the ZIP"},
      {s.tmp / "two.cue", "CUE must contain one BIN and one data track at 00:00:00"},
      {s.tmp / "empty.cue", "invalid CUE file"},
      {s.tmp / "huge.cue", "invalid CUE file"},
      {s.tmp / "max.cue", "CUE must contain one BIN and one data track at 00:00:00"},
      {s.tmp / "nobin.cue", "CUE BIN file was not found"},
      {s.tmp / "odd.bin", "BIN size is not a whole number of raw sectors"},
  };
  for (const Case& c : cases) {
    // Had the first run marked its folder complete, the second would succeed from it instead of
    // giving the same error.
    for (int attempt = 0; attempt < 2; ++attempt) {  // the second run does not trust the first
      Prepared p = prepare(c.source, user);
      EXPECT_FALSE(p.ok) << c.source;
      EXPECT_EQ(p.error, c.error) << c.source;
    }
  }
  // Partly written files may remain after a failure; only the marker would make a later run accept
  // them.
  for (const std::string& f : fixtures::list_tree(user)) EXPECT_EQ(f.find(".complete"), std::string::npos) << f;
}

TEST(GameData, AssetPacksAreActivatedInPlaceOrAfterImport) {
  TempDir tmp;
  std::string pack = tmp / "pack";
  // A profile names components and a component lists files with their objects. EN takes CORE and
  // so two files; DE takes CORE and DE and so three.
  fixtures::write_file(pack + "/Q7PACK.IDX",
                       "Q7PACK1\nDEFAULT_LANGUAGE\tEN\nPROFILE\tEN\tCORE\nPROFILE\tDE\tCORE,DE\n"
                       "COMPONENT\tCORE\nFILE\tQ7.ENG\tO1\nFILE\tHELP.ENG\tO2\nCOMPONENT\tDE\nFILE\tV.RAW\tO3\n");
  for (const char* o : {"O1", "O2", "O3"}) fixtures::write_file(pack + "/OBJECTS/" + o, o);
  std::string user = tmp / "user";

  Prepared in_place = prepare(pack, user, "DE");
  ASSERT_TRUE(in_place.ok) << in_place.error;
  EXPECT_EQ(in_place.folder, pack + "/ACTIVE-DE");
  // The map's paths are relative to the ACTIVE folder, which lies next to OBJECTS, so no object is
  // copied.
  EXPECT_EQ(fixtures::read_file(in_place.folder + "/.q7-object-map"),
            "Q7.ENG\t../OBJECTS/O1\nHELP.ENG\t../OBJECTS/O2\nV.RAW\t../OBJECTS/O3\n");

  // Only the index and the objects are packed; the ACTIVE-DE folder made just above stays out of
  // the archive.
  ASSERT_EQ(fixtures::run("cd " + quote(pack) + " && zip -q -r " + quote(tmp / "game.q7assets") + " Q7PACK.IDX OBJECTS"), 0);
  Prepared zipped = prepare(tmp / "game.q7assets", user);
  ASSERT_TRUE(zipped.ok) << zipped.error;
  // No profile was given, so DEFAULT_LANGUAGE decides. The cut of 10 characters is the length of
  // "/ACTIVE-EN".
  EXPECT_EQ(zipped.folder.substr(zipped.folder.size() - 10), "/ACTIVE-EN");
  EXPECT_EQ(fixtures::read_file(zipped.folder + "/.q7-object-map"), "Q7.ENG\t../OBJECTS/O1\nHELP.ENG\t../OBJECTS/O2\n");
  Prepared again = prepare(tmp / "game.q7assets", user, "DE");  // the cache is reused, the map rewritten
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.reports, 0u);
  EXPECT_EQ(again.folder.substr(again.folder.size() - 10), "/ACTIVE-DE");

  // By now the pack folder also holds ACTIVE-DE, which goes onto the disc; the import must still
  // activate the default EN.
  fixtures::make_iso(pack, tmp / "pack.iso");
  Prepared disc = prepare(tmp / "pack.iso", user);
  ASSERT_TRUE(disc.ok) << disc.error;
  EXPECT_EQ(fixtures::read_file(disc.folder + "/.q7-object-map"), "Q7.ENG\t../OBJECTS/O1\nHELP.ENG\t../OBJECTS/O2\n");

  Prepared unsafe = prepare(pack, user, "../x");
  EXPECT_FALSE(unsafe.ok);
  EXPECT_EQ(unsafe.error, "asset pack profile name is unsafe");
  // The profile becomes part of a folder name, so one that climbs out with ../ must be refused
  // before anything is created.
  EXPECT_FALSE(fixtures::exists(tmp / "x"));
}

TEST(GameData, StrayEntriesPastTheImageEndAreSkippedUnlessWanted) {
  // Root at sector 18; IN.DAT inside the 21-sector image, the second child past its end.
  struct Case {
    // The fields are name, first sector, length in bytes and whether it is a folder. Sector 20
    // starts at byte 40960, so 90000 bytes from there run far past the image's 43008.
    fixtures::IsoImage::Child stray;
    const char* error;  // "" for success
  } cases[] = {
      {{"README.TXT;1", 400, 10, false}, ""},      // not wanted: skipped, the import goes on
      {{"SETUP.EXE;1", 20, 90000, false}, ""},     // starts inside, ends past the end
      {{"INTRO.SMK;1", 400, 10, false}, "disc image is truncated"},
      {{"SOUNDS", 400, 2048, true}, "disc image is truncated"},  // a folder might hold wanted files
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stray.id);
    fixtures::IsoImage img(21);
    img.descriptor(16, 1, 18, 2048);
    img.descriptor(17, 255);
    img.directory(18, 18, {{"IN.DAT;1", 19, 5, false}, c.stray});
    std::memcpy(img.sector(19), "hello", 5);
    fixtures::MemorySource memory{img.bytes};
    const ByteSource source = memory.source();
    TempDir tmp;
    char err[128] = "";
    const int ok = gamedata_extract_disc(&source, (tmp / "out").c_str(), nullptr, err, sizeof err);
    // Success is turned into an empty text, so one comparison checks both the result and the
    // message.
    EXPECT_EQ(std::string(ok ? "" : err), c.error);
    if (ok) {
      // The ";1" version suffix of the disc's entry must be gone from the extracted name.
      EXPECT_EQ(fixtures::read_file(tmp / "out/IN.DAT"), "hello");
    }
  }
}

TEST(GameData, AnActivatedPackFolderStandsForItsPackAndProfile) {
  TempDir tmp;
  std::string pack = tmp / "pack";
  fixtures::write_file(pack + "/Q7PACK.IDX",
                       "Q7PACK1\nDEFAULT_LANGUAGE\tEN\nPROFILE\tEN\tCORE\nPROFILE\tDE\tCORE,DE\n"
                       "COMPONENT\tCORE\nFILE\tQ7.ENG\tO1\nFILE\tHELP.ENG\tO2\nCOMPONENT\tDE\nFILE\tV.RAW\tO3\n");
  for (const char* o : {"O1", "O2", "O3"}) fixtures::write_file(pack + "/OBJECTS/" + o, o);
  std::string user = tmp / "user";
  ASSERT_TRUE(prepare(pack, user, "DE").ok);
  SourceKind kind = SOURCE_NONE;
  std::string path;
  EXPECT_EQ(classify(pack + "/ACTIVE-DE", &kind, &path), "ok");
  EXPECT_EQ(kind, SOURCE_ASSET_PACK);
  // The path is the pack's and no longer shows the profile, yet the next prepare has to find DE
  // again from the folder name.
  EXPECT_EQ(path, pack);
  // Without a profile the folder's own is taken and its map made afresh.
  fixtures::write_file(pack + "/ACTIVE-DE/.q7-object-map", "stale\t../OBJECTS/O1\n");
  Prepared again = prepare(pack + "/ACTIVE-DE", user);
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.folder, pack + "/ACTIVE-DE");
  EXPECT_EQ(fixtures::read_file(again.folder + "/.q7-object-map"),
            "Q7.ENG\t../OBJECTS/O1\nHELP.ENG\t../OBJECTS/O2\nV.RAW\t../OBJECTS/O3\n");
  // A profile given with it wins, as when the launcher switches the speech.
  Prepared other = prepare(pack + "/ACTIVE-DE/", user, "EN");
  ASSERT_TRUE(other.ok) << other.error;
  EXPECT_EQ(other.folder, pack + "/ACTIVE-EN");
  // A folder with an object map but no pack around it is used as it stands.
  fixtures::write_file(tmp / "loose/view/.q7-object-map", "Q7.ENG\t../OBJECTS/x\n");
  // The map alone is enough here. No index lies in the folder above, so there is nothing to
  // rebuild it from, and it is used even though its object does not exist.
  Prepared loose = prepare(tmp / "loose/view", user);
  ASSERT_TRUE(loose.ok) << loose.error;
  EXPECT_EQ(loose.folder, tmp / "loose/view");
  // An ACTIVE- folder without a map is nothing.
  fixtures::write_file(pack + "/ACTIVE-XX/readme", "");
  // The index in the folder above does not help: without a map the search must not climb to the
  // pack and take it instead.
  EXPECT_EQ(classify(pack + "/ACTIVE-XX"), "no Pellax II installation was found in this folder");
}

TEST(GameData, FindChildAndMakeParentDirs) {
  TempDir tmp;
  fixtures::write_file(tmp / "Dir/File.Txt", "x");
  char out[4096];
  // The last argument chooses what may match: 2 finds the folder and 1 the file, so "dir" with 1
  // fails below. The result has the spelling found on disk, Dir and not dir.
  ASSERT_TRUE(gamedata_find_child(out, sizeof out, tmp.path.c_str(), "dir", 2));
  EXPECT_EQ(std::string(out), tmp / "Dir");
  ASSERT_TRUE(gamedata_find_child(out, sizeof out, (tmp / "Dir").c_str(), "FILE.TXT", 1));
  EXPECT_EQ(std::string(out), tmp / "Dir/File.Txt");
  EXPECT_FALSE(gamedata_find_child(out, sizeof out, tmp.path.c_str(), "dir", 1));
  // A path that does not fit is a failure, never a shortened path that could name something else.
  EXPECT_FALSE(gamedata_find_child(out, 8, tmp.path.c_str(), "dir", 2));
  EXPECT_TRUE(gamedata_make_parent_dirs((tmp / "a/b/c/file").c_str()));
  EXPECT_TRUE(fixtures::exists(tmp / "a/b/c"));
  EXPECT_FALSE(fixtures::exists(tmp / "a/b/c/file"));
  // File.Txt is a regular file, so it cannot serve as a parent folder.
  EXPECT_FALSE(gamedata_make_parent_dirs((tmp / "Dir/File.Txt/x").c_str()));
  // There is no slash and so no parent to create, but the length alone makes it fail.
  EXPECT_FALSE(gamedata_make_parent_dirs(std::string(5000, 'a').c_str()));
}

TEST(GameData, OutTextsAreBounded) {
  TempDir tmp;
  fixtures::write_file(tmp / "game/Q7.ENG", "t");
  fixtures::write_file(tmp / "game/HELP.ENG", "h");
  char small[5] = "xxxx", folder[4096];
  EXPECT_FALSE(gamedata_prepare("", nullptr, nullptr, nullptr, folder, sizeof folder, small, sizeof small));
  // "no game data selected" is cut to 4 characters and a terminator, filling the 5 bytes exactly.
  EXPECT_STREQ(small, "no g");
  // A caller that wants no message may pass null with size 0.
  EXPECT_FALSE(gamedata_prepare("", nullptr, nullptr, nullptr, folder, sizeof folder, nullptr, 0));
  char tiny[8] = "", err[64] = "";
  // The same folder succeeds below with a larger buffer. User folder and progress can be null
  // because an installation is used where it is and needs no cache.
  EXPECT_FALSE(gamedata_prepare((tmp / "game").c_str(), nullptr, nullptr, nullptr, tiny, sizeof tiny, err, sizeof err));
  EXPECT_STREQ(tiny, "");
  EXPECT_TRUE(gamedata_prepare((tmp / "game").c_str(), nullptr, nullptr, nullptr, folder, sizeof folder, err, sizeof err));
  EXPECT_EQ(std::string(folder), tmp / "game");
  SourceKind kind;
  char path[8];
  // The folder itself is valid and only the buffer is too small, yet the kind must go back to
  // SOURCE_NONE so that it is not used without its path.
  EXPECT_FALSE(gamedata_classify_source((tmp / "game").c_str(), &kind, path, sizeof path, err, sizeof err));
  EXPECT_EQ(kind, SOURCE_NONE);
}
