// SPDX-License-Identifier: MIT
// The host display: the size rules, colour widening, publishing and presenting (headless and
// on SDL's dummy video driver), PNG screenshots read back with libpng, and SDL events pushed
// through the adapter into HostEvents and DOS codes.
#include "host/display.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <vector>

#include "host/asset_view.h"
#include "host/input.h"
#include "host/png_writer.h"
#include "host/sdl/events.h"
#include "host/sdl/video.h"
#include "tests/support/host_harness.h"

namespace {

// A frame whose every pixel says where it is, and a palette that uses the whole 6-bit range.
std::vector<uint8_t> test_pattern(int32_t width, int32_t height, int32_t pitch) {
  // The bytes between width and pitch hold 0xEE. If a reader of the frame treated the pitch as the
  // width, this padding would shift into the picture and the comparison with the unpadded pattern
  // would fail.
  std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * height, 0xEE);
  for (int32_t y = 0; y < height; ++y) {
    // Blocks of 8 by 8 pixels share a value, one higher for each block to the right and three
    // higher for each block down. Pixel (16, 8) gets 2 + 3 = 5, and (639, 479) gets 79 + 177 =
    // 256, which wraps to 0.
    for (int32_t x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * pitch + x] = static_cast<uint8_t>((x / 8 + y / 8 * 3) & 0xFF);
  }
  return pixels;
}

// Builds 256 entries of three components, each in the range 0 to 63. Entry 10 is (10, 6, 53),
// since 70 & 63 is 6. The colours repeat every 64 entries, so indices 64 apart look the same after
// conversion.
std::vector<uint8_t> test_palette() {
  std::vector<uint8_t> palette(768);
  for (int i = 0; i < 256; ++i) {
    palette[i * 3] = static_cast<uint8_t>(i & 63);
    palette[i * 3 + 1] = static_cast<uint8_t>((i * 7) & 63);
    palette[i * 3 + 2] = static_cast<uint8_t>(63 - (i & 63));
  }
  return palette;
}

TEST(DisplayRules, WidensSixBitColour) {
  struct Case {
    uint8_t v, widened;
  };
  // The values fit v * 4 + v / 16, which spreads 0..63 over the full 0..255: 16 gives 64 + 1 = 65,
  // and 63 gives 252 + 3 = 255. Multiplying by 4 alone would stop at 252 and leave white slightly
  // grey.
  const Case cases[] = {{0, 0}, {1, 4}, {16, 65}, {32, 130}, {62, 251}, {63, 255}};
  for (const Case& c : cases) EXPECT_EQ(widen_component(c.v), c.widened) << int(c.v);
  uint8_t palette[768] = {63, 32, 0, 1, 2, 3};
  const uint8_t pixels[3] = {0, 1, 0};
  uint8_t rgba[12];
  display_convert_frame(pixels, palette, rgba, 3);
  // Pixel 0 takes the colour (63, 32, 0), which widens to (255, 130, 0), and pixel 1 takes (1, 2,
  // 3), which widens to (4, 8, 12). Every pixel gets alpha 255.
  const uint8_t expected[12] = {255, 130, 0, 255, 4, 8, 12, 255, 255, 130, 0, 255};
  EXPECT_EQ(std::memcmp(rgba, expected, 12), 0);
}

