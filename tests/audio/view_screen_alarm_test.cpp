// SPDX-License-Identifier: MIT
// A view screen whose interface sheet cannot be read sounds the error alarm on the tone channel.
#include <gtest/gtest.h>

#include "game/game_state.h"
#include "game/screens/status_bar.h"
#include "host/asset_view.h"
#include "host/audio/audio_channels.h"
#include "host/audio/sound_driver.h"
#include "host/audio/sound_flags.h"
#include "tests/audio/fake_audio.h"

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

}  // namespace
