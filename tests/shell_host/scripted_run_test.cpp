// SPDX-License-Identifier: MIT
// A whole game played headless on the real host, on virtual time and mkdata's data: through the
// start menu into the province, a road and tents built with the mouse, a year in fast time, a
// save through the File menu and a load of it. The saved state must come back byte for byte,
// and a second run must show the same frames.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/battle/battle_records.h"
#include "game/game_main.h"
#include "game/game_state.h"
#include "game/game_frame.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/panels.h"
#include "game/gfx/sprite_sheet.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/screens/message_ring.h"
#include "game/sim/city_map.h"
#include "game/sim/growth.h"
#include "game/sim/map_codes.h"
#include "game/sim/monthly_plan.h"
#include "game/ui/file_dialogs.h"
#include "game/ui/menu_commands.h"
#include "game/view/view_core.h"
#include "host/engine.h"
#include "host/save_state.h"
#include "tests/support/film_script.h"
#include "tests/support/host_harness.h"
#include "tests/support/scripted_input.h"
#include "tests/support/start_menu_script.h"

namespace {

uint64_t fnv(uint64_t h, const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

// The bytes a save of the state would hold, with the message ring as a load leaves it: a load
// empties the ring (its messages were shown or are lost), so only that part of a saved game
// does not come back. The game's own ring is put back as it was.
std::vector<uint8_t> saved_state_bytes() {
  MessageSlot ring[MESSAGE_SLOTS];
  std::memcpy(ring, message_ring, sizeof ring);
  const int32_t write = message_write_index, read = message_read_index;
  const uint8_t pending = message_pending, warned = robbery_warned;
  reset_message_ring();
  std::vector<uint8_t> bytes(SAVE_STATE_BYTES);
  bytes.resize(savestate_serialize(bytes.data(), save_registry, SAVE_REGISTRY_ENTRIES, battle_soldiers, missiles));
  std::memcpy(message_ring, ring, sizeof ring);
  message_write_index = write, message_read_index = read;
  message_pending = pending, robbery_warned = warned;
  return bytes;
}

uint64_t saved_state_digest() {
  const std::vector<uint8_t> bytes = saved_state_bytes();
  return fnv(0xcbf29ce484222325ull, bytes.data(), bytes.size());
}

constexpr int32_t ROAD_REGION = 16, HOUSING_REGION = 15;  // city panel pictures: the road tool, the tent tool
constexpr int32_t ROAD_CELLS = 6;
constexpr const char* SAVE_NAME = "pellax2.sav";  // the dialog's name on a fresh start
constexpr int32_t OK_X = 300, OK_Y = 156;         // the file dialog's OK button
constexpr int32_t WATCHDOG_MS = 5000;             // real time the engine may go without presenting

// The middle of city panel picture `region`, where its hit rectangle lies.
ScreenPoint panel_centre(int32_t region) {
  const uint8_t* r = sprite_record(city_panel_index, region);
  if (r == nullptr) return {-1, -1};
  return {record_home_x(r) + 238 + record_width(r) / 2, record_home_y(r) + record_height(r) / 2};
}

// For each city cell, a screen point the frame's pick turns into it, {-1, -1} when it is off
// the screen; the pick's own results are put back.
std::vector<ScreenPoint> city_cells_on_screen() {
  const int32_t saved[] = {cursor_x, cursor_y, cursor_map_offset, cursor_view_col, cursor_view_row,
                           cursor_cell_screen_x, cursor_cell_screen_y, cursor_edge_row, cursor_edge_col};
  auto picks = [](int32_t sx, int32_t sy) {
    cursor_x = sx;
    cursor_y = sy;
    return pick_map_cell(0) && city_offset_valid(cursor_map_offset) ? cursor_map_offset / CITY_CELL_BYTES : -1;
  };
  std::vector<ScreenPoint> at(CITY_SIZE * CITY_SIZE, ScreenPoint{-1, -1});
  for (int32_t sy = 40; sy < 470; sy += 2) {
    for (int32_t sx = 8; sx < 470; sx += 2) {
      const int32_t cell = picks(sx, sy);
      if (cell >= 0 && at[cell].x < 0) at[cell] = {sx, sy};
    }
  }
  for (int32_t cell = 0; cell < CITY_SIZE * CITY_SIZE; ++cell) {
    // Inside the cell, past the top corner the scan met first.
    if (at[cell].x >= 0 && picks(at[cell].x + 4, at[cell].y + 3) == cell) at[cell] = {at[cell].x + 4, at[cell].y + 3};
  }
  cursor_x = saved[0], cursor_y = saved[1], cursor_map_offset = saved[2], cursor_view_col = saved[3];
  cursor_view_row = saved[4], cursor_cell_screen_x = saved[5], cursor_cell_screen_y = saved[6];
  cursor_edge_row = saved[7], cursor_edge_col = saved[8];
  return at;
}

// Ground at (x, y), shown well inside the map's part of the screen.
bool open_ground_in_view(const std::vector<ScreenPoint>& at, int32_t x, int32_t y) {
  if (!city_on_map(x, y)) return false;
  const uint8_t code = city_cell(x, y).code;
  const ScreenPoint p = at[y * CITY_SIZE + x];
  return code >= CityCode::GROUND_FIRST && code <= CityCode::GROUND_LAST && p.x >= 40 && p.x < 440 && p.y >= 80 &&
         p.y < 420;
}

// A row of ROAD_CELLS ground cells with ground below them, all in view: its cells' screen
// points, then those of the row below.
bool find_building_row(ScreenPoint* road, ScreenPoint* below) {
  const std::vector<ScreenPoint> at = city_cells_on_screen();
  for (int32_t y = 10; y < CITY_SIZE - 10; ++y) {
    for (int32_t x = 10; x + ROAD_CELLS < CITY_SIZE - 10; ++x) {
      bool fits = true;
      for (int32_t i = 0; i < ROAD_CELLS && fits; ++i) {
        fits = open_ground_in_view(at, x + i, y) && open_ground_in_view(at, x + i, y + 1);
      }
      if (!fits) continue;
      for (int32_t i = 0; i < ROAD_CELLS; ++i) {
        road[i] = at[y * CITY_SIZE + x + i];
        below[i] = at[(y + 1) * CITY_SIZE + x + i];
      }
      return true;
    }
  }
  return false;
}

int32_t count_codes(uint8_t first, uint8_t last) {
  int32_t n = 0;
  for (const CityCell& c : city_map) n += c.code >= first && c.code <= last;
  return n;
}

// A window a right click closes: a message's frame, its top-left tile at (80, 64), or the
// clerks' summary of the year's end at (16, 48).
bool message_window_shown() {
  return shows_sprite(panel_tiles_sheet, TILE_TOP_LEFT, 80, 64) || shows_sprite(panel_tiles_sheet, TILE_TOP_LEFT, 16, 48);
}

bool file_dialog_shown(int32_t group) { return shows_text_key(group, 0, 48, 96, big_font); }
constexpr int32_t LOAD_GROUP = 40, SAVE_GROUP = 41;

uint64_t frame_hash(const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& palette) {
  uint64_t h = fnv(0xcbf29ce484222325ull, pixels.data(), pixels.size());
  return fnv(h, palette.data(), palette.size());
}

struct ScriptedRun {
  std::vector<uint64_t> hashes;  // the frame at each present
  int result = -1;
  bool finished = false;           // every step ran
  std::string failed_step;         // the step that timed out
  int32_t messages_closed = 0;
  int32_t roads = 0, tents_before_pause = 0, tents = 0;  // cells of each once built
  int32_t year_started = 0, year_reached = 0;
  uint64_t saved_digest = 0, loaded_digest = 0;
  int32_t save_bytes = 0;  // the size of the file written
  bool save_written = false;
};

// A press and its release, seen by two polls.
void click(HostHarness& host, ScreenPoint p, int32_t button = LEFT) {
  host.set_pointer(p.x, p.y, button);
  host.set_pointer(p.x, p.y, 0);
}

// Steps run one a present, each until it reports done; a message window that opens meanwhile
// is closed by a right click first.
class Script {
 public:
  using Step = std::function<bool()>;
  Script(HostHarness& host, ScriptedRun& run) : host_(host), run_(run) {}
  Script& then(const char* name, Step step, int32_t limit = 400) {
    steps_.push_back({name, std::move(step), limit});
    return *this;
  }
  Script& act(const char* name, std::function<void()> action) {
    return then(name, [action = std::move(action)] {
      action();
      return true;
    });
  }
  Script& wait(int32_t presents) {
    auto left = std::make_shared<int32_t>(presents);
    return then("wait", [left] { return --*left <= 0; });
  }
  // The next present on which the game is in the city view with no window open.
  Script& settle() {
    auto quiet = std::make_shared<int32_t>(0);
    return then("settle", [this, quiet] {
      *quiet = view_kind == 0 && !message_window_shown() ? *quiet + 1 : 0;
      return *quiet >= 6;
    });
  }
  void start() { host_.at_present(host_.presents() + 1, [this] { tick(); }); }
  std::atomic<bool> ended{false};  // the last step ran or one ran out of presents

 private:
  struct Entry {
    const char* name;
    Step step;
    int32_t limit;
  };
  bool closing_message = false;
  void tick() {
    if (next_ >= steps_.size()) return;
    if (message_window_shown()) {
      if (!closing_message) {
        click(host_, {240, 300}, RIGHT);
        closing_message = true;
        ++run_.messages_closed;
      }
    } else {
      closing_message = false;
      Entry& e = steps_[next_];
      if (e.step()) {
        ++next_;
        spent_ = 0;
      } else if (++spent_ > e.limit) {
        run_.failed_step = e.name;
        ended = true;
        host_.push_quit();
        return;
      }
    }
    if (next_ >= steps_.size()) {
      run_.finished = true;
      ended = true;
      host_.push_quit();
      return;
    }
    host_.at_present(host_.presents() + 1, [this] { tick(); });
  }
  HostHarness& host_;
  ScriptedRun& run_;
  std::vector<Entry> steps_;
  size_t next_ = 0;
  int32_t spent_ = 0;
};

// File menu item `item` (0 New Game, 1 Load, 2 Save): the title pressed, then the item.
void file_menu(Script& s, HostHarness& host, int32_t item) {
  s.act("open the File menu", [&host] {
    const MenuBarEntry& file = menu_bar[0];
    click(host, {(file.left_x + file.right_x) / 2, file.title_y + 6});
  });
  s.wait(3);
  s.act("choose the item", [&host, item] {
    const MenuBarEntry& file = menu_bar[0];
    click(host, {file.left_x + 12, file.title_y + file.items[item].y_offset + 23 + 7});
  });
}

ScriptedRun play(const std::string& data) {
  ScriptedRun run;
  HostHarnessOptions options;
  options.data_dir = data;
  HostHarness host(options);
  EXPECT_TRUE(host.started());
  if (!host.started()) return run;
  Script s(host, run);
  auto deliver = host.clock().on_wait;
  // Frames are taken until the script ends, on the engine thread, so every run takes as many.
  host.clock().on_wait = [&](uint64_t deadline) {
    if (deliver) deliver(deadline);
    std::vector<uint8_t> pixels, palette;
    if (!s.ended && run.hashes.size() < host.presents() && host.read_frame(&pixels, &palette)) {
      run.hashes.push_back(frame_hash(pixels, palette));
    }
  };

  auto road = std::make_shared<ScreenPoint[]>(ROAD_CELLS);
  auto below = std::make_shared<ScreenPoint[]>(ROAD_CELLS);
  s.settle();
  s.act("find a row", [&run, road, below] {
    find_building_row(road.get(), below.get());
    run.year_started = year;
  });
  s.then("a row was found", [road] { return road[0].x >= 0; }, 0);
  s.act("road tool", [&host] { click(host, panel_centre(ROAD_REGION)); });
  s.wait(3);
  s.act("press", [&host, road] { host.set_pointer(road[0].x, road[0].y, LEFT); });
  for (int32_t i = 1; i < ROAD_CELLS; ++i) {
    s.wait(2);
    s.act("drag", [&host, road, i] { host.set_pointer(road[i].x, road[i].y, LEFT); });
  }
  s.wait(2);
  s.act("release", [&host, road] { host.set_pointer(road[ROAD_CELLS - 1].x, road[ROAD_CELLS - 1].y, 0); });
  s.wait(3);
  s.act("tent tool", [&run, &host] {
    run.roads = count_codes(CityCode::ROAD_FIRST, CityCode::ROAD_LAST);
    click(host, panel_centre(HOUSING_REGION));
  });
  for (int32_t i = 0; i < ROAD_CELLS; i += 2) {
    s.wait(3);
    s.act("tent", [&host, below, i] { click(host, below[i]); });
  }
  s.wait(3);
  s.settle();
  // A year in fast time; a message ends it, so 'A' again after each.
  auto since_key = std::make_shared<int32_t>(100);
  s.then("fast time for a year", [&run, &host, since_key] {
    if (year > run.year_started) return true;
    // The key is seen at a later poll: one press until then, or a second would end fast time.
    if (fast_forward == 0 && ++*since_key > 4) {
      host.push_text("A");
      *since_key = 0;
    }
    return false;
  }, 20000);
  s.settle();
  s.act("pause", [&run, &host] {
    run.year_reached = year;
    run.tents_before_pause = count_codes(CityCode::HOUSE_FIRST, CityCode::HOUSE_LAST);
    if (fast_forward != 0) host.push_text("A");
    host.push_text("P");
  });
  s.then("paused", [] { return settings.game_paused != 0 && fast_forward == 0; }, 20);
  s.act("one more tent", [&host, below] { click(host, below[1]); });
  s.wait(3);
  s.act("count", [&run] { run.tents = count_codes(CityCode::HOUSE_FIRST, CityCode::HOUSE_LAST); });
  file_menu(s, host, 2);
  s.then("the save dialog", [] { return file_dialog_shown(SAVE_GROUP); }, 30);
  s.act("OK", [&host] { click(host, {OK_X, OK_Y}); });
  s.then("saved", [&run, &host] {
    if (!svc_user_file_exists(SAVE_NAME)) return false;
    run.save_written = true;
    run.saved_digest = saved_state_digest();
    return true;
  }, 60);
  s.settle();
  file_menu(s, host, 1);
  s.then("the load dialog", [] {
    if (!file_dialog_shown(LOAD_GROUP)) return false;
    load_succeeded = 0;
    return true;
  }, 30);
  s.act("OK", [&host] { click(host, {OK_X, OK_Y}); });
  // The load redraws the view before the game's frames go on: the digest waits for one.
  auto frame_at_load = std::make_shared<int32_t>(-1);
  s.then("loaded", [&run, frame_at_load] {
    if (load_succeeded == 0) return false;
    if (*frame_at_load < 0) *frame_at_load = frame_count;
    if (frame_count == *frame_at_load) return false;
    run.loaded_digest = saved_state_digest();
    return true;
  }, 60);
  s.settle();

  pass_the_start(host, [&host, &s] { start_a_new_game(host, [&s] { s.start(); }); });
  reset_game_state();
  std::memset(current_palette, 0, sizeof current_palette);  // the palette of a fresh start
  testing::internal::CaptureStdout();
  host.start_engine([] { return engine_run(nullptr); });
  uint64_t seen = host.presents();
  auto last_progress = std::chrono::steady_clock::now();
  while (!s.ended) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (host.presents() != seen) {
      seen = host.presents();
      last_progress = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - last_progress > std::chrono::milliseconds(WATCHDOG_MS)) {
      ADD_FAILURE() << "watchdog: the engine stopped presenting after " << seen << " frames";
      break;
    }
  }
  const std::string saved = read_file(host.user().file(SAVE_NAME));
  run.save_bytes = static_cast<int32_t>(saved.size());
  if (const char* shot = std::getenv("SHELL_TEST_SCREENSHOT")) host.write_frame_png(shot);
  run.result = host.join_engine();
  testing::internal::GetCapturedStdout();
  host.clock().on_wait = deliver;
  return run;
}

TEST(ScriptedRunTest, ASavedGameLoadsBackAsItWasSavedAndTheRunRepeats) {
  TempDir data;
  const std::string command = std::string(PELLAX_BUILD_DIR "/tools/mkdata ") + data.path() + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const ScriptedRun first = play(data.path());
  EXPECT_EQ(first.failed_step, "");
  ASSERT_TRUE(first.finished);
  EXPECT_EQ(first.result, 1);
  EXPECT_GE(first.messages_closed, 1);  // the greeting at least
  EXPECT_GE(first.roads, ROAD_CELLS);
  EXPECT_GE(first.tents_before_pause, 1);
  EXPECT_EQ(first.tents, first.tents_before_pause + 1);
  EXPECT_GT(first.year_reached, first.year_started);
  EXPECT_TRUE(first.save_written);
  EXPECT_EQ(first.save_bytes, SAVE_FILE_BYTES);
  EXPECT_EQ(first.loaded_digest, first.saved_digest);
  const ScriptedRun second = play(data.path());
  EXPECT_TRUE(second.finished);
  EXPECT_EQ(second.hashes, first.hashes);
  EXPECT_EQ(second.saved_digest, first.saved_digest);
}

}  // namespace
