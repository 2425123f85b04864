// SPDX-License-Identifier: MIT
// The asset view in its four layouts, built in temporary folders with mixed-case names, and
// the player's files in the user-data folder.
#include "host/asset_view.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "host/display.h"
#include "tests/support/host_harness.h"

namespace {

// Asks for the size first, then reads from offset 0 and shrinks the string to the count the read
// returned. A name that is not found has size 0, so it comes back as an empty string, just like an
// empty file.
std::string read_asset(const char* name) {
  const uint64_t size = host_get_asset_size(name);
  std::string bytes(size, '\0');
  if (size) bytes.resize(host_read_asset(name, bytes.data(), size, 0));
  return bytes;
}

// The same two steps as read_asset, but through the secondary folder of the asset's kind. It lets
// a test see the copy that the primary folder hides.
std::string read_alt(const char* name) {
  const uint64_t size = host_get_alt_asset_size(name);
  std::string bytes(size, '\0');
  if (size) bytes.resize(host_read_alt_asset(name, bytes.data(), size, 0));
  return bytes;
}

TEST(SafeName, RefusesNamesThatLeaveTheFolder) {
  struct Case {
    const char* name;
    bool safe;
  };
  // A name is refused when a whole component is "..", so "..a" passes while "x/.." fails. The
  // backslash counts as a separator too, which is why "a\..\b" is refused on every platform. Of
  // the pattern characters, * and ? are refused but brackets pass.
  const Case cases[] = {
      {"cityfixt.256", true}, {"SMK/intro.smk", true}, {"a/./b", true},    {"..a", true},
      {"", false},            {"/etc/passwd", false},  {"\\x", false},     {"c:x", false},
      {"..", false},          {"a/../b", false},       {"a\\..\\b", false}, {"x/..", false},
      {"*", false},           {"*.sav", false},        {"a?.sav", false},  {"[ab].sav", true},
  };
  for (const Case& c : cases) EXPECT_EQ(host_is_safe_name(c.name), c.safe) << c.name;
  EXPECT_FALSE(host_is_safe_name(nullptr));
}

// The extension is matched in any case, and it needs its dot: a file called just "smk" has no
// kind.
TEST(SafeName, KindsByExtension) {
  EXPECT_EQ(asset_kind_of("a.PL8"), ASSET_KIND_PL8);
  EXPECT_EQ(asset_kind_of("b.raw"), ASSET_KIND_RAW);
  EXPECT_EQ(asset_kind_of("c.Xmi"), ASSET_KIND_XMI);
  EXPECT_EQ(asset_kind_of("intro.smk"), ASSET_KIND_SMK);
  EXPECT_EQ(asset_kind_of("q7.eng"), ASSET_KIND_NONE);
  EXPECT_EQ(asset_kind_of("smk"), ASSET_KIND_NONE);
}

TEST(CompareNames, IgnoresCaseThenOrdersByCase) {
  // A plain byte comparison would put "abc" after "ABD", since 'a' is 97 and 'A' is 65. Ignoring
  // case, the third letter decides and the result is negative.
  EXPECT_LT(host_compare_names("abc", "ABD"), 0);
  // Here the names tie once case is ignored, so the bytes decide and upper case comes first. Only
  // identical names compare as 0, which gives a sort one fixed order.
  EXPECT_LT(host_compare_names("ABC", "abc"), 0);
  EXPECT_GT(host_compare_names("abc", "ABC"), 0);
  EXPECT_EQ(host_compare_names("x", "x"), 0);
  EXPECT_LT(host_compare_names("ab", "abc"), 0);
}

TEST(AssetLayouts, PlainFolderMatchesAnyCase) {
  TempDir data;
  data.write("CITYFIXT.256", "upper");
  data.write("lower.dat", "lower");
  data.write("MiXeD.Pal", "mixed");
  // This sheet exists nowhere but in the pl8 folder, so finding it by its bare name shows that the
  // extension selects a subfolder.
  data.write("pl8/Sprites.PL8", "sheet");
  data.mkdir("folder.dat");
  // The files are written before the roots are set up because the layout is chosen from what the
  // folder holds at that moment.
  ASSERT_TRUE(host_setup_roots(data.path().c_str()));
  EXPECT_EQ(host_asset_mode(), 2);
  EXPECT_EQ(read_asset("cityfixt.256"), "upper");
  EXPECT_EQ(read_asset("LOWER.DAT"), "lower");
  EXPECT_EQ(read_asset("mixed.pal"), "mixed");
  EXPECT_EQ(read_asset("SPRITES.pl8"), "sheet");  // from the kind folder, found in any case
  EXPECT_EQ(host_get_asset_size("missing.dat"), 0u);
  EXPECT_EQ(host_get_asset_size("folder.dat"), 0u);  // a folder is not a file
  // One pl8 folder fills the primary place and leaves no secondary, so the alternate lookup
  // reports size 0.
  EXPECT_EQ(host_get_alt_asset_size("sprites.pl8"), 0u);
  char buffer[8] = {};
  // "upper" has 5 bytes, so a read from offset 2 gets 3 of the 8 asked for. A short read at the
  // end is a normal result, and an offset past the end gives 0.
  EXPECT_EQ(host_read_asset("cityfixt.256", buffer, sizeof buffer, 2), 3u);
  EXPECT_EQ(std::string(buffer, 3), "per");
  EXPECT_EQ(host_read_asset("cityfixt.256", buffer, sizeof buffer, 100), 0u);
}

TEST(AssetLayouts, DosLayoutReadsFromHd) {
  TempDir data;
  // The text file inside hd is what marks this layout. DosLayoutNeedsItsTextFile builds nearly the
  // same tree without it and gets the plain layout.
  data.write("hd/Q7.eng", "text");
  data.write("hd/Cityfixt.256", "from hd");
  data.write("Cityfixt.256", "from the top");  // not a root in this layout
  // The film folder sits beside hd, not below it, so kind folders are searched from the top folder
  // in this layout.
  data.write("Smk/INTRO.SMK", "film");
  ASSERT_TRUE(host_setup_roots(data.path().c_str()));
  EXPECT_EQ(read_asset("q7.eng"), "text");
  EXPECT_EQ(read_asset("CITYFIXT.256"), "from hd");
  EXPECT_EQ(read_asset("intro.smk"), "film");
}

TEST(AssetLayouts, DosLayoutNeedsItsTextFile) {
  TempDir data;
  data.write("HD/cityfixt.256", "from hd");
  data.write("cityfixt.256", "from the top");
  ASSERT_TRUE(host_setup_roots(data.path().c_str()));
  EXPECT_EQ(read_asset("cityfixt.256"), "from the top");  // taken as a plain folder
}

TEST(AssetLayouts, Windows95LayoutWithSecondaryFilms) {
  TempDir data;
  // The text file is present only in the Q7win95 copy, so the top Hd folder would not count as a
  // DOS layout by itself. It still joins the roots, ahead of the copy's own Hd.
  data.write("Q7win95/Hd/q7.ENG", "text");
  data.write("Q7win95/Hd/game.dat", "win95 hd");
  data.write("Hd/Game.dat", "top hd");
  data.write("Q7win95/smk/ONLY95.SMK", "win95 film");
  // The same film in both SMK folders, with different contents, shows which folder answers:
  // read_asset gets the top one and read_alt the copy's.
  data.write("Q7win95/smk/BOTH.SMK", "win95 copy");
  data.write("SMK/both.smk", "dos copy");
  data.write("Q7win95/RAW/PIC.RAW", "win95 picture");
  ASSERT_TRUE(host_setup_roots(data.path().c_str()));
  EXPECT_EQ(read_asset("GAME.DAT"), "top hd");  // data_dir/HD comes first
  EXPECT_EQ(read_asset("Q7.ENG"), "text");
  EXPECT_EQ(read_asset("only95.smk"), "win95 film");  // missing from SMK: the copy's folder
  EXPECT_EQ(read_asset("both.smk"), "dos copy");
  EXPECT_EQ(read_alt("BOTH.SMK"), "win95 copy");
  // RAW exists only in the copy: it becomes the primary folder and there is no secondary.
  EXPECT_EQ(read_asset("pic.raw"), "win95 picture");
  EXPECT_EQ(host_get_alt_asset_size("pic.raw"), 0u);
}

TEST(AssetLayouts, ObjectMapLaterLinesWin) {
  TempDir data;
  // Each line is a name, a TAB and a path that starts with ../OBJECTS/. The second line names the
  // same film in another case and ends in CR LF, so reading "second" proves that names are folded
  // and that the CR is not taken as part of the file name.
  data.write("pack/.q7-object-map",
             "intro.smk\t../OBJECTS/aaa\n"
             "SMK/INTRO.SMK\t../OBJECTS/bbb\r\n"
             "Q7.ENG\t../OBJECTS/text\n");
  data.write("OBJECTS/aaa", "first");
  data.write("OBJECTS/bbb", "second");
  data.write("OBJECTS/text", "text");
  data.write("pack/intro.smk", "never read");
  // The root is the pack folder, and OBJECTS is its sibling, which is where the ../OBJECTS/
  // targets of the map lead.
  ASSERT_TRUE(host_setup_roots(data.file("pack").c_str()));
  EXPECT_EQ(host_asset_mode(), 1);
  EXPECT_EQ(read_asset("intro.smk"), "second");
  EXPECT_EQ(read_asset("INTRO.SMK"), "second");
  EXPECT_EQ(read_asset("q7.eng"), "text");
  EXPECT_EQ(host_get_asset_size("other.dat"), 0u);  // no other place is tried
  EXPECT_EQ(host_get_alt_asset_size("intro.smk"), 0u);
}

TEST(AssetLayouts, BadObjectMapsAreIgnoredWhole) {
  const char* bad_maps[] = {
      "a.dat\t../OBJECTS/sub/x\n",        // a subfolder below OBJECTS
      "a.dat\t../OBJECTS/..\n",           // the file part is ".."
      "a.dat\t../OBJECTS/.\n",            // the file part is "."
      "a.dat\t../OBJECTS/\n",             // no file part
      "a.dat\t../elsewhere/x\n",          // not under OBJECTS
      "a.dat ../OBJECTS/x\n",             // no TAB
      "../a.dat\t../OBJECTS/x\n",         // an unsafe name
      "a.dat\t../OBJECTS/x\\y\n",         // a backslash in the file part
      "\n",                               // an empty line
  };
  for (const char* map : bad_maps) {
    TempDir data;
    // A valid line comes first on purpose. If the parser kept the entries read before the bad
    // line, the mode would be 1; the expected 2 means one bad line discards the whole map.
    data.write("pack/.q7-object-map", std::string("good.dat\t../OBJECTS/x\n") + map);
    data.write("OBJECTS/x", "x");
    // The map's target holds "x" and this file holds "installation", so the text that comes back
    // tells whether the folder or the map answered.
    data.write("pack/a.dat", "installation");
    ASSERT_TRUE(host_setup_roots(data.file("pack").c_str())) << map;
    EXPECT_EQ(host_asset_mode(), 2) << map;
    EXPECT_EQ(read_asset("a.dat"), "installation") << map;
  }
  TempDir empty;  // a map without entries
  empty.write("pack/.q7-object-map", "");
  ASSERT_TRUE(host_setup_roots(empty.file("pack").c_str()));
  EXPECT_EQ(host_asset_mode(), 2);
  TempDir data;  // a line longer than the limit
  // The name, the TAB and the prefix take 17 characters, so this line is 2017 characters long
  // before its newline.
  data.write("pack/.q7-object-map", "a.dat\t../OBJECTS/" + std::string(2000, 'x') + "\n");
  ASSERT_TRUE(host_setup_roots(data.file("pack").c_str()));
  EXPECT_EQ(host_asset_mode(), 2);
}

TEST(AssetLayouts, AnObjectMapThatIsNotAFileIsNotThere) {
  TempDir data;
  // Opening a FIFO for reading normally waits until a writer appears. A map path that is one must
  // therefore be passed over without a blocking open, or the game would hang at start.
  TrapFifo map(data.file("pack/.q7-object-map"));
  data.write("pack/a.dat", "installation");
  ASSERT_TRUE(host_setup_roots(data.file("pack").c_str()));
  EXPECT_EQ(host_asset_mode(), 2);
  EXPECT_EQ(read_asset("a.dat"), "installation");
  // This FIFO is made after the roots are set up, so it tests the lookup of a single asset, where
  // the first one tested the setup.
  TrapFifo game_file(data.file("pack/b.dat"));
  EXPECT_EQ(host_get_asset_size("b.dat"), 0u);
  EXPECT_FALSE(map.blocked());
  EXPECT_FALSE(game_file.blocked());
}

TEST(AssetLayouts, UnsafeNamesAreRefusedEverywhere) {
  TempDir outside;
  outside.write("data/x.dat", "inside");
  // The file really exists one level above the root, so a lookup that followed "../secret.dat"
  // would succeed and fail the test.
  outside.write("secret.dat", "outside");
  ASSERT_TRUE(host_setup_roots(outside.file("data").c_str()));
  for (const char* name : {"../secret.dat", "/etc/passwd", "\\secret.dat", "c:secret.dat", ""}) {
    EXPECT_EQ(host_open_asset(name), nullptr) << name;
    EXPECT_EQ(host_get_asset_size(name), 0u) << name;
    // The lower-level open is given the folder directly, which shows that it checks the name
    // itself and does not depend on its callers for that.
    EXPECT_EQ(host_open_nocase(outside.file("data").c_str(), name), nullptr) << name;
  }
  // A good name still reads, so the refusals above come from the names and not from roots that
  // failed to set up.
  EXPECT_EQ(read_asset("x.dat"), "inside");
  EXPECT_FALSE(host_setup_roots(""));
}

TEST(AssetLayouts, AtMostFourRoots) {
  // Setup leaves one root in place even for a folder that does not exist. Three more fill the four
  // places, and the next add is refused.
  host_setup_roots("/nonexistent-folder");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(host_add_root("/tmp"));
  EXPECT_FALSE(host_add_root("/tmp"));
  EXPECT_FALSE(host_add_root(""));
  EXPECT_FALSE(host_add_root(std::string(4096, 'a').c_str()));
}

// ---- User data ----

class UserFiles : public ::testing::Test {
 protected:
  TempDir dir;
  // GoogleTest builds a new fixture for each test, so every test starts with its own empty folder.
  // A failed assertion here skips the test body.
  void SetUp() override { ASSERT_TRUE(host_set_user_dir(dir.path().c_str())); }
  // The default slot of 13 bytes fits a DOS name: 8 characters, the dot, 3 characters and the
  // terminating zero.
  std::vector<std::string> list(const char* pattern, size_t slot = 13, int32_t max = 100) {
    // The buffer is filled with 'z' so that a name stored without its terminating zero would run
    // on into the filler and fail the comparison.
    std::vector<char> out(slot * static_cast<size_t>(max), 'z');
    const int32_t count = host_list_user_files(pattern, out.data(), slot, max);
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) names.emplace_back(out.data() + i * slot);
    return names;
  }
};

