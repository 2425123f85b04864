// SPDX-License-Identifier: MIT
// The fixture of the tests that run game routines on the real host.
#include "tests/support/shell_fixture.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "game/call_log.h"
#include "game/data_loader.h"
#include "game/game_state.h"
#include "game/gfx/graphics.h"
#include "host/clock.h"
#include "host/display.h"
#include "host/engine.h"
#include "tests/support/host_harness.h"

namespace fs = std::filesystem;

namespace {

std::unique_ptr<TempDir> suite_data;  // mkdata's folder, made once for the program

// The run in progress; only its engine thread and the waiting test touch these.
HostHarness* current_host = nullptr;
std::function<void()> routine;
std::atomic<int64_t> present_count{0};
uint64_t publishes_at_last_wait = 0;
uint64_t game_clock_start = 0;

constexpr int32_t RUN_LIMIT_MS = 20000;  // real time a routine may take before it counts as hung

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

uint64_t frame_hash(const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& palette) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : pixels) h = (h ^ b) * 1099511628211ull;
  for (uint8_t b : palette) h = (h ^ b) * 1099511628211ull;
  return h;
}

void run_routine() {
  game_clock_start = clock_get_ms();
  routine();
}

}  // namespace

void ShellTest::SetUpTestSuite() {
  if (suite_data) return;
  suite_data = std::make_unique<TempDir>();
  const std::string command = std::string(PELLAX_BUILD_DIR "/tools/mkdata ") + suite_data->path() + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void ShellTest::SetUp() {
  reset_game_state();
  reset_call_log();
  data_ = std::make_unique<TempDir>();
  restore_data();
}

void ShellTest::TearDown() {
  graphics_shutdown();
  reset_game_state();
  data_.reset();
}

const std::string& ShellTest::data_dir() { return suite_data->path(); }

std::string ShellTest::data_file(const std::string& name) { return read_file(suite_data->file(name)); }

void ShellTest::hide(const std::string& name) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(data_->path(), ec)) {
    if (lower(e.path().filename().string()) == lower(name)) fs::remove(e.path(), ec);
  }
}

void ShellTest::replace(const std::string& name, const std::string& bytes) {
  hide(name);  // the copy is a link to the suite's file: a new file, not a write through it
  data_->write(name, bytes);
}

void ShellTest::restore_data() {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(suite_data->path(), ec)) {
    const fs::path to = fs::path(data_->path()) / e.path().filename();
    if (fs::exists(to, ec)) continue;
    // A link costs nothing; a copy where the folders cannot share files.
    fs::create_hard_link(e.path(), to, ec);
    if (ec) fs::copy_file(e.path(), to, ec);
  }
}

GameRun ShellTest::run_game(std::function<void()> body, int64_t quit_after_presents) {
  GameRun run;
  HostHarnessOptions options;
  options.data_dir = data_->path();
  HostHarness harness(options);
  EXPECT_TRUE(harness.started());
  if (!harness.started()) return run;

  // A present publishes the frame and then waits on the pacer; each wait that follows a new
  // publish is one present, whose frame is kept.
  present_count = 0;
  publishes_at_last_wait = 0;
  bool closed = false;
  auto deliver = harness.clock().on_wait;
  harness.clock().on_wait = [&](uint64_t deadline) {
    if (deliver) deliver(deadline);
    const uint64_t published = host_publish_count();
    if (published != publishes_at_last_wait) {
      publishes_at_last_wait = published;
      ++present_count;
      std::vector<uint8_t> pixels, palette;
      if (harness.read_frame(&pixels, &palette)) run.hashes.push_back(frame_hash(pixels, palette));
    }
    if (quit_after_presents >= 0 && present_count >= quit_after_presents && !closed) {
      closed = true;
      harness.push_quit();
    }
  };
  if (quit_after_presents == 0) {
    closed = true;
    harness.push_quit();
  }

  current_host = &harness;
  routine = std::move(body);
  engine_set_game_routine(run_routine);
  std::atomic<bool> done{false};
  testing::internal::CaptureStdout();
  harness.start_engine([&done] {
    const int result = engine_run(nullptr);
    done = true;
    return result;
  });
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(RUN_LIMIT_MS);
  while (!done && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(done.load()) << "the game routine did not end";
  run.result = harness.join_engine();
  run.exit_code = engine_last_exit_code();
  run.out = testing::internal::GetCapturedStdout();
  // Failures reported inside the run went into the capture too: show them.
  if (HasFailure()) std::fputs(run.out.c_str(), stdout);
  run.presents = present_count;
  harness.read_frame(&run.frame, &run.palette);
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(harness.user().path(), ec)) {
    if (e.is_regular_file(ec)) run.user_files[e.path().filename().string()] = read_file(e.path().string());
  }
  harness.clock().on_wait = deliver;
  engine_set_game_routine(nullptr);
  routine = nullptr;
  current_host = nullptr;
  return run;
}

HostHarness& ShellTest::host() { return *current_host; }

int64_t ShellTest::presents() { return present_count; }

void ShellTest::close_window() { current_host->push_quit(); }

void ShellTest::advance_clock(uint64_t ms) { current_host->clock().advance(ms); }

uint64_t ShellTest::game_clock_ms() { return clock_get_ms() - game_clock_start; }

void ShellTest::start_graphics() {
  ASSERT_EQ(load_fixed_data(), 0);
  ASSERT_TRUE(graphics_init());
}
