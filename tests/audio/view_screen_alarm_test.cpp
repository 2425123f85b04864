// SPDX-License-Identifier: MIT
// The sounds of the view screens: the error alarm of an interface sheet that cannot be read,
// and the plebs' alarm that comes with every eighth staffing warning of the status bar.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/game_state.h"
#include "game/gfx/graphics.h"
#include "game/screens/status_bar.h"
#include "game/sim/ratings.h"
#include "game/sound/sound_control.h"
#include "host/asset_view.h"
#include "host/audio/audio_channels.h"
#include "host/audio/sound_driver.h"
#include "host/audio/sound_flags.h"
#include "tests/audio/fake_audio.h"
#include "tests/audio/game_sound_fixture.h"

namespace {

TEST(ViewScreenAlarm, UnreadableInterfaceSheetSoundsTheFiveTones) {
  reset_game_state();
  install_fake_audio();
  reset_sound_flags();
  AudioTempDir empty;
  ASSERT_TRUE(host_setup_roots(empty.path.c_str()));
  sound_driver_startup();
  int32_t ready = 0;
  ASSERT_EQ(digital_output_open(&ready), 0);
  digital_ready = 1;
  const uint64_t start = fake_audio.now;
  show_city_interface(0);
  // 1720 Hz for 150 ms, 880, 220 and 880 for 50 each, 1720 for 150: the engine waits them out.
  EXPECT_EQ(fake_audio.now - start, 450u);
  ASSERT_NE(fake_stream_of(6), nullptr);
  EXPECT_EQ(fake_stream_of(6)->history.size(), 3307u);  // each tone replaces the last: 1720 Hz again
  sound_driver_shutdown();
  remove_fake_audio();
  host_setup_roots(nullptr);
}

using StaffingAlarm = GameSound;

bool a09_cached() {
  for (int32_t i = 0; i < sample_cache_count; ++i) {
    if (std::strcmp(sample_cache_entries[i].name, "a09.wav") == 0) return true;
  }
  return false;
}

TEST_F(StaffingAlarm, EveryEighthWarningDrawnPlaysA09) {
  std::vector<uint8_t> frame(static_cast<size_t>(FRAME_BUFFER_BYTES));
  frame_buffer = frame.data();  // the bar draws into it; no fonts, so no text
  staffing_shortfalls = 1;
  int32_t warnings = 0;
  for (int32_t call = 1; call <= 640; ++call) {
    draw_status_bar();
    const bool warning_drawn = call == 1 || (call % 40 == 0 && (call / 40) % 2 == 0);
    if (!warning_drawn) continue;
    ++warnings;
    ASSERT_EQ(a09_cached(), warnings >= 8) << "warning " << warnings;
    if (warnings == 8) {
      EXPECT_EQ(effect_on(0) + effect_on(1) + effect_on(2) + effect_on(3), "a09.wav");  // playing now
    }
  }
  EXPECT_EQ(warnings, 9);
  frame_buffer = nullptr;
}

}  // namespace