TEST_F(UserFiles, ResolveMatchesOnlyTheSameName) {
  dir.write("Pellax2.SAV", "saved");
  char path[HOST_PATH_MAX];
  // With the last argument false the file has to exist, and the path comes back in the spelling
  // found on disk. With true, a name that matches nothing yields the path for a new file, spelled
  // as given.
  ASSERT_TRUE(host_resolve_user_path(path, sizeof path, "pellax2.sav", false));
  EXPECT_EQ(std::string(path), dir.file("Pellax2.SAV"));
  EXPECT_FALSE(host_resolve_user_path(path, sizeof path, "other.sav", false));
  ASSERT_TRUE(host_resolve_user_path(path, sizeof path, "other.sav", true));
  EXPECT_EQ(std::string(path), dir.file("other.sav"));
  // A save called "*" or "?ellax2.sav" must not stand for the existing file.
  EXPECT_FALSE(host_resolve_user_path(path, sizeof path, "*", true));
  EXPECT_FALSE(host_resolve_user_path(path, sizeof path, "?ellax2.sav", true));
  // Brackets pass host_is_safe_name, so this name gets as far as the folder search. It must fail
  // there because no file has exactly this name, although as a pattern it would match Pellax2.SAV.
  EXPECT_FALSE(host_resolve_user_path(path, sizeof path, "[Pp]ellax2.sav", false));
  EXPECT_FALSE(host_write_user_file("*", "x", 1));
  EXPECT_EQ(read_file(dir.file("Pellax2.SAV")), "saved");
  EXPECT_FALSE(host_resolve_user_path(path, 10, "pellax2.sav", false));  // does not fit
  EXPECT_FALSE(host_resolve_user_path(path, sizeof path, "../escape.sav", true));
}