TEST(DisplayRules, InitialScaleFitsTheUsableArea) {
  struct Case {
    int32_t scale, usable_w, usable_h, expected;
  };
  // The wished scale is lowered until the picture fits with its spare space. For 3 in 1920x1200, 3
  // x 480 = 1440 is more than 1151, while 2 x 480 = 960 fits, so the result is 2. It does not drop
  // below 1, even in a 100x100 area where 1 does not fit either.
  const Case cases[] = {
      {2, 1920, 1080, 2}, {2, 1280, 1008, 1},  // 2 x 480 = 960 > 1008 - 48 - 1
      {2, 1296, 1008, 2}, {2, 1295, 1008, 1},  // needs 16 spare columns
      {3, 1920, 1200, 2}, {4, 0, 0, 4},        // unknown bounds keep the wish
      {0, 1920, 1080, 1}, {-3, 1920, 1080, 1}, {5, 100, 100, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(display_initial_scale(c.scale, 640, 480, c.usable_w, c.usable_h), c.expected)
        << c.scale << " in " << c.usable_w << "x" << c.usable_h;
  }
}

TEST(DisplayRules, BestScaleForCtrlZero) {
  struct Case {
    float density;
    int32_t usable_w, usable_h, expected;
  };
  // No wish is given here; the largest scale that fits is taken. Scales count physical pixels
  // while the usable area is in window units, so the picture is divided by the density first. At
  // density 2, a scale of 5 would need 1200 units, more than 1032, which leaves 4.
  const Case cases[] = {
      {1, 1920, 1080, 2},   // 3 x 480 = 1440 > 1080 - 48
      {1, 3840, 2160, 4},   // 4 x 480 = 1920 <= 2112
      {2, 1920, 1080, 4},   // 4 x 480 / 2 = 960 <= 1032
      {1, 1000, 700, 1},    // even 2x does not fit
      {0, 1920, 1080, 2},   // a density that is not positive counts as 1
      {1, 20000, 20000, 8}, // never above 8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(display_best_scale(640, 480, c.density, c.usable_w, c.usable_h), c.expected)
        << c.density << " " << c.usable_w << "x" << c.usable_h;
  }
}

TEST(DisplayRules, WindowAndMinimumSizes) {
  struct Case {
    int32_t scale;
    float density;
    int32_t w, h, min_w, min_h;
  };
  // The window is the game size times the scale, divided by the density and rounded: 640 / 1.5 =
  // 426.7 becomes 427. The minimum is the same sum at scale 1, so scale 5 at density 1.25 gives
  // 2560 wide and at least 512. A negative density counts as 1.
  const Case cases[] = {
      {2, 1, 1280, 960, 640, 480},  {3, 2, 960, 720, 320, 240},
      {1, 1.5f, 427, 320, 427, 320}, {2, -1, 1280, 960, 640, 480},
      {5, 1.25f, 2560, 1920, 512, 384},
  };
  for (const Case& c : cases) {
    int32_t w, h;
    display_window_size(640, 480, c.scale, c.density, &w, &h);
    EXPECT_EQ(w, c.w) << c.scale << " at " << c.density;
    EXPECT_EQ(h, c.h) << c.scale << " at " << c.density;
    display_min_size(640, 480, c.density, &w, &h);
    EXPECT_EQ(w, c.min_w) << c.density;
    EXPECT_EQ(h, c.min_h) << c.density;
  }
}

TEST(DisplayStart, RefusesBadConfigurations) {
  TempDir data, user;
  const HostConfig good = {"t", data.path().c_str(), user.path().c_str(), 640, 480, 2, 1, 0, 0, 0};
  EXPECT_FALSE(host_init(nullptr));
  // Each case starts again from the good configuration and spoils one field, so a refusal can be
  // put down to that field.
  HostConfig c = good;
  c.width = 0;
  EXPECT_FALSE(host_init(&c));
  c = good;
  c.scale = 0;
  EXPECT_FALSE(host_init(&c));
  c = good;
  c.user_dir = "";
  EXPECT_FALSE(host_init(&c));
  const std::string long_dir(4096, 'a');
  c = good;
  c.user_dir = long_dir.c_str();
  EXPECT_FALSE(host_init(&c));
  c = good;
  // The configuration holds a plain pointer, so the string needs a name that keeps it alive
  // through host_init.
  const std::string nested = user.file("a/b/c");
  c.user_dir = nested.c_str();
  ASSERT_TRUE(host_init(&c));  // the user-data folder is made with its parents
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  // This is the one configuration that started the host, so it is the one that has to be shut down
  // before the next test.
  host_shutdown();
}

TEST(DisplayHeadless, PublishChecksItsArguments) {
  HostHarness host;
  ASSERT_TRUE(host.started());
  const std::vector<uint8_t> palette = test_palette();
  const std::vector<uint8_t> wide = test_pattern(640, 480, 1024);
  std::vector<uint8_t> short_palette(767);
  // Refused in turn: a pitch below the width, a width other than the configured 640, and missing
  // pixels or palette. None of them may count as a frame.
  EXPECT_FALSE(host_publish_frame(wide.data(), 640, 480, 639, palette.data(), 768));
  EXPECT_FALSE(host_publish_frame(wide.data(), 320, 480, 1024, palette.data(), 768));
  EXPECT_FALSE(host_publish_frame(nullptr, 640, 480, 640, palette.data(), 768));
  EXPECT_FALSE(host_publish_frame(wide.data(), 640, 480, 1024, nullptr, 768));
  EXPECT_EQ(host.presents(), 0u);
  // Pitch 1024: only the first 640 bytes of each row are taken.
  ASSERT_TRUE(host_publish_frame(wide.data(), 640, 480, 1024, palette.data(), 768));
  // This refusal comes after a good publish, so the checks below also show that a refused call
  // leaves the published frame and the count as they were.
  EXPECT_FALSE(host_publish_frame(wide.data(), 640, 480, 1024, short_palette.data(), 767));
  std::vector<uint8_t> pixels, got_palette;
  ASSERT_TRUE(host.read_frame(&pixels, &got_palette));
  // The frame went in with pitch 1024 and is compared with the pattern at pitch 640, so the rows
  // must have been packed without the padding.
  EXPECT_EQ(pixels, test_pattern(640, 480, 640));
  EXPECT_EQ(got_palette, palette);
  EXPECT_EQ(host.presents(), 1u);
  host_present();  // headless: nothing to show, nothing taken
  int32_t fresh = 0;
  // With null for the pixels and the palette, the call just reports whether the frame is still
  // waiting to be shown.
  host_copy_published(nullptr, nullptr, &fresh);
  EXPECT_EQ(fresh, 1);
  EXPECT_FALSE(host_is_fullscreen());
  host_set_fractional(true);
  EXPECT_TRUE(host_is_fractional());
}

TEST(DisplayHeadless, ScreenshotRoundTrip) {
  HostHarness host;
  ASSERT_TRUE(host.started());
  const std::vector<uint8_t> palette = test_palette();
  // The pitch of 700 leaves 60 padding bytes per row, which must not reach the picture file.
  const std::vector<uint8_t> frame = test_pattern(640, 480, 700);
  ASSERT_TRUE(host_write_png("Shot1.png", frame.data(), 640, 480, 700, palette.data(), 768));
  std::vector<uint8_t> pixels, rgb;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(png_read_indexed(host.user().file("Shot1.png").c_str(), &pixels, &rgb, &w, &h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(pixels, test_pattern(640, 480, 640));
  // The file stores 8-bit colour, so the 6-bit palette must have been widened on the way out.
  // ASSERT stops at the first wrong component instead of reporting up to 768 of them.
  for (int i = 0; i < 768; ++i) ASSERT_EQ(rgb[i], widen_component(palette[i])) << i;
  // The same name in another case replaces that file.
  ASSERT_TRUE(host_write_png("SHOT1.PNG", frame.data(), 640, 480, 700, palette.data(), 768));
  EXPECT_FALSE(std::filesystem::exists(host.user().file("SHOT1.PNG")));
  EXPECT_FALSE(host_write_png("../shot.png", frame.data(), 640, 480, 700, palette.data(), 768));
  EXPECT_FALSE(host_write_png("*.png", frame.data(), 640, 480, 700, palette.data(), 768));
  // The name is acceptable from here on, so these refusals come from the pitch, the palette size
  // and the zero width.
  EXPECT_FALSE(host_write_png("a.png", frame.data(), 640, 480, 639, palette.data(), 768));
  EXPECT_FALSE(host_write_png("a.png", frame.data(), 640, 480, 700, palette.data(), 767));
  EXPECT_FALSE(host_write_png("a.png", frame.data(), 0, 480, 700, palette.data(), 768));
}

// ---- On SDL's dummy video driver ----

class DummyWindow : public ::testing::Test {
 protected:
  // SDL reads this variable when its video part starts. The host member opens its window while the
  // fixture is constructed, which is before SetUp, so the variable has to be set at suite level.
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  // Returns a value because the host member is initialised in place and needs its options ready at
  // that point.
  static HostHarnessOptions windowed() {
    HostHarnessOptions o;
    o.window = true;
    return o;
  }
  HostHarness host{windowed()};
  void SetUp() override {
    ASSERT_TRUE(host.started());
    ASSERT_NE(sdl_window(), nullptr);
  }
  // Takes a copy because it fills in the time before queuing. SDL_PushEvent returns 1 when the
  // event was queued, 0 when a filter dropped it and a negative number on error. A failed ASSERT
  // leaves this helper but not the calling test.
  static void push_sdl(SDL_Event event) {
    event.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  // Runs what the app's event callback does with every pending SDL event.
  static void pump() {
    AppEvent e;
    while (sdl_next_event(&e, 0)) {
      // The adapter can report an SDL event that means nothing to the app. It is skipped without
      // ending the loop, since more events may be waiting behind it.
      if (e.type != APP_EVENT_NONE) host_handle_event(e);
    }
  }
  // Empties the queue of game events, so that what a test reads afterwards comes from its own
  // input.
  static void drain_host_events() {
    HostEvent e;
    while (host_wait_event(&e, 0)) {
    }
  }
  static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
    // The event starts zeroed and names the key by its keycode and modifiers; the physical
    // scancode stays unset.
    SDL_Event e = {};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.windowID = SDL_GetWindowID(sdl_window());
    return e;
  }
  static SDL_Event motion(int x, int y) {
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.windowID = SDL_GetWindowID(sdl_window());
    return e;
  }
};

TEST_F(DummyWindow, PublishThenPresentShowsTheWidenedFrame) {
  const std::vector<uint8_t> palette = test_palette();
  const std::vector<uint8_t> frame = test_pattern(640, 480, 640);
  ASSERT_TRUE(host_publish_frame(frame.data(), 640, 480, 640, palette.data(), 768));
  host_present();
  const uint8_t* rgba = host_rgba_buffer();
  ASSERT_NE(rgba, nullptr);
  // The step of 997 is not a multiple of the row length, so about 300 samples fall in different
  // columns and rows without checking every pixel.
  for (size_t i = 0; i < frame.size(); i += 997) {
    const uint8_t* c = &palette[frame[i] * 3];
    ASSERT_EQ(rgba[i * 4], widen_component(c[0])) << i;
    ASSERT_EQ(rgba[i * 4 + 1], widen_component(c[1])) << i;
    ASSERT_EQ(rgba[i * 4 + 2], widen_component(c[2])) << i;
    ASSERT_EQ(rgba[i * 4 + 3], 255) << i;
  }
  // A refused publish (767-byte palette) leaves the previous picture.
  std::vector<uint8_t> black(640 * 480, 0);
  EXPECT_FALSE(host_publish_frame(black.data(), 640, 480, 640, palette.data(), 767));
  host_present();
  // Pixel 9 is used because it can tell the two frames apart: its index is 1, whose red widens to
  // 4, while the black frame would give index 0 with red 0.
  EXPECT_EQ(host_rgba_buffer()[4 * 9 + 0], widen_component(palette[frame[9] * 3]));
  // Starts at 1 so that the call has to write the 0 itself.
  int32_t fresh = 1;
  host_copy_published(nullptr, nullptr, &fresh);
  EXPECT_EQ(fresh, 0);  // the present took it
}

TEST_F(DummyWindow, SdlKeysBecomeHostEventsAndDosCodes) {
  drain_host_events();
  push_sdl(key(SDL_KEYDOWN, SDLK_F1));
  // Alt with a letter has no character in DOS, so it arrives as ASCII 0 with the scan code of the
  // key, 0x20 for D.
  push_sdl(key(SDL_KEYDOWN, SDLK_d, KMOD_LALT));
  push_sdl(key(SDL_KEYDOWN, SDLK_LEFT));
  push_sdl(key(SDL_KEYDOWN, SDLK_LEFT, 0, 1));  // auto-repeat: not queued
  push_sdl(key(SDL_KEYDOWN, SDLK_KP_ENTER));
  SDL_Event text = {};
  text.type = SDL_TEXTINPUT;
  // One SDL text event carries two characters here and becomes two game events. The bytes C3 A9
  // are é in UTF-8, which is 0x82 in the DOS code page 437.
  std::strcpy(text.text.text, "d\xC3\xA9");
  push_sdl(text);
  pump();
  struct Expected {
    int32_t type;
    uint8_t ascii, scan;
  };
  const Expected expected[] = {{HOST_EVENT_KEY, 0, 0x3B}, {HOST_EVENT_KEY, 0, 0x20}, {HOST_EVENT_KEY, 0, 0x4B},
                               {HOST_EVENT_KEY, 13, 0},   {HOST_EVENT_TEXT, 'd', 0}, {HOST_EVENT_TEXT, 0x82, 0}};
  for (const Expected& x : expected) {
    HostEvent e;
    ASSERT_TRUE(host_wait_event(&e, 0));
    EXPECT_EQ(e.type, x.type);
    uint8_t ascii, scan;
    EXPECT_TRUE(input_translate_event(e, &ascii, &scan));
    EXPECT_EQ(ascii, x.ascii);
    EXPECT_EQ(scan, x.scan);
  }
  HostEvent none;
  // An empty queue at this point confirms that the repeated Left key added nothing.
  EXPECT_FALSE(host_wait_event(&none, 0));
  MouseState m;
  host_get_mouse_state(&m);
  // Held arrows are also kept as state beside the queue, so the bit stays set after the key events
  // are read and goes away when the key is released.
  EXPECT_EQ(m.arrows, MOUSE_ARROW_LEFT);
  push_sdl(key(SDL_KEYUP, SDLK_LEFT));
  pump();
  host_get_mouse_state(&m);
  EXPECT_EQ(m.arrows, 0);
}

TEST_F(DummyWindow, PointerAtTheClipEdges) {
  int w = 0, h = 0;
  // The size is asked for because the window's scale is settled at start; the helper below turns
  // game positions into window positions with it.
  SDL_GetWindowSize(sdl_window(), &w, &h);
  ASSERT_GT(w, 0);
  // Positions are pushed in window units; SDL's renderer puts them in game units.
  const auto at = [&](double gx, double gy) {
    push_sdl(motion(static_cast<int>(gx * w / 640), static_cast<int>(gy * h / 480)));
    pump();
    MouseState m;
    host_get_mouse_state(&m);
    return m;
  };
  // The last pixel of the window has to reach the clip's far edge, 640 and not 639. Position (2,
  // 2) is likewise reported as 0, so the edges can be reached from slightly inside.
  MouseState m = at(639, 479);
  EXPECT_EQ(m.x, 640);  // the right and bottom edges of the default clip: the map scrolls there
  EXPECT_EQ(m.y, 480);
  m = at(2, 2);
  EXPECT_EQ(m.x, 0);
  EXPECT_EQ(m.y, 0);
  // The arguments are left, top, right and bottom. The whole window is mapped onto this rectangle,
  // so its centre becomes 100 + 100 / 2 = 150 across and 100 + 50 / 2 = 125 down.
  host_set_mouse_clip(100, 100, 200, 150);
  m = at(639, 479);
  EXPECT_EQ(m.x, 200);
  EXPECT_EQ(m.y, 150);
  m = at(0, 0);
  EXPECT_EQ(m.x, 100);
  EXPECT_EQ(m.y, 100);
  m = at(320, 240);
  EXPECT_EQ(m.x, 150);
  EXPECT_EQ(m.y, 125);
  // A click at the edge is reported where the pointer is.
  SDL_Event press = {};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.state = SDL_PRESSED;
  press.button.x = w - 1;
  press.button.y = h - 1;
  press.button.windowID = SDL_GetWindowID(sdl_window());
  // Clears what the pointer moves above may have queued, so that the next event read is the click.
  drain_host_events();
  push_sdl(press);
  pump();
  HostEvent e;
  ASSERT_TRUE(host_wait_event(&e, 0));
  EXPECT_EQ(e.type, HOST_EVENT_BUTTON);
  EXPECT_EQ(e.x, 200);
  EXPECT_EQ(e.y, 150);
  // The engine's move is a warp request for the next present.
  host_set_mouse_pos(120, 110);
  float lx, ly;
  EXPECT_TRUE(host_take_warp(&lx, &ly));
  // The mapping runs backwards for a warp: 120 is a fifth of the way from 100 to 200, and a fifth
  // of 640 is 128. Down, 110 is a fifth of the way from 100 to 150, which gives 96. Taking the
  // request clears it, so a second call finds none.
  EXPECT_FLOAT_EQ(lx, 128);
  EXPECT_FLOAT_EQ(ly, 96);
  EXPECT_FALSE(host_take_warp(&lx, &ly));
}

TEST_F(DummyWindow, CtrlDigitsSizeTheWindow) {
  drain_host_events();
  push_sdl(key(SDL_KEYDOWN, SDLK_3, KMOD_LCTRL));
  pump();
  int w = 0, h = 0;
  SDL_GetWindowSize(sdl_window(), &w, &h);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1440);
  // The first size was asked for with the left Ctrl key and this one with the right; both must
  // work.
  push_sdl(key(SDL_KEYDOWN, SDLK_1, KMOD_RCTRL));
  pump();
  SDL_GetWindowSize(sdl_window(), &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  HostEvent e;
  EXPECT_FALSE(host_wait_event(&e, 0));  // the keys never reach the game
  host_set_fullscreen(true);
  // Whether the dummy driver can enter fullscreen is not taken for granted. The check after the
  // block holds in either case.
  if (host_is_fullscreen()) {
    SDL_GetWindowSize(sdl_window(), &w, &h);
    push_sdl(key(SDL_KEYDOWN, SDLK_3, KMOD_LCTRL));
    pump();
    int w2 = 0, h2 = 0;
    SDL_GetWindowSize(sdl_window(), &w2, &h2);
    EXPECT_EQ(w2, w);  // Ctrl+3 in fullscreen does nothing
    EXPECT_EQ(h2, h);
    EXPECT_FALSE(host_wait_event(&e, 0));
    host_set_fullscreen(false);
  }
  EXPECT_FALSE(host_is_fullscreen());
}

TEST_F(DummyWindow, QuitFromSdlReachesTheMouseState) {
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  push_sdl(quit);
  pump();
  MouseState m;
  // The quit shows up twice: as a flag in the mouse state, for code that just polls the mouse, and
  // as an event in the queue.
  host_read_mouse(&m);
  EXPECT_EQ(m.quit, 1);
  HostEvent e;
  // The whole queue is searched because other events, such as those from opening the window, may
  // come before the quit.
  bool saw_quit = false;
  while (host_wait_event(&e, 0)) saw_quit |= e.type == HOST_EVENT_QUIT;
  EXPECT_TRUE(saw_quit);
}

TEST_F(DummyWindow, ScalingToggleKeepsItsFlag) {
  EXPECT_FALSE(host_is_fractional());
  host_set_fractional(true);
  EXPECT_TRUE(host_is_fractional());
  // The host's flag is the reverse of SDL's: fractional scaling on means integer scaling off in
  // the renderer.
  EXPECT_EQ(SDL_RenderGetIntegerScale(SDL_GetRenderer(sdl_window())), SDL_FALSE);
  host_set_fractional(false);
  EXPECT_EQ(SDL_RenderGetIntegerScale(SDL_GetRenderer(sdl_window())), SDL_TRUE);
}

}  // namespace

namespace {

TEST(DummyMouseLock, FallsBackToRelativeMode) {
  // This test does not use the DummyWindow fixture, so it sets the driver itself, before the
  // harness opens the window.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  HostHarnessOptions options;
  options.window = true;
  options.mouse_lock = true;
  HostHarness host(options);
  ASSERT_TRUE(host.started());
  // The dummy driver cannot grab the pointer, so the lock takes relative mode.
  ASSERT_EQ(SDL_GetWindowMouseGrab(sdl_window()), SDL_FALSE);
  ASSERT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE);
  SDL_Event move = {};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = SDL_GetWindowID(sdl_window());
  move.motion.x = 5;  // the absolute position is not used in relative mode
  move.motion.y = 5;
  move.motion.xrel = 64;
  move.motion.yrel = -48;
  ASSERT_EQ(SDL_PushEvent(&move), 1);
  AppEvent e;
  while (sdl_next_event(&e, 0)) {
    if (e.type != APP_EVENT_NONE) host_handle_event(e);
  }
  MouseState m;
  host_get_mouse_state(&m);
  // The pointer starts at the centre of the 640x480 game picture, and the relative motion is added
  // to it, giving (384, 192). Had the absolute position been used, it would be near the top left
  // corner.
  EXPECT_EQ(m.x, 320 + 64);
  EXPECT_EQ(m.y, 240 - 48);
  EXPECT_EQ(m.inside, 1);
  host_set_mouse_pos(10, 10);
  float lx, ly;
  EXPECT_FALSE(host_take_warp(&lx, &ly));  // no warping in relative mode
}

}  // namespace
