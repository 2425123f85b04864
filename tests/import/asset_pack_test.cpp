// SPDX-License-Identifier: MIT
// Asset-pack activation: the index's profiles and components, and the object map it writes.
#include "host/import/asset_pack.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/import/import_fixtures.h"
#include "tests/support/trap_fifo.h"

using fixtures::TempDir;

namespace {

// A pack with objects o1..o4 and the given index.
std::string make_pack(const TempDir& tmp, const std::string& index) {
  std::string pack = tmp / "pack";
  // The objects all hold the same bytes, so tests tell them apart by the names in the map, not by
  // content.
  for (int i = 1; i <= 4; ++i) fixtures::write_file(pack + "/OBJECTS/o" + std::to_string(i), "object");
  fixtures::write_file(pack + "/Q7PACK.IDX", index);
  return pack;
}

// The map is read only after a success and stays empty otherwise.
struct Result {
  std::string error;  // "ok" on success
  std::string folder;
  std::string map;
};

// A null profile leaves the choice to the index's DEFAULT_LANGUAGE line. Both buffers start as
// empty strings, so they can be read whatever the call writes.
Result activate(const std::string& pack, const char* profile) {
  char folder[4096] = "", err[128] = "";
  Result r;
  r.error = assetpack_activate(pack.c_str(), profile, folder, sizeof folder, err, sizeof err) ? "ok" : err;
  r.folder = folder;
  if (r.error == "ok") r.map = fixtures::read_file(r.folder + "/.q7-object-map");
  return r;
}

const char* const BASE =
    "Q7PACK1\textra\n"
    "FILE\tearly.wav\to1\n"
    "COMPONENT\tcore\n"
    "FILE\tQ7.ENG\to1\n"
    "FILE\tSMK/intro.smk\to2\n"
    "COMPONENT\tspeech-de\n"
    "FILE\tvoice.raw\to3\n"
    "COMPONENT\tspeech-en\n"
    "FILE\tvoice.raw\to4\n";

}  // namespace

TEST(AssetPack, ActivatesTheDefaultOrGivenProfile) {
  TempDir tmp;
  // Blank lines before the header are skipped, and so is the empty entry between the two commas in
  // the de profile.
  std::string pack = make_pack(tmp, std::string("\n\r\n") + BASE +
                                        "DEFAULT_LANGUAGE\tde\n"
                                        "PROFILE\tde\tcore,,speech-de\n"
                                        "PROFILE\ten\t\tcore,speech-en\n");
  Result r = activate(pack, nullptr);
  ASSERT_EQ(r.error, "ok");
  EXPECT_EQ(r.folder, pack + "/ACTIVE-de");
  // Object paths are relative to the ACTIVE folder that holds the map, hence the step up to
  // OBJECTS.
  EXPECT_EQ(r.map, "Q7.ENG\t../OBJECTS/o1\nSMK/intro.smk\t../OBJECTS/o2\nvoice.raw\t../OBJECTS/o3\n");
  r = activate(pack, "en");  // a given profile overrides the default; two TABs are one separator
  ASSERT_EQ(r.error, "ok");
  EXPECT_EQ(r.folder, pack + "/ACTIVE-en");
  EXPECT_EQ(r.map, "Q7.ENG\t../OBJECTS/o1\nSMK/intro.smk\t../OBJECTS/o2\nvoice.raw\t../OBJECTS/o4\n");
  EXPECT_EQ(activate(pack, "fr").error, "asset pack profile was not found");
}

