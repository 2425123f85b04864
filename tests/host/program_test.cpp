// SPDX-License-Identifier: MIT
// The program as a player starts it: version, usage errors, bad settings, and a headless run
// that a SIGTERM ends through the engine's exit point with its screenshot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/png_writer.h"
#include "tests/support/host_harness.h"

namespace {

struct ProgramRun {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

// Runs the program with args; when kill_after names a file, SIGTERM is sent once it exists.
// Environment entries with an empty value are removed. A program still running after 60
// seconds is killed (status 128 + SIGKILL), so a run that would never end fails its test.
ProgramRun run_program(const TempDir& dir, const std::vector<std::string>& args, const std::string& kill_after = "",
                       const std::vector<std::pair<std::string, std::string>>& env = {}) {
  const std::string out_path = dir.file("stdout.txt");
  const std::string err_path = dir.file("stderr.txt");
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("Q7_ASSET_ROOT");
    unsetenv("Q7_USER_DATA_DIR");
    unsetenv("Q7_ASSET_PROFILE");
    for (const auto& [name, value] : env) {
      if (value.empty()) unsetenv(name.c_str());
      else setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> argv;
    static std::string program = std::string(PELLAX_BUILD_DIR) + "/pellax2";
    argv.push_back(program.data());
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  ProgramRun run;
  int status = 0;
  bool ended = false;
  const auto wait_until = [&](std::chrono::steady_clock::time_point deadline, const std::function<bool()>& stop) {
    while (!ended && !stop() && std::chrono::steady_clock::now() < deadline) {
      ended = waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  if (!kill_after.empty()) {
    struct stat st;
    wait_until(give_up, [&] { return stat(kill_after.c_str(), &st) == 0; });
    // A moment for the game to start; the signal must find it running, not already quitting.
    wait_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(300), [] { return false; });
    if (!ended) kill(pid, SIGTERM);
  }
  wait_until(give_up, [] { return false; });
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = read_file(out_path);
  run.err = read_file(err_path);
  return run;
}

// A whole synthetic game-data folder (for runs in which the game itself starts), in a layout.
std::string synthetic_data(const TempDir& dir, const std::string& name, const std::string& layout = "plain") {
  const std::string data = dir.file(name);
  const std::string command =
      std::string(PELLAX_BUILD_DIR "/tools/mkdata --layout ") + layout + " " + data + " >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return data;
}

// A game-data folder the start-up checks accept.
std::string game_folder(const TempDir& dir) {
  dir.write("game/Q7.ENG", "text");
  dir.write("game/HELP.ENG", "help");
  return dir.file("game");
}

TEST(ProgramTest, VersionWinsOverEverything) {
  TempDir dir;
  for (const auto& args : std::vector<std::vector<std::string>>{{"--version"}, {"--bogus", "--version"},
                                                                {"--game-data", "--version"}}) {
    const ProgramRun run = run_program(dir, args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Pellax II 1.0.3\n");
    EXPECT_EQ(run.err, "");
  }
}

TEST(ProgramTest, StartErrorsAreOneLineAndExitOne) {
  TempDir dir;
  const std::string user = dir.file("user");
  dir.write("blocker", "a file where a folder should be");
  const struct {
    std::vector<std::string> args;
    std::string first_line;
  } cases[] = {
      {{"--game-data"}, "usage: "},
      {{"--frobnicate"}, "usage: "},
      {{"--user-data-dir", user, "--music", "midi"}, "unknown --music 'midi'; dos or windows\n"},
      {{"--user-data-dir", user, "--language", "xx"}, "unknown --language 'xx'; compiled in:"},
      {{"--headless", "--user-data-dir", user, "--game-data", dir.file("nothing")},
       "could not import game data '" + dir.file("nothing") + "': "},
      {{"--headless", "--user-data-dir", dir.file("blocker/user"), "--game-data", game_folder(dir)},
       "could not create user-data directory '" + dir.file("blocker/user") + "'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const ProgramRun run = run_program(dir, c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind(c.first_line, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(ProgramTest, DataWithoutTheTextFilesIsRefused) {
  TempDir dir;
  dir.write("game/Q7.ENG", "");  // there, but empty
  dir.write("game/HELP.ENG", "help");
  const ProgramRun run = run_program(dir, {"--headless", "--user-data-dir", dir.file("user"), "--game-data", dir.file("game")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "selected game data is missing Q7.ENG or HELP.ENG\n"
            "Start with --game-data pointing at an installed Pellax II folder, a ZIP/ISO/CUE image, an asset "
            "pack, or a CD-ROM drive.\n");
}

TEST(ProgramTest, BrokenSettingsFilesDoNotStopTheStart) {
  TempDir dir;
  const std::string data = game_folder(dir);
  dir.write("user/launcher.ini", std::string("\xff\xfe\0garbage\nlanguage=zz\nmusic=midi\n", 32));
  dir.write("user/asset-source.txt", std::string(6000, '\x01'));
  const ProgramRun run = run_program(dir, {"--prepare-assets", "--user-data-dir", dir.file("user"), "--game-data", data});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "prepared game data: " + data + "\n");
}

TEST(ProgramTest, RemembersTheSourceForTheNextStart) {
  TempDir dir;
  const std::string data = game_folder(dir);
  dir.write("user/asset-source.txt", data + "\n\n");
  const ProgramRun run = run_program(dir, {"--prepare-assets", "--user-data-dir", dir.file("user")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "prepared game data: " + data + "\n");
}

TEST(ProgramTest, AssetRootInTheEnvironmentWinsOverTheRememberedSource) {
  TempDir dir;
  const std::string data = game_folder(dir);
  dir.write("user/asset-source.txt", dir.file("elsewhere") + "\n\n");
  const ProgramRun run = run_program(dir, {"--prepare-assets"}, "",
                                     {{"Q7_ASSET_ROOT", data}, {"Q7_USER_DATA_DIR", dir.file("user")}});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "prepared game data: " + data + "\n");
}

TEST(ProgramTest, HeadlessRunEndsOnSigtermWithItsScreenshot) {
  TempDir dir;
  // The game itself runs, so it gets a whole synthetic data folder: the plain one, and the
  // activated asset pack that tools/mkdata/README.md names as a folder to start on.
  const std::string plain = synthetic_data(dir, "game");
  const std::string pack = synthetic_data(dir, "pack", "objectmap") + "/ACTIVE-en";
  for (const std::string& data : {plain, pack}) {
    SCOPED_TRACE(data);
    const std::string user = dir.file("user-" + std::to_string(data.size()));
    const ProgramRun run = run_program(
        dir, {"--headless", "--skip-launcher", "--game-data", data, "--user-data-dir", user, "--screenshot", "end.png"},
        user + "/asset-source.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(user + "/asset-source.txt"), data + "\n\n");
    std::vector<uint8_t> pixels, palette;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(png_read_indexed((user + "/end.png").c_str(), &pixels, &palette, &width, &height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // The frame is whatever screen the game had reached when the signal came: only its size is known.
    EXPECT_EQ(pixels.size(), 640u * 480u);
  }
}

TEST(ProgramTest, ScreenshotThatCannotBeWrittenFailsTheRun) {
  TempDir dir;
  const std::string data = synthetic_data(dir, "game");
  const std::string user = dir.file("user");
  const ProgramRun run = run_program(
      dir, {"--headless", "--skip-launcher", "--game-data", data, "--user-data-dir", user, "--screenshot", "../x.png"},
      user + "/asset-source.txt");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "could not write screenshot to ../x.png\n");
}

TEST(ProgramTest, AMissingOrEmptyGameFileIsNamedAndNothingElseIsReported) {
  TempDir dir;
  const std::string data = synthetic_data(dir, "game");
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty" : "missing");
    if (empty) dir.write("game/misc.pl8", "");
    else ASSERT_EQ(unlink((data + "/misc.pl8").c_str()), 0);
    const ProgramRun run = run_program(dir, {"--headless", "--skip-launcher", "--game-data", data, "--user-data-dir",
                                             dir.file("user"), "--screenshot", "end.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "File not found - code9.\n");
    EXPECT_EQ(run.err, "game file not found or empty: misc.pl8\n");
  }
}

TEST(ProgramTest, WithoutADisplayAWindowIsRefusedInOneLine) {
  TempDir dir;
  const std::string data = game_folder(dir);
  // No display of any kind, and no driver asked for: SDL would fall back to one that shows nothing.
  const std::vector<std::pair<std::string, std::string>> env = {
      {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"XDG_RUNTIME_DIR", dir.path()}};
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--skip-launcher", "--game-data", data, "--user-data-dir", dir.file("user")},
           {"--game-data", data, "--user-data-dir", dir.file("user")}}) {
    SCOPED_TRACE(args.size());
    const ProgramRun run = run_program(dir, args, "", env);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "no display was found; start with --headless to run without a window\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST(ProgramTest, TheFolderTheGeneratorNamesForAnAssetPackIsUsable) {
  TempDir dir;
  const std::string active = synthetic_data(dir, "pack", "objectmap") + "/ACTIVE-en";
  const ProgramRun run = run_program(dir, {"--prepare-assets", "--user-data-dir", dir.file("user"), "--game-data", active});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "prepared game data: " + active + "\n");
}

}  // namespace
