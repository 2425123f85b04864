// SPDX-License-Identifier: MIT
// The description of each kind of source, and the notes on missing music or speech.
#include <cstring>
#include <string>

#include "host/import/game_data.h"
#include "tests/launcher/launcher_fixtures.h"

namespace {

using lfix::make_data;
using lfix::quote;
using lfix::run;
using lfix::TempDir;
using lfix::write_file;

// Checks how the launcher words a source and which music and speech it finds in a folder, calling
// its functions directly with no window open. Everything goes through the global launcher:
// describe() fills in its source, lets the launcher classify it and returns a copy of the
// resulting line, with disc_source left behind as a second result. The note on missing files
// depends on that flag, so the test of the notes sets it by hand.
std::string describe(const std::string& source) {
  std::snprintf(launcher.source, sizeof launcher.source, "%s", source.c_str());
  launcher_describe_source();
  return launcher.source_line;
}

TEST(LauncherSource, DescriptionsOfEachKind) {
  TempDir dir;
  make_data(dir / "plain");
  make_data(dir / "dos", "dos");
  make_data(dir / "win95", "win95");
  make_data(dir / "pack", "objectmap");
  write_file(dir / "junk.bin", "not game data");
  // Zipping from inside the folder puts the files at the archive's root, not under "plain/". The
  // archive is written outside that folder, so it doesn't take itself in.
  ASSERT_EQ(run("cd " + quote(dir / "plain") + " && zip -q -r " + quote(dir / "install.zip") + " ."), 0);
  ASSERT_EQ(run("cd " + quote(dir / "plain") + " && zip -q -r " + quote(dir / "GAME.Q7ASSETS") + " ."), 0);
  ASSERT_EQ(run("xorriso -as mkisofs -quiet -o " + quote(dir / "game.iso") + " " + quote(dir / "dos")), 0);
  ASSERT_EQ(run("cd " + quote(dir.path) + " && zip -q " + quote(dir / "disc.zip") + " game.iso"), 0);
  ASSERT_EQ(run("cd " + quote(dir.path) + " && zip -q " + quote(dir / "DISC.Q7ASSETS") + " game.iso"), 0);

  struct Case {
    std::string source;
    std::string line;
    bool disc;
  };
  // install.zip and GAME.Q7ASSETS hold the same tree, so there the name decides the description.
  // disc.zip and DISC.Q7ASSETS both hold a disc image, and there the content wins over the name.
  // Only the bare image counts as a disc source.
  const Case cases[] = {
      {"", "", false},
      {dir / "plain", "Installation folder", false},
      {dir / "dos", "Installation folder (CD layout)", false},
      {dir / "win95", "Installation folder (DOS + Win95 CD)", false},
      {dir / "pack/ACTIVE-en", "Game data pack (.q7assets)", false},
      {dir / "junk.bin", "Unrecognized game data", false},
      {dir / "install.zip", "ZIP archive (installation)", false},
      {dir / "GAME.Q7ASSETS", "Game data pack (.q7assets)", false},
      {dir / "disc.zip", "ZIP archive (ISO disc dump)", false},
      {dir / "DISC.Q7ASSETS", "ZIP archive (ISO disc dump)", false},
      {dir / "game.iso", gamedata_source_kind_name(SOURCE_ISO), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(c.source), c.line) << c.source;
    EXPECT_EQ(launcher.disc_source, c.disc) << c.source;
  }
  EXPECT_TRUE(launcher_is_recognized((dir / "pack/ACTIVE-en").c_str()));
  EXPECT_TRUE(launcher_is_recognized((dir / "plain").c_str()));
  EXPECT_FALSE(launcher_is_recognized((dir / "junk.bin").c_str()));
  EXPECT_FALSE(launcher_is_recognized(""));
  EXPECT_FALSE(launcher_is_recognized(nullptr));
}

TEST(LauncherSource, MissingMusicOrSpeech) {
  struct Case {
    std::vector<std::string> files;
    bool disc;
    const char* note;
    bool xmi, recorded;
  };
  // One file is enough to count as a set, in any mix of upper and lower case. CITYPRO0.RAW marks
  // recorded music; in the top RAW folder it also silences the speech note, but under Q7WIN95 it
  // doesn't. A pack's index or object map suppresses the note even though no music is found.
  const Case cases[] = {
      {{}, false, "No music or speech files: they stayed on the CD", false, false},
      {{}, true, "No music or speech files on this disc", false, false},
      {{"xmi/rome1.XMI"}, false, "No speech files: they stayed on the CD", true, false},
      {{"ROME1.xmi", "RAW/VOICE1.RAW"}, false, "", true, false},
      {{"raw/voice1.raw"}, true, "No music files on this disc", false, false},
      {{"Q7WIN95/RAW/CITYPRO0.RAW"}, false, "No speech files: they stayed on the CD", false, true},
      {{"RAW/citypro0.raw"}, false, "", false, true},
      {{"Q7PACK.IDX"}, false, "", false, false},
      {{".q7-object-map"}, false, "", false, false},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps the files of one case from counting in the next.
    TempDir dir;
    for (const std::string& f : c.files) write_file(dir / f, "x");
    launcher.disc_source = c.disc;
    launcher_check_missing(dir.path.c_str());
    const std::string label = c.files.empty() ? "(none)" : c.files[0];
    EXPECT_STREQ(launcher.missing_note, c.note) << label;
    EXPECT_EQ(launcher.has_xmi_music, c.xmi) << label;
    EXPECT_EQ(launcher.has_recorded_music, c.recorded) << label;
  }
}

TEST(LauncherSource, FindChildKeepsOneSeparator) {
  TempDir dir;
  write_file(dir / "Sub/File.TXT", "x");
  char out[4096];
  // The folder ends in a slash here, and the result must still not contain "Sub//File.TXT". The
  // name comes back as spelled on disk, not as asked for.
  ASSERT_TRUE(launcher_find_child(out, sizeof out, (dir.path + "/Sub/").c_str(), "file.txt", 1));
  EXPECT_EQ(std::string(out), dir / "Sub/File.TXT");
  ASSERT_TRUE(launcher_find_child(out, sizeof out, dir.path.c_str(), "SUB", 2));
  EXPECT_EQ(std::string(out), dir / "Sub");
  // Sub is a folder: it is found when the last argument is 2, and not when it is 1, which found
  // the file above.
  EXPECT_FALSE(launcher_find_child(out, sizeof out, dir.path.c_str(), "sub", 1));
  EXPECT_TRUE(launcher_has_files(dir.path.c_str(), "sub", "*.txt"));
  EXPECT_FALSE(launcher_has_files(dir.path.c_str(), "other", "*.txt"));
}

}  // namespace
