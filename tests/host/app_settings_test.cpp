// SPDX-License-Identifier: MIT
// launcher.ini, asset-source.txt and the crash notice in the user-data folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "host/app.h"
#include "host/launcher/launcher.h"
#include "tests/support/host_harness.h"

namespace {

// What the reader reports: -1 in a number means the file did not set it, as distinct from 0, and
// an empty string means the same for the texts.
struct Settings {
  int32_t fullscreen, fractional;
  std::string language, music;
};

// Nothing is initialised before the call, so the reader has to fill every output itself, also when
// there is no file. The buffers hold 15 characters and a NUL; a 16-character value is therefore
// the shortest that does not fit.
Settings read_settings(const TempDir& dir) {
  Settings s;
  char language[16], music[16];
  app_read_settings(dir.path().c_str(), &s.fullscreen, &s.fractional, language, sizeof language, music,
                    sizeof music);
  s.language = language;
  s.music = music;
  return s;
}

// A literal's bytes, NULs included.
template <size_t N>
std::string bytes(const char (&text)[N]) {
  // N counts the literal's closing NUL, hence N - 1. Building the string from the pointer alone
  // would stop at the first NUL inside: bytes("a\0b") has N = 4 and gives 3 bytes.
  return std::string(text, N - 1);
}

// The last valid line for a key wins, so "fractional" followed by "integer" reads as 0. An
// overlong value differs by key: for the language it clears the "de" before it, for the music the
// "dos" before it stays.
TEST(LauncherIniTest, ReadTable) {
  const struct {
    std::string text;
    int32_t fullscreen, fractional;
    const char* language;
    const char* music;
  } cases[] = {
      {"fullscreen=1\nscaling=fractional\nlanguage=de\nmusic=windows\n", 1, 1, "de", "windows"},
      {"fullscreen=0\r\nscaling=integer\r\n", 0, 0, "", ""},
      {"scaling=fractional\nscaling=integer\n", -1, 0, "", ""},
      {"language=auto\n", -1, -1, "", ""},
      {"language=de\nlanguage=abcdefghijklmnop\n", -1, -1, "", ""},  // 16 characters: automatic
      {"music=dos\nmusic=abcdefghijklmnop\n", -1, -1, "", "dos"},     // too long: ignored
      {"fullscreen=1 \nfullscreen = 0\n[display]\n", -1, -1, "", ""},  // whole-line matches only
      {"fullscreen=1", 1, -1, "", ""},                                  // no final line feed
      {"", -1, -1, "", ""},
      {bytes("\x7f" "ELF\x02\x01\x01\0\0\0fullscreen=1\n\xff\xfe\n"), -1, -1, "", ""},  // garbled
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each row gets a folder of its own, so no file from the row before can be read.
    TempDir dir;
    dir.write("launcher.ini", c.text);
    const Settings s = read_settings(dir);
    EXPECT_EQ(s.fullscreen, c.fullscreen);
    EXPECT_EQ(s.fractional, c.fractional);
    EXPECT_EQ(s.language, c.language);
    EXPECT_EQ(s.music, c.music);
  }
}

TEST(LauncherIniTest, LongLineIsNotCutIntoAnother) {
  TempDir dir;
  // "fullscreen=1" is 12 characters, so the first line is exactly 300 long and ends in what would
  // be a valid setting. A reader that took long lines in pieces could meet that tail as a line of
  // its own. The line after it must still be read.
  dir.write("launcher.ini", std::string(300 - 12, 'x') + "fullscreen=1\nscaling=fractional\n");
  const Settings s = read_settings(dir);
  EXPECT_EQ(s.fullscreen, -1);
  EXPECT_EQ(s.fractional, 1);
}

TEST(LauncherIniTest, MissingFileLeavesEverythingUnset) {
  TempDir dir;
  const Settings s = read_settings(dir);
  EXPECT_EQ(s.fullscreen, -1);
  EXPECT_EQ(s.fractional, -1);
  EXPECT_EQ(s.language, "");
}

TEST(LauncherIniTest, WriteIsExactAndCreatesTheFolder) {
  TempDir dir;
  AppState app;
  // Neither "deeper" nor "still" exists yet, so the write has to create both levels.
  const std::string user = dir.file("deeper/still");
  std::snprintf(app.user_dir, sizeof app.user_dir, "%s", user.c_str());
  app.fullscreen = 1;
  app.fractional = 0;
  ASSERT_TRUE(app_write_settings(&app));
  EXPECT_EQ(read_file(user + "/launcher.ini"), "fullscreen=1\nscaling=integer\nlanguage=auto\nmusic=dos\n");
  std::strcpy(app.language, "de");
  std::strcpy(app.music, "windows");
  app.fullscreen = 0;
  app.fractional = 1;
  ASSERT_TRUE(app_write_settings(&app));
  // The second write replaces the whole file. Text left over from the first one would break the
  // exact comparison.
  EXPECT_EQ(read_file(user + "/launcher.ini"), "fullscreen=0\nscaling=fractional\nlanguage=de\nmusic=windows\n");
  struct stat st;
  // stat() has to fail: no temporary file may remain beside the finished one.
  EXPECT_NE(stat((user + "/launcher.ini.tmp").c_str(), &st), 0);
}

TEST(LauncherIniTest, UnwritableFolderIsSkipped) {
  TempDir dir;
  // "file" is a regular file, so no folder can be created below it. This fails for every user,
  // root included, which removing write permission would not.
  dir.write("file", "x");
  AppState app;
  std::snprintf(app.user_dir, sizeof app.user_dir, "%s", dir.file("file/sub").c_str());
  EXPECT_FALSE(app_write_settings(&app));
}

// The result tells only whether a source was taken. With an empty first line it is false, yet the
// profile on the second line is still read. A profile that is already set, such as "given", is not
// replaced by the one in the file.
TEST(AssetSourceTest, ReadTable) {
  const struct {
    const char* text;
    const char* profile_before;
    bool taken;
    const char* source;
    const char* profile;
  } cases[] = {
      {"/games/p2\nspeech\n", "", true, "/games/p2", "speech"},
      {"/games/p2\r\nspeech\r\n", "", true, "/games/p2", "speech"},
      {"/games/p2\nspeech\n", "given", true, "/games/p2", "given"},
      {"\nspeech\n", "", false, ".", "speech"},
      {"/only\n", "", true, "/only", ""},
      {"", "", false, ".", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    dir.write("asset-source.txt", c.text);
    // "." plays the part of the caller's default, which must survive when the file names no
    // source.
    char source[APP_PATH_MAX] = ".";
    char profile[128];
    std::strcpy(profile, c.profile_before);
    EXPECT_EQ(app_read_asset_source(dir.path().c_str(), source, sizeof source, profile, sizeof profile), c.taken);
    EXPECT_STREQ(source, c.source);
    EXPECT_STREQ(profile, c.profile);
  }
}

TEST(AssetSourceTest, OverlongLinesAreNotTaken) {
  TempDir dir;
  // Both lines are longer than their buffers. They must be refused whole, since a shortened path
  // would name a different place.
  dir.write("asset-source.txt", std::string(5000, 'a') + "\n" + std::string(200, 'b') + "\n");
  char source[APP_PATH_MAX] = ".";
  char profile[128] = "";
  EXPECT_FALSE(app_read_asset_source(dir.path().c_str(), source, sizeof source, profile, sizeof profile));
  EXPECT_STREQ(source, ".");
  EXPECT_STREQ(profile, "");
}

TEST(AssetSourceTest, WriteRoundTrip) {
  TempDir dir;
  AppState app;
  std::snprintf(app.user_dir, sizeof app.user_dir, "%s", dir.path().c_str());
  std::strcpy(app.source, "/data/game");
  std::strcpy(app.profile, "pack");
  ASSERT_TRUE(app_write_asset_source(&app));
  // The source on the first line and the profile on the second, the same layout the read table
  // above uses.
  EXPECT_EQ(read_file(dir.file("asset-source.txt")), "/data/game\npack\n");
}

TEST(SettingsFilesTest, OnlyRegularFilesAreRead) {
  TempDir dir;
  // A plain open of a FIFO for reading waits until somebody opens it for writing, so a reader that
  // did not check the file type first could hang at start-up.
  TrapFifo source(dir.file("asset-source.txt"));
  TrapFifo ini(dir.file("launcher.ini"));
  char path[APP_PATH_MAX] = ".";
  char profile[128] = "";
  EXPECT_FALSE(app_read_asset_source(dir.path().c_str(), path, sizeof path, profile, sizeof profile));
  EXPECT_STREQ(path, ".");
  const Settings s = read_settings(dir);
  EXPECT_EQ(s.fullscreen, -1);
  EXPECT_FALSE(source.blocked());
  EXPECT_FALSE(ini.blocked());
}

TEST(SettingsFilesTest, FarTooLargeFilesAreIgnoredWithOneLine) {
  TempDir dir;
  // A good first line, then far more than any settings file holds: not one of ours.
  dir.write("asset-source.txt", "/games/p2\nspeech\n" + std::string(100000, 'x'));
  // 13 + 70,000 bytes is over the limit of 65,536. The valid first line must not count either, so
  // fullscreen stays at -1 below.
  dir.write("launcher.ini", "fullscreen=1\n" + std::string(70000, '\n'));
  char source[APP_PATH_MAX] = ".";
  char profile[128] = "";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(app_read_asset_source(dir.path().c_str(), source, sizeof source, profile, sizeof profile));
  // The two reads are in the same order as the warnings expected next, and each file may warn only
  // once.
  EXPECT_EQ(read_settings(dir).fullscreen, -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "warning: ignoring " + dir.file("asset-source.txt") + ": larger than 65536 bytes\n"
            "warning: ignoring " + dir.file("launcher.ini") + ": larger than 65536 bytes\n");
  EXPECT_STREQ(source, ".");
  EXPECT_STREQ(profile, "");
  // A sparse 4 GiB file is refused by its size, without reading it.
  const std::string huge = dir.file("asset-source.txt");
  // truncate() grows the file to 4,294,967,296 bytes without writing data. The low 32 bits of that
  // size are all zero, so a size kept in 32 bits would look like an empty file and slip under the
  // limit.
  ASSERT_EQ(truncate(huge.c_str(), int64_t{4} << 30), 0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(app_read_asset_source(dir.path().c_str(), source, sizeof source, profile, sizeof profile));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("larger than 65536 bytes"), std::string::npos);
  // The largest file a real one can be is read: a source of 4095 characters and a profile.
  dir.write("asset-source.txt", std::string(4095, 's') + "\n" + std::string(127, 'p') + "\n");
  // The file has 4095 + 1 + 127 + 1 = 4224 bytes, far below the limit, and each value fills its
  // buffer but for the NUL. The profile is read only because the refused files above left it
  // empty.
  EXPECT_TRUE(app_read_asset_source(dir.path().c_str(), source, sizeof source, profile, sizeof profile));
  EXPECT_EQ(std::strlen(source), 4095u);
  EXPECT_EQ(std::strlen(profile), 127u);
}

TEST(SettingsFilesTest, WritesFollowNoLinkLeftAtATemporaryName) {
  TempDir dir;
  const std::string outside = dir.write("outside/victim.txt", "keep");
  AppState app;
  std::snprintf(app.user_dir, sizeof app.user_dir, "%s", dir.file("user").c_str());
  dir.mkdir("user");
  // Links wait under the two obvious temporary names, both leading to a file outside the user
  // folder. A writer that opened such a name in the ordinary way would overwrite the link's
  // target.
  for (const char* name : {"asset-source.txt.tmp", "launcher.ini.tmp"}) {
    ASSERT_EQ(symlink(outside.c_str(), dir.file(std::string("user/") + name).c_str()), 0);
  }
  std::strcpy(app.source, "/data/game");
  ASSERT_TRUE(app_write_asset_source(&app));
  ASSERT_TRUE(app_write_settings(&app));
  // The target's text is unchanged, although both writes reported success.
  EXPECT_EQ(read_file(outside), "keep");
  // An empty profile still gets its line, so the file always has two.
  EXPECT_EQ(read_file(dir.file("user/asset-source.txt")), "/data/game\n\n");
  EXPECT_EQ(read_file(dir.file("user/launcher.ini")), "fullscreen=0\nscaling=integer\nlanguage=auto\nmusic=dos\n");
  // Nothing but the two files and the two links is left behind.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("user"))) {
    ++entries;
    EXPECT_TRUE(e.path().filename().string().find(".XXXXXX") == std::string::npos) << e.path();
  }
  // The exact count also catches a leftover temporary file under a name the pattern above does not
  // match.
  EXPECT_EQ(entries, 4);
}

// Sets access and modification time to the same second. Callers pass the path returned by write()
// or mkdir(), so the time is set after the file exists and is not overtaken by the writing. A
// failed ASSERT here leaves only this helper, while the test goes on.
void set_mtime(const std::string& path, time_t when) {
  utimbuf times{when, when};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
}

TEST(CrashNoticeTest, NewestNonEmptyReportAfterTheSettings) {
  TempDir dir;
  AppState app;
  std::snprintf(app.user_dir, sizeof app.user_dir, "%s", dir.path().c_str());
  EXPECT_EQ(app_find_crash_notice(&app), nullptr);

  // 2000 is the dividing line: a report has to be newer than launcher.ini to count. Fixed small
  // times keep the order independent of the clock.
  set_mtime(dir.write("launcher.ini", "fullscreen=0\n"), 2000);
  set_mtime(dir.write("crash-old.txt", "report"), 1000);       // older than launcher.ini
  set_mtime(dir.write("crash-empty.txt", ""), 3000);           // empty
  set_mtime(dir.write("crash-newer.dmp", "dump"), 5000);       // not a report
  // The dump and the folder are the newest entries of all, so a search that went by time alone
  // would pick one of them.
  set_mtime(dir.mkdir("crash-dir.txt"), 5000);                 // not a file
  EXPECT_EQ(app_find_crash_notice(&app), nullptr);

  set_mtime(dir.write("crash-a.txt", "report"), 3000);
  // Both reports now qualify, being newer than 2000, and 4000 beats 3000.
  set_mtime(dir.write("crash-b.txt", "report"), 4000);
  const char* notice = app_find_crash_notice(&app);
  ASSERT_NE(notice, nullptr);
  // The test's folder is replaced by "...", while the report's own name is kept whole.
  EXPECT_EQ(std::string(notice), "The last run crashed. Report: .../crash-b.txt");
}

// The words before the path take 30 characters. The first name adds 25, which makes 55. In the
// second row ".../the/player/crash-x.txt" adds 26, which makes 56; folders are dropped from the
// front as whole names until the line fits.
TEST(CrashNoticeTest, TheReportsPathIsShortenedNotTheNotice) {
  const struct {
    std::string user_dir;  // below the test's folder
    std::string name;
    std::string path_shown;
  } cases[] = {
      {"u", "crash-20260101-000000.txt", "crash-20260101-000000.txt"},  // the name alone fits
      {"a/very/long/folder/name/of/the/player", "crash-x.txt", ".../the/player/crash-x.txt"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    AppState app;
    // The full path begins with the test's temporary folder, whose name varies, so the expected
    // text can hold only what remains after shortening.
    std::snprintf(app.user_dir, sizeof app.user_dir, "%s", dir.file(c.user_dir).c_str());
    dir.write(c.user_dir + "/" + c.name, "report");
    const char* notice = app_find_crash_notice(&app);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(std::string(notice), "The last run crashed. Report: " + c.path_shown);
    EXPECT_LE(std::strlen(notice), LAUNCHER_LINE_CHARS);  // so the launcher does not cut its words
  }
}

// With no launcher.ini there is no time to compare with, so a report of whatever age is announced.
TEST(CrashNoticeTest, WithoutSettingsEveryReportCounts) {
  TempDir dir;
  AppState app;
  std::snprintf(app.user_dir, sizeof app.user_dir, "%s", dir.path().c_str());
  dir.write("crash-20260101-000000.txt", "report");
  ASSERT_NE(app_find_crash_notice(&app), nullptr);
}

}  // namespace