TEST_F(UserFiles, WriteReplacesTheWholeFileSafely) {
  ASSERT_TRUE(host_write_user_file("game.sav", "first version", 13));
  EXPECT_EQ(read_file(dir.file("game.sav")), "first version");
  ASSERT_TRUE(host_write_user_file("GAME.SAV", "second", 6));  // the same file, any case
  EXPECT_EQ(read_file(dir.file("game.sav")), "second");
  EXPECT_FALSE(std::filesystem::exists(dir.file("GAME.SAV")));
  // A null pointer is accepted when the length is 0, and the result is a real, empty file.
  ASSERT_TRUE(host_write_user_file("empty.sav", nullptr, 0));
  EXPECT_TRUE(host_user_file_exists("EMPTY.SAV"));
  // No temporary file is left behind.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 2);
}

TEST_F(UserFiles, WritesFollowNoLinkLeftAtATemporaryName) {
  TempDir outside;
  const std::string victim = outside.write("victim", "keep");
  // A write that simply opened game.sav.tmp for writing would go through this link and overwrite
  // the victim outside the folder. The PNG writer gets the same trap below.
  ASSERT_EQ(symlink(victim.c_str(), dir.file("game.sav.tmp").c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), dir.file("shot1.png.tmp").c_str()), 0);
  ASSERT_TRUE(host_write_user_file("game.sav", "saved", 5));
  const std::vector<uint8_t> frame(640 * 480, 3), palette(768, 10);
  ASSERT_TRUE(host_write_png("shot1.png", frame.data(), 640, 480, 640, palette.data(), 768));
  EXPECT_EQ(read_file(victim), "keep");
  EXPECT_EQ(read_file(dir.file("game.sav")), "saved");
  // A PNG file starts with the byte 0x89 followed by the letters PNG, so the check skips the first
  // byte.
  EXPECT_EQ(read_file(dir.file("shot1.png")).substr(1, 3), "PNG");
  TrapFifo fifo(dir.file("fifo.sav"));
  EXPECT_EQ(host_read_user_file("fifo.sav", nullptr, 0, 0), 0u);
  EXPECT_FALSE(host_write_user_file_at("fifo.sav", "x", 1, 0));
  EXPECT_FALSE(fifo.blocked());
}

