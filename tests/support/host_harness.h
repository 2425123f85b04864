// SPDX-License-Identifier: MIT
// A test harness for everything that runs on the host: the host started headless (or with a
// window on the dummy video driver) on virtual time, input pushed as HostEvents, the published
// frame and palette read back, and a watchdog that fails a test whose engine stops presenting.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/input.h"
#include "tests/support/quiet_audio.h"
#include "tests/support/trap_fifo.h"

struct AppEvent;

// A temporary folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& relative) const { return path_ + "/" + relative; }
  // Writes a file (creating its folders) and returns its full path.
  std::string write(const std::string& relative, const std::string& bytes) const;
  std::string mkdir(const std::string& relative) const;

 private:
  std::string path_;
};

// Reads a whole file; empty when it cannot be read.
std::string read_file(const std::string& path);

// Virtual time for the host: a wait jumps the clock to its deadline at once, so an engine runs
// as fast as it can and every run sees the same times.
class VirtualClock {
 public:
  explicit VirtualClock(uint64_t start_ms = 1000, int64_t wall_seconds = 1700000000);
  ~VirtualClock();  // puts the machine's clock back
  uint64_t now() const { return now_ms_.load(); }
  void set(uint64_t ms) { now_ms_.store(ms); }
  void advance(uint64_t ms) { now_ms_.fetch_add(ms); }
  void set_wall_seconds(int64_t s) { wall_seconds_.store(s); }
  // Called on the engine thread from every wait, before the clock moves.
  std::function<void(uint64_t deadline)> on_wait;

 private:
  static uint64_t ticks(void* self);
  static int64_t wall(void* self);
  static void advance_to(void* self, uint64_t deadline);
  std::atomic<uint64_t> now_ms_;
  std::atomic<int64_t> wall_seconds_;
};

struct HostHarnessOptions {
  int32_t width = 640;
  int32_t height = 480;
  bool window = false;         // a real window (set SDL_VIDEODRIVER first, e.g. "dummy")
  bool mouse_lock = false;     // ask for the mouse lock
  int32_t watchdog_ms = 5000;  // real time an engine may go without presenting
  std::string data_dir;        // a prepared game-data folder; empty: the harness's own folder
  uint64_t start_ms = 1000;
  int64_t wall_seconds = 1700000000;
};

class HostHarness {
 public:
  explicit HostHarness(const HostHarnessOptions& options = {});
  ~HostHarness();  // ends the engine, shuts the host down, removes the folders
  HostHarness(const HostHarness&) = delete;
  HostHarness& operator=(const HostHarness&) = delete;

  bool started() const { return started_; }
  TempDir& data() { return data_; }
  TempDir& user() { return user_; }
  VirtualClock& clock() { return clock_; }

  // ---- Input ----
  void push(const HostEvent& event);
  void push_key(HostKey key, bool alt = false);
  void push_text(const char* utf8);
  void push_quit();
  void send(const AppEvent& event);  // the main thread's path: host_handle_event
  // Moves the pointer to (x, y) in game pixels with these buttons held (bit 0 left, bit 1
  // right), sending a button event for each change: each change is a snapshot the engine's
  // mouse reads take in turn, so a press and a release sent together are two polls.
  void set_pointer(int32_t x, int32_t y, int32_t buttons);
  // Queues an event for the moment the engine has published `present` frames (it is pushed
  // from the engine's next wait), so a scripted run is the same every time.
  void push_at_present(uint64_t present, const HostEvent& event);
  // Runs action on the engine thread at the same moment (after the events due then), for what
  // only the main thread's path delivers: send() a mouse motion or button, say.
  void at_present(uint64_t present, std::function<void()> action);

  // ---- Engine ----
  // Runs body on an engine thread; its result is kept for join_engine.
  void start_engine(std::function<int()> body);
  // Waits (real time, the watchdog) until `count` frames were published in all; a failure is
  // reported to the test and the engine is told to quit.
  bool wait_presents(uint64_t count);
  // Asks the engine to quit and joins it; the body's result, or -1 when none ran. An engine
  // that does not end within the watchdog aborts the test program rather than hang it.
  int join_engine();

  // ---- Frame ----
  uint64_t presents() const;
  bool read_frame(std::vector<uint8_t>* pixels, std::vector<uint8_t>* palette) const;
  // The published frame as an indexed PNG (for golden images and for looking at a failure).
  bool write_frame_png(const std::string& path) const;

 private:
  void deliver_scheduled();
  HostHarnessOptions options_;
  TempDir data_, user_;
  VirtualClock clock_;
  bool started_ = false;
  std::thread engine_;
  std::atomic<int> engine_result_{-1};
  std::atomic<bool> engine_done_{false};
  std::mutex scheduled_mutex_;
  std::vector<std::pair<uint64_t, HostEvent>> scheduled_;
  std::vector<std::pair<uint64_t, std::function<void()>>> actions_;
  int32_t pointer_buttons_ = 0;  // what set_pointer last held
};
