// SPDX-License-Identifier: MIT
// The command line and environment of start-up, case by case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/app.h"

namespace {

// One row of the table. The test puts argument 0 in front of args itself, and a row with ok false
// leaves want at its defaults because nothing reads it.
struct Case {
  const char* name;
  std::vector<const char*> args;  // after argument 0
  AppEnvironment env;
  bool ok;
  AppCommandLine want;  // compared when ok
};

// Starts from a default command line and lets the row change it, so a row names just the fields
// that differ. The parameter is a plain function pointer, so the lambdas passed in cannot capture
// anything.
AppCommandLine with(void (*change)(AppCommandLine*)) {
  AppCommandLine c;
  change(&c);
  return c;
}

// With its NUL this needs APP_PATH_MAX + 1 bytes, one more than a buffer of that size holds. It
// lives at namespace scope because the rows keep its c_str() pointer after cases() has returned.
const std::string long_path(APP_PATH_MAX, 'a');

std::vector<Case> cases() {
  return {
      {"defaults", {}, {}, true, AppCommandLine{}},
      {"flags",
       {"--headless", "--mouse-lock", "--prepare-assets", "--skip-launcher", "--fractional-scaling", "--fullscreen"},
       {},
       true,
       with([](AppCommandLine* c) {
         c->headless = c->mouse_lock = c->prepare_assets = c->skip_launcher = c->fractional = c->fullscreen = 1;
       })},
      {"later mouse option wins", {"--mouse-lock", "--no-mouse-lock"}, {}, true, AppCommandLine{}},
      {"values",
       {"--game-data", "/g", "--user-data-dir", "/u", "--asset-profile", "p", "--language", "de", "--music",
        "windows", "--screenshot", "s.png"},
       {},
       true,
       with([](AppCommandLine* c) {
         c->source = "/g";
         c->source_explicit = true;
         c->user_dir = "/u";
         c->profile = "p";
         c->language = "de";
         c->music = "windows";
         c->screenshot = "s.png";
       })},
      {"asset-root is the same as game-data", {"--asset-root", "/r"}, {}, true,
       with([](AppCommandLine* c) { c->source = "/r", c->source_explicit = true; })},
      {"plain arguments are sources, the last wins", {"/a", "--headless", "/b"}, {}, true,
       with([](AppCommandLine* c) { c->source = "/b", c->source_explicit = true, c->headless = 1; })},
      {"environment", {}, {{"Q7_ASSET_ROOT", "/e"}, {"Q7_USER_DATA_DIR", "/eu"}, {"Q7_ASSET_PROFILE", "ep"}}, true,
       with([](AppCommandLine* c) { c->source = "/e", c->source_explicit = true, c->user_dir = "/eu", c->profile = "ep"; })},
      {"empty asset root is not a source", {}, {{"Q7_ASSET_ROOT", ""}}, true, AppCommandLine{}},
      {"options override the environment", {"--game-data", "/o", "--user-data-dir", "/ou"},
       {{"Q7_ASSET_ROOT", "/e"}, {"Q7_USER_DATA_DIR", "/eu"}}, true,
       with([](AppCommandLine* c) { c->source = "/o", c->source_explicit = true, c->user_dir = "/ou"; })},
      {"value option last is a usage error", {"--game-data"}, {}, false, {}},
      {"screenshot last is a usage error", {"--headless", "--screenshot"}, {}, false, {}},
      {"unknown option", {"--bogus"}, {}, false, {}},
      {"music must be spelt whole", {"--music=dos"}, {}, false, {}},
      {"single dash", {"-"}, {}, false, {}},
      {"source too long", {"--game-data", long_path.c_str()}, {}, false, {}},
      {"user folder too long", {"--user-data-dir", long_path.c_str()}, {}, false, {}},
  };
}

TEST(AppCommandLineTest, Table) {
  // The loop keeps the returned vector alive until it ends, so the reference to each row stays
  // valid.
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> argv{"pellax2"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    AppCommandLine got;
    // Capturing starts and ends within the row, before any ASSERT can leave the test, because a
    // second capture must not begin while one is still running.
    testing::internal::CaptureStderr();
    const bool ok = app_parse_command_line(static_cast<int>(argv.size()), argv.data(), c.env, &got);
    const std::string err = testing::internal::GetCapturedStderr();
    // The checks below depend on which way the parse went, so a mismatch here ends the whole
    // table, not just this row.
    ASSERT_EQ(ok, c.ok);
    if (!ok) {
      // Needed before the next check: for empty output find() gives npos and size() - 1 wraps
      // round to the same value, so silence would pass as one line.
      EXPECT_NE(err.find('\n'), std::string::npos);
      EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
      // After a failure the contents of got are not compared, so callers get no promise about them
      // from this test.
      continue;
    }
    // A successful parse prints nothing at all.
    EXPECT_EQ(err, "");
    EXPECT_EQ(got.source, c.want.source);
    EXPECT_EQ(got.source_explicit, c.want.source_explicit);
    EXPECT_EQ(got.user_dir, c.want.user_dir);
    EXPECT_EQ(got.profile, c.want.profile);
    EXPECT_EQ(got.screenshot, c.want.screenshot);
    EXPECT_EQ(got.language, c.want.language);
    EXPECT_EQ(got.music, c.want.music);
    EXPECT_EQ(got.headless, c.want.headless);
    EXPECT_EQ(got.mouse_lock, c.want.mouse_lock);
    EXPECT_EQ(got.prepare_assets, c.want.prepare_assets);
    EXPECT_EQ(got.skip_launcher, c.want.skip_launcher);
    EXPECT_EQ(got.fullscreen, c.want.fullscreen);
    EXPECT_EQ(got.fractional, c.want.fractional);
  }
}

// The usage line starts with argument 0 exactly as given, with its "./", and the whole text is
// compared, so a new option has to be added here as well.
TEST(AppCommandLineTest, UsageLineNamesTheProgram) {
  const char* argv[] = {"./pellax2", "--game-data"};
  AppCommandLine got;
  testing::internal::CaptureStderr();
  // --game-data is the last argument and has no value, which is the shortest way into the usage
  // error.
  EXPECT_FALSE(app_parse_command_line(2, argv, {}, &got));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "usage: ./pellax2 [--headless] [--game-data SOURCE] [--user-data-dir PATH] [--screenshot FILE] "
            "[--mouse-lock|--no-mouse-lock] [--prepare-assets] [--skip-launcher] [--fullscreen] "
            "[--fractional-scaling] [--language TAG] [--music dos|windows]\n");
}