// The order of lines matters: in the first case DEFAULT_LANGUAGE follows the PROFILE it names, and
// no profile is found. Naming core a second time adds to it, so the appended FILE lines are
// selected and reach the path and object checks. Profile names become part of a folder name, so
// dots and separators that would lead elsewhere are refused.
TEST(AssetPack, RefusesBadIndexesAndObjects) {
  TempDir tmp;
  std::string profiles = "PROFILE\tde\tcore\n";
  struct Case {
    std::string index;
    const char* profile;
    const char* error;
  } cases[] = {
      {std::string(BASE) + "PROFILE\tde\tcore\nDEFAULT_LANGUAGE\tde\n", nullptr, "asset pack profile was not found"},
      {"", nullptr, "asset pack profile was not found"},
      {"Q7PACK2\n" + profiles, "de", "unsupported asset pack index"},
      {"q7pack1\n" + profiles, "de", "unsupported asset pack index"},
      {std::string(BASE) + profiles + "COMPONENT\tcore\nFILE\tmissing.wav\tnothere\n", "de",
       "could not activate asset-pack object"},
      {std::string(BASE) + profiles + "COMPONENT\tcore\nFILE\t../up.wav\to1\n", "de", "could not activate asset-pack object"},
      {std::string(BASE) + profiles + "COMPONENT\tcore\nFILE\tx.wav\t../Q7PACK.IDX\n", "de",
       "could not activate asset-pack object"},
      {std::string(BASE) + profiles + "COMPONENT\tcore\nFILE\tx.wav\tsub/o1\n", "de", "could not activate asset-pack object"},
      {std::string(BASE) + "PROFILE\tde\tnothing\n", "de", "asset pack profile selects no files"},
      {std::string(BASE) + "PROFILE\t../../evil\tcore\n", "../../evil", "asset pack profile name is unsafe"},
      {std::string(BASE) + "DEFAULT_LANGUAGE\t..\nPROFILE\t..\tcore\n", nullptr, "asset pack profile name is unsafe"},
      {std::string(BASE) + "DEFAULT_LANGUAGE\ta/b\nPROFILE\ta/b\tcore\n", nullptr, "asset pack profile name is unsafe"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // A new pack for each case, so the search for a leftover map sees only what this activation
    // wrote.
    TempDir one;
    std::string pack = make_pack(one, cases[i].index);
    EXPECT_EQ(activate(pack, cases[i].profile).error, cases[i].error) << i;
    // A failed activation leaves no map that the asset view would read.
    for (const std::string& f : fixtures::list_tree(pack)) EXPECT_EQ(f.find("q7-object-map"), std::string::npos) << i;
  }
  EXPECT_EQ(activate(tmp / "nowhere", "de").error, "asset pack index is missing");
}

TEST(AssetPack, FileLinesBeforeAnyComponentAndProfileCap) {
  TempDir tmp;
  std::string index = std::string(BASE);
  std::string list;
  // Names c0 to c30 match no component but still count towards the limit of 32, which leaves one
  // place, taken by speech-de.
  for (int i = 0; i < 31; ++i) list += "c" + std::to_string(i) + ",";
  index += "PROFILE\tx\t" + list + "speech-de,speech-en\n";  // speech-en is the 33rd: dropped
  index += "PROFILE\tfirst\tcore\n";
  std::string pack = make_pack(tmp, index);
  Result r = activate(pack, "x");
  ASSERT_EQ(r.error, "ok");
  EXPECT_EQ(r.map, "voice.raw\t../OBJECTS/o3\n");
  // The same pack is activated again under another profile, which gets a folder of its own.
  r = activate(pack, "first");
  EXPECT_EQ(r.map.find("early.wav"), std::string::npos);  // before any COMPONENT line: never selected
}

// An empty part inside a path is allowed, but not a leading or trailing slash. Parts of one or two
// dots, backslashes, colons and control characters are refused.
TEST(AssetPack, SafePaths) {
  struct Case {
    const char* path;
    int safe;
  } cases[] = {{"SMK/intro.smk", 1}, {"a//b", 1}, {"", 0}, {"/a", 0}, {"\\a", 0}, {"a:b", 0},
               {"a/../b", 0},        {"./a", 0},  {"a/", 0}, {"a\x7f", 0}, {"..", 0}};
  for (const Case& c : cases) EXPECT_EQ(assetpack_is_safe_path(c.path), c.safe) << c.path;
  EXPECT_TRUE(assetpack_is_safe_profile("de"));
  EXPECT_FALSE(assetpack_is_safe_profile("a\\b"));
  EXPECT_FALSE(assetpack_is_safe_profile("."));
}

TEST(AssetPack, TheMapFollowsNoLinkAndAnIndexMustBeAFile) {
  TempDir tmp;
  std::string pack = make_pack(tmp, std::string(BASE) + "PROFILE\ten\tcore\n");
  fixtures::write_file(tmp / "victim", "keep");
  // Creates the ACTIVE-en folder ahead of activation, so the link can be placed in it.
  fixtures::write_file(pack + "/ACTIVE-en/placeholder", "");
  // The link occupies the name with .new at its end, next to the final map. Activation must still
  // succeed with a correct map, and the link's target must keep its text.
  ASSERT_EQ(symlink((tmp / "victim").c_str(), (pack + "/ACTIVE-en/.q7-object-map.new").c_str()), 0);
  Result r = activate(pack, "en");
  ASSERT_EQ(r.error, "ok");
  EXPECT_EQ(r.map, "Q7.ENG\t../OBJECTS/o1\nSMK/intro.smk\t../OBJECTS/o2\n");
  EXPECT_EQ(fixtures::read_file(tmp / "victim"), "keep");

  TempDir other;
  fixtures::write_file(other / "pack/OBJECTS/o1", "object");
  // Opening a FIFO for reading normally waits for a writer, so activation has to turn it down
  // without getting stuck; it reports the index as missing, just as for an absent one.
  TrapFifo index(other / "pack/Q7PACK.IDX");
  EXPECT_EQ(activate(other / "pack", "en").error, "asset pack index is missing");
  EXPECT_FALSE(index.blocked());
}