TEST_F(UserFiles, AFailedWriteKeepsThePreviousFile) {
  ASSERT_TRUE(host_write_user_file("keep.sav", "precious", 8));
  // A file-size limit stands for a full disk: the write fails part way, even for root.
  struct rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Going past the file-size limit raises SIGXFSZ, which ends the process by default. With the
  // signal ignored, the write returns an error instead and the code under test can handle it.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  // Lowering just the soft limit allows the old value to be restored afterwards without
  // privileges.
  small.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string big(100, 'n');
  // The result is stored and checked later because the limit holds for the whole process. It has
  // to be lifted before anything else, such as test output sent to a file, needs to write.
  const bool written = host_write_user_file("keep.sav", big.data(), big.size());
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(written);
  EXPECT_EQ(read_file(dir.file("keep.sav")), "precious");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);  // the torn temporary file is gone
}

TEST_F(UserFiles, WriteAtUpdatesInPlaceOrCreates) {
  // Writing 2 bytes at offset 4000 of a new file gives 4002 bytes, and the gap before them reads
  // as zeros.
  ASSERT_TRUE(host_write_user_file_at("history.dat", "ab", 2, 4000));
  const std::string created = read_file(dir.file("history.dat"));
  ASSERT_EQ(created.size(), 4002u);
  EXPECT_EQ(created.substr(4000), "ab");
  EXPECT_EQ(created[0], '\0');
  ASSERT_TRUE(host_write_user_file_at("HISTORY.DAT", "XY", 2, 1));
  const std::string updated = read_file(dir.file("history.dat"));
  EXPECT_EQ(updated.size(), 4002u);
  // The length is passed because the text starts with a zero byte; without it the string would be
  // empty.
  EXPECT_EQ(updated.substr(0, 3), std::string("\0XY", 3));
  char buffer[4] = {};
  EXPECT_EQ(host_read_user_file("history.dat", buffer, 2, 4000), 2u);
  EXPECT_EQ(std::string(buffer, 2), "ab");
  EXPECT_EQ(host_read_user_file("missing.dat", buffer, 2, 0), 0u);
}