TEST(AppCommandLineTest, VersionAnywhere) {
  // The version request is found behind an unknown option and even in the place where --game-data
  // expects its value, so it does not depend on the rest of the line being valid. Only the whole
  // word counts: "--versions" is no match.
  const char* a[] = {"pellax2", "--bogus", "--version"};
  const char* b[] = {"pellax2", "--game-data", "--version"};
  const char* c[] = {"pellax2", "--versions"};
  EXPECT_TRUE(app_wants_version(3, a));
  EXPECT_TRUE(app_wants_version(3, b));
  EXPECT_FALSE(app_wants_version(2, c));
}

TEST(AppCommandLineTest, TrimLineEnd) {
  // These are arrays, not pointers to literals, because the line is cut in place. The result is
  // the new length: the whole run of trailing CR and LF goes, so "\n\r\n" becomes 0, while the CR
  // inside "mid\rdle" stays and the length remains 3 + 1 + 3 = 7.
  char a[] = "text\r\n";
  char b[] = "\n\r\n";
  char c[] = "mid\rdle";
  EXPECT_EQ(trim_line_end(a), 4u);
  EXPECT_STREQ(a, "text");
  EXPECT_EQ(trim_line_end(b), 0u);
  EXPECT_EQ(trim_line_end(c), 7u);
}

}  // namespace
