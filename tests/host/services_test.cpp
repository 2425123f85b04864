// SPDX-License-Identifier: MIT
// The game service layer over a headless host: its edge cases with files, the palette, keys,
// the mouse and the version text.
#include "game/services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/gfx/graphics.h"
#include "game/gfx/refresh_grid.h"
#include "host/display.h"
#include "host/input.h"
#include "tests/support/host_harness.h"

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

TEST(ServicesTest, UserFilesRefuseNegativeLengthsAndOffsets) {
  HostHarness host;
  ASSERT_TRUE(host.started());
  host.user().write("GAME.SAV", "0123456789");
  char buffer[16] = {};
  EXPECT_EQ(svc_read_user_file("GAME.SAV", buffer, 4, -1), 0);
  EXPECT_EQ(svc_read_user_file("GAME.SAV", buffer, -4, 0), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(svc_read_user_file("GAME.SAV", buffer, 4, 6), 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(svc_read_user_file("GAME.SAV", buffer, 4, 20), 0);

  EXPECT_EQ(svc_write_user_file_at("NEW.SAV", "ab", 2, -1), 0);
  EXPECT_EQ(svc_write_user_file_at("NEW.SAV", "ab", -2, 0), 0);
  EXPECT_EQ(svc_write_user_file("NEW.SAV", "ab", -2), 0);
  EXPECT_FALSE(exists(host.user().file("NEW.SAV")));
  EXPECT_EQ(svc_write_user_file_at("GAME.SAV", "xy", 2, 3), 2);
  EXPECT_EQ(read_file(host.user().file("GAME.SAV")), "012xy56789");
}

TEST(ServicesTest, ZeroByteWriteCreatesAnEmptyFileAndReturnsZero) {
  HostHarness host;
  EXPECT_EQ(svc_write_user_file("EMPTY.SAV", "", 0), 0);
  ASSERT_TRUE(exists(host.user().file("EMPTY.SAV")));
  EXPECT_EQ(read_file(host.user().file("EMPTY.SAV")), "");
  EXPECT_TRUE(svc_user_file_exists("EMPTY.SAV"));
  EXPECT_EQ(svc_write_user_file("WHOLE.SAV", "abc", 3), 3);
  EXPECT_EQ(read_file(host.user().file("WHOLE.SAV")), "abc");
  EXPECT_EQ(svc_write_user_file("../OUT.SAV", "abc", 3), 0);
}

TEST(ServicesTest, ListingFillsTheFileListAndRewindsIt) {
  HostHarness host;
  host.user().write("b.sav", "1");
  host.user().write("A.SAV", "1");
  host.user().write("notes.txt", "1");
  file_list_top = 7;
  EXPECT_EQ(svc_list_user_files("*.sav"), 2);
  EXPECT_EQ(file_list_count, 2);
  EXPECT_EQ(file_list_top, 0);
  EXPECT_STREQ(file_list[0], "A.SAV");
  EXPECT_STREQ(file_list[1], "B.SAV");
}

TEST(ServicesTest, GameFilesAndAssets) {
  HostHarness host;
  host.data().write("PANELS.PL8", "sheet-bytes");
  char buffer[8] = {};
  EXPECT_EQ(svc_read_game_file("panels.pl8", buffer, 5, 6), 5);
  EXPECT_EQ(std::string(buffer, 5), "bytes");
  EXPECT_EQ(svc_read_game_file("panels.pl8", buffer, 5, -1), 0);
  EXPECT_EQ(svc_read_game_file("panels.pl8", buffer, -5, 0), 0);
  EXPECT_TRUE(svc_asset_exists("PANELS.PL8"));
  EXPECT_FALSE(svc_asset_exists("NONE.PL8"));
  EXPECT_STREQ(svc_get_version_text(), "Version: 1.0.3");
  EXPECT_EQ(svc_set_video_mode(0x101), 0);
}

TEST(ServicesTest, PaletteRangesOutsideTheTableChangeNothing) {
  HostHarness host;
  ASSERT_TRUE(graphics_init());
  uint8_t source[768];
  for (int i = 0; i < 768; ++i) source[i] = static_cast<uint8_t>(i % 64);
  std::memset(current_palette, 0, sizeof current_palette);
  const uint64_t before = host_publish_count();
  const int32_t ranges[][2] = {{250, 260}, {-1, 3}, {5, 4}, {256, 256}};
  for (const auto& r : ranges) svc_set_palette_range(source, r[0], r[1]);
  EXPECT_EQ(host_publish_count(), before);
  for (uint8_t b : current_palette) ASSERT_EQ(b, 0);

  svc_set_palette_range(source, 250, 255);  // the source starts at entry 250
  EXPECT_EQ(host_publish_count(), before + 1);
  EXPECT_EQ(std::memcmp(current_palette + 750, source, 18), 0);
  EXPECT_EQ(current_palette[749], 0);
  svc_set_palette(source);
  EXPECT_EQ(host_publish_count(), before + 2);
  EXPECT_EQ(std::memcmp(current_palette, source, 768), 0);
  graphics_shutdown();
}

TEST(ServicesTest, PresentCountsTheRefreshGridDown) {
  HostHarness host;
  ASSERT_TRUE(graphics_init());
  init_refresh_grid();
  refresh_grid[0] = 2;
  refresh_grid[41] = 1;
  svc_present_frame();
  EXPECT_EQ(refresh_grid[0], 1);
  EXPECT_EQ(refresh_grid[41], 0);
  EXPECT_EQ(host_publish_count(), 1u);
  graphics_shutdown();
}

TEST(ServicesTest, KeyPollDropsEventsWithoutAKeyAndTakesOneKey) {
  HostHarness host;
  HostEvent button = {};
  button.type = HOST_EVENT_BUTTON;
  button.button = 1;
  HostEvent no_dos_character = {};  // a text event the code page cannot show
  no_dos_character.type = HOST_EVENT_TEXT;
  no_dos_character.code_point = 0x4E00;
  host.push(button);
  host.push(no_dos_character);
  key_ready = 1;
  EXPECT_EQ(svc_poll_key(), 0);
  EXPECT_EQ(key_ready, 0);
  HostEvent left;
  EXPECT_FALSE(host_wait_event(&left, 0));  // the queue is empty

  host.push(button);
  host.push_key(HOST_KEY_ESCAPE);
  host.push_key(HOST_KEY_F1);
  EXPECT_EQ(svc_poll_key(), 0);  // Escape is a plain character
  EXPECT_EQ(key_ready, 1);
  EXPECT_EQ(key_ascii, 27);
  EXPECT_EQ(svc_poll_key(), 0x3B);
  EXPECT_EQ(key_scan, 0x3B);
  EXPECT_EQ(svc_poll_key(), 0);
  EXPECT_EQ(key_ready, 0);
}

TEST(ServicesTest, MouseReadsButtonsAndMouseInit) {
  HostHarness host;
  mouse_present = 0;
  EXPECT_EQ(svc_init_mouse(), 1);
  EXPECT_EQ(mouse_present, 1);
  host_mouse_x = 100;
  host_mouse_y = 50;
  svc_set_mouse_pos();
  svc_read_mouse();
  EXPECT_EQ(host_mouse_x, 100);
  EXPECT_EQ(host_mouse_y, 50);
  EXPECT_EQ(mouse_buttons, 0);
  svc_set_mouse_window(0, 0, 39, 29);
  host_mouse_x = 300;
  svc_set_mouse_pos();
  svc_read_mouse();
  EXPECT_LE(host_mouse_x, 39);
  EXPECT_EQ(svc_get_arrow_keys(), 0u);
}

}  // namespace