TEST_F(UserFiles, ListsSortedUpperCaseOnce) {
  dir.write("b.sav", "1");
  dir.write("A.SAV", "2");
  // On a case-sensitive file system A.SAV and a.sav are two files, but both fold to A.SAV and must
  // fill one slot.
  dir.write("a.sav", "3");
  dir.write("longer_name1.sav", "4");  // 16 characters: does not fit a 13-byte slot
  dir.write("notes.txt", "5");
  dir.mkdir("folder.sav");
  EXPECT_EQ(list("*.sav"), (std::vector<std::string>{"A.SAV", "B.SAV"}));
  // With room for one name, the result is the first in sorted order, whatever order the folder
  // hands its entries out in.
  EXPECT_EQ(list("*.SAV", 13, 1), (std::vector<std::string>{"A.SAV"}));
  // With 32-byte slots the 16-character name fits as well, which makes three names.
  EXPECT_EQ(list("*.sav", 32).size(), 3u);
  EXPECT_TRUE(list("../*.sav").empty());
  EXPECT_TRUE(list("sub/*.sav").empty());
  EXPECT_TRUE(list("").empty());
  EXPECT_EQ(host_list_user_files("*.sav", nullptr, 13, 10), 0);
  char out[13];
  EXPECT_EQ(host_list_user_files("*.sav", out, 0, 1), 0);
}

TEST_F(UserFiles, FileNamedLikeAWildcardIsNeverListed) {
  // The pattern matches this file, but its name is one that host_resolve_user_path refuses, so a
  // listed entry could not be opened.
  dir.write("*", "odd");
  dir.write("x.sav", "ok");
  EXPECT_EQ(list("*"), (std::vector<std::string>{"X.SAV"}));
}

}  // namespace
