// SPDX-License-Identifier: MIT
// The host test harness: temporary folders, virtual time, a started host and an engine thread
// watched by a watchdog.
#include "tests/support/host_harness.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/clock.h"
#include "host/display.h"
#include "host/png_writer.h"
#include "host/sdl/events.h"

// ---- TempDir ----

TempDir::TempDir() {
  // Runs the host under a test's control, with an engine body on its own thread, virtual time and
  // input delivered at chosen present counts. A wait in the host reaches VirtualClock::advance_to,
  // whose on_wait hook calls deliver_scheduled, so scripted events and actions run on the waiting
  // thread before time moves. Meanwhile the test thread follows host_publish_count in real time
  // through wait_presents and join_engine. TempDir supplies the data and user folders, which are
  // removed only after the harness has shut the host down.
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/pellax-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so it needs the string's own storage. On
  // failure the path is left empty, which tells the destructor to remove nothing.
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "could not create a temporary folder";
    pattern.clear();
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  if (!path_.empty()) {
    // With an error_code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
}

std::string TempDir::write(const std::string& relative, const std::string& bytes) const {
  const std::string full = file(relative);
  std::filesystem::create_directories(std::filesystem::path(full).parent_path());
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return full;
}

std::string TempDir::mkdir(const std::string& relative) const {
  const std::string full = file(relative);
  std::filesystem::create_directories(full);
  return full;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// ---- VirtualClock ----

VirtualClock::VirtualClock(uint64_t start_ms, int64_t wall_seconds)
    : now_ms_(start_ms), wall_seconds_(wall_seconds) {
  const HostTimeSource source = {ticks, wall, advance_to, this};
  // The source carries this object's address, so the clock must stay in place until its destructor
  // resets the source.
  host_set_time_source(&source);
}

VirtualClock::~VirtualClock() { host_set_time_source(nullptr); }

uint64_t VirtualClock::ticks(void* self) { return static_cast<VirtualClock*>(self)->now_ms_.load(); }

int64_t VirtualClock::wall(void* self) { return static_cast<VirtualClock*>(self)->wall_seconds_.load(); }

void VirtualClock::advance_to(void* self, uint64_t deadline) {
  auto* clock = static_cast<VirtualClock*>(self);
  // Runs before the time is read, so a hook that moves the clock itself is taken into account.
  if (clock->on_wait) clock->on_wait(deadline);
  uint64_t now = clock->now_ms_.load();
  // Raises the clock to the deadline but never turns it back. If now is 1000, the deadline 1016
  // and another thread sets 1050 meanwhile, the exchange fails, now becomes 1050 and the loop
  // ends.
  while (now < deadline && !clock->now_ms_.compare_exchange_weak(now, deadline)) {
  }
}

// ---- HostHarness ----

HostHarness::HostHarness(const HostHarnessOptions& options)
    : options_(options), clock_(options.start_ms, options.wall_seconds) {
  const std::string& data_dir = options.data_dir.empty() ? data_.path() : options.data_dir;
  const HostConfig config = {"Pellax II test",        data_dir.c_str(),     user_.path().c_str(),
                             options.width,           options.height,       2,
                             options.window ? 0 : 1,  options.mouse_lock ? 1 : 0, 0,
                             0};
  // clock_ is a member and so is already built, which puts host_init on virtual time. The hook is
  // set only afterwards, so waits during start-up deliver nothing.
  started_ = host_init(&config);
  clock_.on_wait = [this](uint64_t) { deliver_scheduled(); };
}

HostHarness::~HostHarness() {
  // The engine has to end first: its waits read on_wait without a lock, and it still needs the
  // host.
  join_engine();
  clock_.on_wait = nullptr;
  if (started_) host_shutdown();
}

void HostHarness::push(const HostEvent& event) { host_push_event(event); }

void HostHarness::push_key(HostKey key, bool alt) {
  HostEvent e = {};
  e.type = HOST_EVENT_KEY;
  e.key = key;
  e.flags = alt ? HOST_EVENT_FLAG_ALT : 0;
  push(e);
}

void HostHarness::push_text(const char* utf8) { host_push_text(utf8); }

void HostHarness::push_quit() {
  AppEvent e = {};
  e.type = APP_EVENT_QUIT;
  send(e);
}

void HostHarness::send(const AppEvent& event) { host_handle_event(event); }

void HostHarness::set_pointer(int32_t x, int32_t y, int32_t buttons) {
  AppEvent motion = {};
  motion.type = APP_EVENT_MOUSE_MOTION;
  motion.motion.x = static_cast<float>(x);
  motion.motion.y = static_cast<float>(y);
  // The motion goes out before any button, so a press or release happens with the pointer already
  // at the new position.
  send(motion);
  const struct {
    int32_t bit;
    uint8_t button;
  } buttons_of[] = {{1, APP_BUTTON_LEFT}, {2, APP_BUTTON_RIGHT}};
  for (const auto& b : buttons_of) {
    // The exclusive or keeps only buttons that changed. Going from 1 to 2 sends left up, then
    // right down; the same value again sends only the motion.
    if (((pointer_buttons_ ^ buttons) & b.bit) == 0) continue;
    AppEvent e = {};
    const bool down = (buttons & b.bit) != 0;
    e.type = down ? APP_EVENT_MOUSE_BUTTON_DOWN : APP_EVENT_MOUSE_BUTTON_UP;
    e.button.button = b.button;
    e.button.down = down ? 1 : 0;
    e.button.x = static_cast<float>(x);
    e.button.y = static_cast<float>(y);
    send(e);
  }
  pointer_buttons_ = buttons;
}

void HostHarness::push_at_present(uint64_t present, const HostEvent& event) {
  std::lock_guard<std::mutex> lock(scheduled_mutex_);
  scheduled_.emplace_back(present, event);
}

void HostHarness::at_present(uint64_t present, std::function<void()> action) {
  std::lock_guard<std::mutex> lock(scheduled_mutex_);
  actions_.emplace_back(present, std::move(action));
}

// Anything due at or before the current count is delivered, so an item booked for a past present
// runs at the next wait. Due items go in the order they were queued, not sorted by present, and
// all due events are pushed before the first action runs.
void HostHarness::deliver_scheduled() {
  const uint64_t count = host_publish_count();
  std::vector<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> lock(scheduled_mutex_);
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
      if (it->first <= count) {
        host_push_event(it->second);
        it = scheduled_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = actions_.begin(); it != actions_.end();) {
      if (it->first <= count) {
        due.push_back(std::move(it->second));
        it = actions_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Outside the lock: an action may schedule more.
  for (const auto& action : due) action();
}

void HostHarness::start_engine(std::function<int()> body) {
  join_engine();
  // Reset before the thread starts; a flag left from an earlier run would make wait_presents
  // report the new engine as ended.
  engine_done_ = false;
  engine_result_ = -1;
  engine_ = std::thread([this, body = std::move(body)] {
    engine_result_ = body();
    engine_done_ = true;
  });
}

bool HostHarness::wait_presents(uint64_t count) {
  using Clock = std::chrono::steady_clock;
  auto last_progress = Clock::now();
  uint64_t seen = host_publish_count();
  while (seen < count) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const uint64_t now_count = host_publish_count();
    if (now_count != seen) {
      seen = now_count;
      // Each new frame restarts the limit, so it bounds the gap between frames and not the whole
      // wait.
      last_progress = Clock::now();
      continue;
    }
    if (engine_done_) {
      ADD_FAILURE() << "the engine ended after " << seen << " presents, " << count << " were expected";
      return false;
    }
    if (Clock::now() - last_progress > std::chrono::milliseconds(options_.watchdog_ms)) {
      ADD_FAILURE() << "watchdog: the engine stopped presenting after " << seen << " frames";
      host_request_quit();
      return false;
    }
  }
  return true;
}

int HostHarness::join_engine() {
  // With no engine, or one already joined, the kept result is returned, so the destructor can call
  // this again after a test has.
  if (!engine_.joinable()) return engine_result_;
  host_request_quit();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.watchdog_ms);
  while (!engine_done_ && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Joining a stuck thread would block for good, and destroying a joinable std::thread ends the
  // program anyway; aborting here at least prints the reason first.
  if (!engine_done_) {
    std::fprintf(stderr, "watchdog: the engine did not end after a quit request\n");
    std::abort();
  }
  engine_.join();
  return engine_result_;
}

uint64_t HostHarness::presents() const { return host_publish_count(); }

bool HostHarness::read_frame(std::vector<uint8_t>* pixels, std::vector<uint8_t>* palette) const {
  // Both vectors get their full size first, because the host writes through plain pointers.
  pixels->assign(static_cast<size_t>(options_.width) * options_.height, 0);
  palette->assign(HOST_PALETTE_BYTES, 0);
  return host_copy_published(pixels->data(), palette->data(), nullptr);
}

bool HostHarness::write_frame_png(const std::string& path) const {
  std::vector<uint8_t> pixels, palette;
  if (!read_frame(&pixels, &palette)) return false;
  for (uint8_t& c : palette) c = widen_component(c);
  return png_write_indexed(path.c_str(), pixels.data(), options_.width, options_.height, options_.width,
                           palette.data());
}
