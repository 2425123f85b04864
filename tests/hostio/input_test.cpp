// SPDX-License-Identifier: MIT
// Host input: key and text translation, the UTF-8 decoder, the rings, the pointer model and
// the handling of window events, on a headless host.
#include "host/input.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "host/clock.h"
#include "host/sdl/events.h"
#include "tests/support/host_harness.h"

namespace {

// Empties the event ring with zero timeouts, so it returns as soon as nothing is queued instead of
// blocking. Events come back in the order the host hands them out, and a test can call it after
// each step to see just what that step queued.
std::vector<HostEvent> drain() {
  std::vector<HostEvent> events;
  HostEvent e;
  while (host_wait_event(&e, 0)) events.push_back(e);
  return events;
}

// The down flag follows from the type, so a KEY_UP event can't claim to be a press. The event is
// zeroed first, which leaves every field not set here at zero.
AppEvent key_event(uint32_t type, int32_t key, uint16_t mod = 0, bool repeat = false) {
  AppEvent e = {};
  e.type = type;
  e.key.key = key;
  e.key.mod = mod;
  e.key.down = type == APP_EVENT_KEY_DOWN;
  e.key.repeat = repeat;
  return e;
}

// The position is in window units and may lie outside the frame; the bars test passes x -20 for
// that.
AppEvent button_event(uint32_t type, uint8_t button, float x, float y) {
  AppEvent e = {};
  e.type = type;
  e.button.button = button;
  e.button.down = type == APP_EVENT_MOUSE_BUTTON_DOWN;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Also used before a press, to put the pointer inside the window first.
AppEvent motion_event(float x, float y) {
  AppEvent e = {};
  e.type = APP_EVENT_MOUSE_MOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// For window events that need nothing but their type, such as focus, enter and leave.
AppEvent plain_event(uint32_t type) {
  AppEvent e = {};
  e.type = type;
  return e;
}

// The return value of input_translate_event together with its two output bytes, so one call can be
// checked field by field.
struct Translated {
  bool key;
  uint8_t ascii;
  uint8_t scan;
};

// The codes start at zero, so an event that doesn't translate reads as ascii 0 and scan 0 whether
// or not the translator writes its outputs.
Translated translate(const HostEvent& e) {
  Translated t = {};
  t.key = input_translate_event(e, &t.ascii, &t.scan);
  return t;
}

// Builds the host's own event directly, so translation is tested without sending an AppEvent
// through the host.
HostEvent key(HostKey k, bool alt = false) {
  HostEvent e = {};
  e.type = HOST_EVENT_KEY;
  e.key = k;
  e.flags = alt ? HOST_EVENT_FLAG_ALT : 0;
  return e;
}

// Takes a decoded code point, not a UTF-8 byte.
HostEvent text(int32_t code_point) {
  HostEvent e = {};
  e.type = HOST_EVENT_TEXT;
  e.code_point = code_point;
  return e;
}

// A translated key carries its code in one byte only: ascii for Escape, Enter and Backspace, scan
// for the rest. Plain D and 3 give no key here because characters come in as text events, while
// with Alt they do have a scan code.
TEST(InputTranslate, KeysGiveTheirDosCodes) {
  struct Case {
    HostKey key;
    bool alt;
    bool is_key;
    uint8_t ascii, scan;
  };
  // Scan codes run in sequence within a group: F1 is 0x3B and F5 is 0x3F, Alt+F1 is 0x68 and
  // Alt+F3 is 0x6A, Alt+1 is 0x78 and Alt+8 is 0x7F. Alt+F2 and Alt+Escape are refused although
  // both keys translate without Alt.
  const Case cases[] = {
      {HOST_KEY_ESCAPE, false, true, 27, 0},    {HOST_KEY_ENTER, false, true, 13, 0},
      {HOST_KEY_BACKSPACE, false, true, 8, 0},  {HOST_KEY_DELETE, false, true, 0, 0x53},
      {HOST_KEY_INSERT, false, true, 0, 0x52},  {HOST_KEY_HOME, false, true, 0, 0x47},
      {HOST_KEY_END, false, true, 0, 0x4F},     {HOST_KEY_LEFT, false, true, 0, 0x4B},
      {HOST_KEY_RIGHT, false, true, 0, 0x4D},   {HOST_KEY_UP, false, true, 0, 0x48},
      {HOST_KEY_DOWN, false, true, 0, 0x50},    {HOST_KEY_F1, false, true, 0, 0x3B},
      {HOST_KEY_F5, false, true, 0, 0x3F},      {HOST_KEY_D, false, false, 0, 0},
      {HOST_KEY_3, false, false, 0, 0},         {HOST_KEY_F1, true, true, 0, 0x68},
      {HOST_KEY_F3, true, true, 0, 0x6A},       {HOST_KEY_F2, true, false, 0, 0},
      {HOST_KEY_D, true, true, 0, 0x20},        {HOST_KEY_F, true, true, 0, 0x21},
      {HOST_KEY_X, true, true, 0, 0x2D},        {HOST_KEY_1, true, true, 0, 0x78},
      {HOST_KEY_8, true, true, 0, 0x7F},        {HOST_KEY_ESCAPE, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    const Translated t = translate(key(c.key, c.alt));
    EXPECT_EQ(t.key, c.is_key) << "key " << c.key << " alt " << c.alt;
    EXPECT_EQ(t.ascii, c.ascii) << "key " << c.key << " alt " << c.alt;
    EXPECT_EQ(t.scan, c.scan) << "key " << c.key << " alt " << c.alt;
  }
}

// Printable ASCII passes through unchanged, and other characters are looked up in code page 437,
// so U+00E9 becomes 0x82. Control codes such as 0x1F and 0x7F, and characters the code page lacks,
// such as U+20AC, give 0.
TEST(InputTranslate, TextGivesAsciiOrCp437) {
  struct Case {
    int32_t code_point;
    uint8_t ascii;
  };
  const Case cases[] = {{'d', 'd'},   {' ', ' '},   {'~', '~'},   {0x7F, 0},    {0x1F, 0},
                        {0xE9, 0x82}, {0xC7, 0x80}, {0xDF, 0xE1}, {0xBA, 0xA7}, {0xFC, 0x81},
                        {0x20AC, 0},  {0xFFFD, 0},  {0xA9, 0}};
  for (const Case& c : cases) {
    const Translated t = translate(text(c.code_point));
    EXPECT_EQ(t.ascii, c.ascii) << std::hex << c.code_point;
    // For text, a zero byte means no key: the return value has to agree with the byte, so a caller
    // may test either one.
    EXPECT_EQ(t.key, c.ascii != 0);
    EXPECT_EQ(t.scan, 0);
  }
}

// The wheel acts as the plus and minus keys. Button and quit events are not keys and must be
// handled by the caller.
TEST(InputTranslate, WheelButtonAndQuit) {
  HostEvent wheel = {};
  wheel.type = HOST_EVENT_WHEEL;
  wheel.wheel = 1;
  EXPECT_EQ(translate(wheel).ascii, '+');
  wheel.wheel = -1;
  EXPECT_EQ(translate(wheel).ascii, '-');
  HostEvent other = {};
  other.type = HOST_EVENT_BUTTON;
  EXPECT_FALSE(translate(other).key);
  other.type = HOST_EVENT_QUIT;
  EXPECT_FALSE(translate(other).key);
  // An event type or key value outside the known ones must give no key; 99 and 1000 stand well
  // past them.
  other.type = 99;
  EXPECT_FALSE(translate(other).key);
  EXPECT_FALSE(translate(key(static_cast<HostKey>(1000))).key);
}

// A bad sequence costs one byte and gives one U+FFFD, and decoding resumes at the very next byte.
// So C0 41 gives U+FFFD and 'A', and the three bytes of an overlong form give three replacements.
// A good pair such as C3 A9 gives 3 * 64 + 0x29 = 0xE9.
TEST(InputUtf8, DecodesAndReplacesBadBytes) {
  struct Case {
    std::string bytes;
    std::vector<int32_t> code_points;
  };
  // Literals like "\xC0" "A" are split because A is a hex digit and would otherwise be read as
  // part of the escape.
  const Case cases[] = {
      {"Ab", {'A', 'b'}},
      {"\xC3\xA9", {0xE9}},
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xF0\x9F\x8F\x9B", {0x1F3DB}},
      {"\xC0" "A", {0xFFFD, 'A'}},                       // a bad lead byte
      {"\xC3" "A", {0xFFFD, 'A'}},                       // a missing continuation
      {"\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},        // overlong three-byte form
      {"\xF0\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // overlong four-byte form
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},        // a surrogate
      {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // above U+10FFFF
      {"\xF5" "x", {0xFFFD, 'x'}},
      {"\xE2\x82", {0xFFFD, 0xFFFD}},                    // cut at the end of the text
  };
  for (const Case& c : cases) {
    std::vector<int32_t> got;
    // utf8_next moves pos forward itself, and the loop ends at the terminating zero. A sequence
    // cut short must therefore not step over that zero: E2 82 yields two replacements and stops,
    // where a jump of three bytes would carry the loop past the end of the string.
    int32_t pos = 0;
    while (c.bytes.c_str()[pos] != '\0') got.push_back(utf8_next(c.bytes.c_str(), &pos));
    EXPECT_EQ(got, c.code_points) << "bytes of length " << c.bytes.size();
  }
}

// Return and keypad Enter share one HostKey. Digits map only from 1 to 8, and of the letters tried
// d, f and x map while a does not. The four arrow keys also report a MOUSE_ARROW bit.
TEST(InputKeyTable, MapsKeyCodes) {
  struct Case {
    int32_t keycode;
    HostKey key;
    int32_t arrow;
  };
  const Case cases[] = {
      {APP_KEY_BACKSPACE, HOST_KEY_BACKSPACE, 0}, {APP_KEY_RETURN, HOST_KEY_ENTER, 0},
      {APP_KEY_KP_ENTER, HOST_KEY_ENTER, 0},      {APP_KEY_ESCAPE, HOST_KEY_ESCAPE, 0},
      {'1', HOST_KEY_1, 0},                       {'7', HOST_KEY_7, 0},
      {'8', HOST_KEY_8, 0},                       {'9', HOST_KEY_NONE, 0},
      {'0', HOST_KEY_NONE, 0},                    {'d', HOST_KEY_D, 0},
      {'f', HOST_KEY_F, 0},                       {'x', HOST_KEY_X, 0},
      {'a', HOST_KEY_NONE, 0},                    {APP_KEY_DELETE, HOST_KEY_DELETE, 0},
      {APP_KEY_F1, HOST_KEY_F1, 0},               {APP_KEY_F5, HOST_KEY_F5, 0},
      {APP_KEY_F6, HOST_KEY_NONE, 0},             {APP_KEY_INSERT, HOST_KEY_INSERT, 0},
      {APP_KEY_HOME, HOST_KEY_HOME, 0},           {APP_KEY_END, HOST_KEY_END, 0},
      {APP_KEY_RIGHT, HOST_KEY_RIGHT, MOUSE_ARROW_RIGHT}, {APP_KEY_LEFT, HOST_KEY_LEFT, MOUSE_ARROW_LEFT},
      {APP_KEY_DOWN, HOST_KEY_DOWN, MOUSE_ARROW_DOWN},    {APP_KEY_UP, HOST_KEY_UP, MOUSE_ARROW_UP},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that the function writes the arrow output itself, even for a key that
    // maps to HOST_KEY_NONE.
    int32_t arrow = -1;
    EXPECT_EQ(host_key_from_keycode(c.keycode, &arrow), c.key) << c.keycode;
    EXPECT_EQ(arrow, c.arrow) << c.keycode;
  }
}

// ---- Pointer model ----

TEST(PointerModelTest, RefusesBadConfigurations) {
  PointerModel p;
  // Zero width, negative height and a negative edge margin are each refused.
  EXPECT_FALSE(pointer_init(&p, 0, 480, 8));
  EXPECT_FALSE(pointer_init(&p, 640, -1, 8));
  EXPECT_FALSE(pointer_init(&p, 640, 480, -1));
  // A successful init puts the pointer in the middle of the frame: 640 / 2 = 320 and 480 / 2 =
  // 240.
  ASSERT_TRUE(pointer_init(&p, 640, 480, 8));
  EXPECT_EQ(p.x, 320);
  EXPECT_EQ(p.y, 240);
  // A clip of no width (10 to 10) and one with its height reversed (30 to 20) are refused, and the
  // earlier clip stays in force, as x1 still at 640 shows.
  EXPECT_FALSE(pointer_set_clip(&p, 10, 10, 10, 20));
  EXPECT_FALSE(pointer_set_clip(&p, 10, 30, 20, 20));
  EXPECT_EQ(p.x1, 640);
}

TEST(PointerModelTest, EdgesOfTheDefaultClipReachTheFrameSize) {
  PointerModel p;
  ASSERT_TRUE(pointer_init(&p, 640, 480, 8));
  struct Case {
    double ax, ay;
    int32_t x, y;
  };
  // Within 8 pixels of an edge the pointer snaps to the clip edge, which with the default clip
  // is x 640 and y 480: the positions that scroll the map right and down.
  const Case cases[] = {{0, 0, 0, 0},       {7.9, 7.9, 0, 0},     {8, 8, 8, 8},
                        {632, 472, 640, 480}, {639.5, 479.5, 640, 480}, {320, 240, 320, 240},
                        {631, 471, 631, 471}};
  // The margin is exclusive on the low side and inclusive on the high side: 7.9 snaps to 0 but 8
  // stays 8, while 632, which is 640 - 8, snaps to 640 and 631 stays 631.
  for (const Case& c : cases) {
    pointer_move_absolute(&p, c.ax, c.ay);
    EXPECT_EQ(p.x, c.x) << c.ax;
    EXPECT_EQ(p.y, c.y) << c.ay;
    EXPECT_EQ(p.inside, 1);
  }
}

// The whole window is stretched over the clip, here 200 by 200 starting at (100, 50). The window's
// middle gives 320 * 200 / 640 + 100 = 200 and 240 * 200 / 480 + 50 = 150.
TEST(PointerModelTest, MapsTheWindowOntoTheClip) {
  PointerModel p;
  ASSERT_TRUE(pointer_init(&p, 640, 480, 8));
  ASSERT_TRUE(pointer_set_clip(&p, 100, 50, 300, 250));
  pointer_move_absolute(&p, 320, 240);
  EXPECT_EQ(p.x, 200);
  EXPECT_EQ(p.y, 150);
  // Both values are within 8 window units of an edge, so they snap to the clip's own edges, 100
  // and 250, not to the window's.
  pointer_move_absolute(&p, 2, 479);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 250);
  // The way back undoes the mapping: (200 - 100) * 640 / 200 = 320.
  double wx, wy;
  pointer_move_absolute(&p, 320, 240);
  pointer_get_window_pos(&p, &wx, &wy);
  EXPECT_DOUBLE_EQ(wx, 320);
  EXPECT_DOUBLE_EQ(wy, 240);
  pointer_set_position(&p, 0, 1000);  // clamped into the clip
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 250);
  // From (100, 250) the step is 64 * 200 / 640 = 20 to the right and 48 * 200 / 480 = 20 up.
  pointer_move_relative(&p, 64, -48);  // window units scale by clip / area
  EXPECT_EQ(p.x, 120);
  EXPECT_EQ(p.y, 230);
}

// Edge positions scroll the map, so a pointer that has left rests one pixel in from the edge it
// had reached.
TEST(PointerModelTest, LeavingRestsOnePixelInside) {
  PointerModel p;
  ASSERT_TRUE(pointer_init(&p, 640, 480, 8));
  pointer_move_absolute(&p, 1, 200);
  pointer_move_absolute(&p, -5, 200);  // outside the area: the pointer leaves
  EXPECT_EQ(p.inside, 0);
  EXPECT_EQ(p.x, 1);
  ASSERT_TRUE(pointer_set_clip(&p, 10, 10, 100, 100));
  // Snaps to the far corner (100, 100) of the new clip, so leaving brings both coordinates back to
  // 99.
  pointer_move_absolute(&p, 639, 479);
  pointer_leave(&p);
  EXPECT_EQ(p.x, 99);
  EXPECT_EQ(p.y, 99);
}

// ---- Events on a headless host ----

class HostInputTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test has its own harness. These tests
  // start no engine; the test's own thread sends the events and reads them back.
  HostHarness host;
  // A fatal failure in SetUp keeps the test body from running on a host that did not start.
  void SetUp() override { ASSERT_TRUE(host.started()); }
};

TEST_F(HostInputTest, AnIdleWaitWithoutAWindowSleepsInsteadOfPolling) {
  AppEvent e;
  // Takes whatever startup left in the queue; otherwise the timed wait below could return at once
  // with an old event.
  while (sdl_next_event(&e, 0)) {
  }
  rusage before{}, after{};
  // RUSAGE_THREAD counts this thread alone, so other threads can't disturb the figure. ru_nvcsw
  // goes up each time the thread gives up the processor to wait.
  ASSERT_EQ(getrusage(RUSAGE_THREAD, &before), 0);
  EXPECT_FALSE(sdl_next_event(&e, 200));
  ASSERT_EQ(getrusage(RUSAGE_THREAD, &after), 0);
  // Polling every millisecond would wake the thread some two hundred times.
  EXPECT_LT(after.ru_nvcsw - before.ru_nvcsw, 20);
}

// Of five key-down events three are queued: the repeat of Left and the unmapped 'a' add nothing.
// The arrows are also kept as held bits, set by a press and cleared by the release, apart from the
// queue.
TEST_F(HostInputTest, KeysQueueOncePerPressAndArrowsHold) {
  host.send(key_event(APP_EVENT_KEY_DOWN, APP_KEY_LEFT));
  host.send(key_event(APP_EVENT_KEY_DOWN, APP_KEY_LEFT, 0, true));
  host.send(key_event(APP_EVENT_KEY_DOWN, APP_KEY_UP));
  MouseState m;
  host_get_mouse_state(&m);
  EXPECT_EQ(m.arrows, MOUSE_ARROW_LEFT | MOUSE_ARROW_UP);
  host.send(key_event(APP_EVENT_KEY_UP, APP_KEY_LEFT));
  host_get_mouse_state(&m);
  EXPECT_EQ(m.arrows, MOUSE_ARROW_UP);
  host.send(key_event(APP_EVENT_KEY_DOWN, 'a'));  // no HostKey: nothing queued
  host.send(key_event(APP_EVENT_KEY_DOWN, 'd', APP_KMOD_LALT));
  const std::vector<HostEvent> events = drain();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].key, HOST_KEY_LEFT);
  EXPECT_EQ(events[1].key, HOST_KEY_UP);
  EXPECT_EQ(events[2].key, HOST_KEY_D);
  EXPECT_EQ(events[2].flags, HOST_EVENT_FLAG_ALT);
  // Losing focus lets go of the arrows.
  host.send(plain_event(APP_EVENT_WINDOW_FOCUS_LOST));
  host_get_mouse_state(&m);
  EXPECT_EQ(m.arrows, 0);
  EXPECT_EQ(m.focused, 0);
  EXPECT_FALSE(host_is_active());
  host.send(plain_event(APP_EVENT_WINDOW_FOCUS_GAINED));
  EXPECT_TRUE(host_is_active());
}

// The bytes decode to four code points, and the stray C0 is queued as U+FFFD rather than dropped,
// so the 'A' after it survives.
TEST_F(HostInputTest, TextBecomesOneEventPerCodePoint) {
  AppEvent e = {};
  e.type = APP_EVENT_TEXT_INPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "d\xC3\xA9\xC0" "A");
  host.send(e);
  const std::vector<HostEvent> events = drain();
  ASSERT_EQ(events.size(), 4u);
  const int32_t expected[] = {'d', 0xE9, 0xFFFD, 'A'};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(events[i].type, HOST_EVENT_TEXT);
    EXPECT_EQ(events[i].code_point, expected[i]);
  }
  EXPECT_EQ(translate(events[1]).ascii, 0x82);
}

// The ring holds 64 events, and a push to a full ring gives up the oldest one. After pushes 0 to
// 64 the 'a' of push 0 is gone and push 1, a 'b', comes first.
TEST_F(HostInputTest, RingDropsTheOldestOf65) {
  for (int i = 0; i < 65; ++i) host.push(text('a' + (i % 26)));
  const std::vector<HostEvent> events = drain();
  ASSERT_EQ(events.size(), 64u);
  EXPECT_EQ(events[0].code_point, 'b');  // the first one is lost
}

// Each button change queues a snapshot, and host_read_mouse takes one per call. Without them a
// click that starts and ends between two reads would look as if no button had been pressed.
TEST_F(HostInputTest, PressAndReleaseInOneFrameAreSeenInOrder) {
  host.send(motion_event(100, 50));
  host.send(button_event(APP_EVENT_MOUSE_BUTTON_DOWN, APP_BUTTON_LEFT, 100, 50));
  host.send(button_event(APP_EVENT_MOUSE_BUTTON_UP, APP_BUTTON_LEFT, 100, 50));
  MouseState m;
  host_read_mouse(&m);
  EXPECT_EQ(m.buttons, 1);
  EXPECT_EQ(m.x, 100);
  EXPECT_EQ(m.y, 50);
  host_read_mouse(&m);
  EXPECT_EQ(m.buttons, 0);
  host_read_mouse(&m);  // the live state once the snapshots are taken
  EXPECT_EQ(m.buttons, 0);
  // Only the press makes a HostEvent; the release shows in the snapshots alone.
  const std::vector<HostEvent> events = drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, HOST_EVENT_BUTTON);
  EXPECT_EQ(events[0].button, 1);
  EXPECT_EQ(events[0].x, 100);
}

TEST_F(HostInputTest, ButtonsMapLeftRightMiddle) {
  host.send(motion_event(300, 200));
  const struct {
    uint8_t sdl;
    int32_t bit;
  } cases[] = {{APP_BUTTON_LEFT, 1}, {APP_BUTTON_RIGHT, 2}, {APP_BUTTON_MIDDLE, 4}};
  for (const auto& c : cases) {
    // No release is sent between presses, so the bits add up to 1 + 2 + 4 = 7 in the live state.
    host.send(button_event(APP_EVENT_MOUSE_BUTTON_DOWN, c.sdl, 300, 200));
    const std::vector<HostEvent> events = drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].button, c.bit);
  }
  MouseState m;
  host_get_mouse_state(&m);
  EXPECT_EQ(m.buttons, 7);
  host.send(button_event(APP_EVENT_MOUSE_BUTTON_DOWN, 4, 300, 200));  // an extra button: ignored
  EXPECT_TRUE(drain().empty());
}

// The press lies left of the frame, so it queues no event and sets no button bit.
TEST_F(HostInputTest, APressOverTheBarsIsNotTheGames) {
  host.send(button_event(APP_EVENT_MOUSE_BUTTON_DOWN, APP_BUTTON_LEFT, -20, 100));
  EXPECT_TRUE(drain().empty());
  host.send(button_event(APP_EVENT_MOUSE_BUTTON_UP, APP_BUTTON_LEFT, -20, 100));
  MouseState m;
  host_read_mouse(&m);  // the release still queued a snapshot, with the bit clear
  EXPECT_EQ(m.buttons, 0);
  EXPECT_EQ(m.inside, 0);
}

// Window x 3 is within the snap margin, so the pointer stands at x 0 when the window is left.
// Leaving clears the held right button, so the first read shows the press and the second shows it
// released.
TEST_F(HostInputTest, LeavingTheWindowReleasesTheButtons) {
  host.send(motion_event(3, 240));
  host.send(button_event(APP_EVENT_MOUSE_BUTTON_DOWN, APP_BUTTON_RIGHT, 3, 240));
  host.send(plain_event(APP_EVENT_WINDOW_MOUSE_LEAVE));
  MouseState m;
  host_read_mouse(&m);
  EXPECT_EQ(m.buttons, 2);
  host_read_mouse(&m);
  EXPECT_EQ(m.buttons, 0);
  host_get_mouse_state(&m);
  EXPECT_EQ(m.inside, 0);
  EXPECT_EQ(m.x, 1);  // left at the left edge: x0 + 1
  EXPECT_FALSE(host_is_active());
  host.send(plain_event(APP_EVENT_WINDOW_MOUSE_ENTER));
  EXPECT_TRUE(host_is_active());
}

// An event gives a single step whatever its size, so 3 becomes 1. When the whole-number step is 0
// the sign of the fraction decides, and a flipped direction reverses it: -0.25 gives -1, then 1.
TEST_F(HostInputTest, WheelStepsAndFlippedDirection) {
  host.send(motion_event(300, 200));
  AppEvent e = {};
  e.type = APP_EVENT_MOUSE_WHEEL;
  e.wheel.integer_y = 3;
  host.send(e);
  e.wheel.integer_y = 0;
  e.wheel.y = -0.25f;
  host.send(e);
  e.wheel.direction = APP_MOUSEWHEEL_FLIPPED;
  host.send(e);
  // The event still carries the flipped direction, which must not turn a zero step into a real
  // one.
  e.wheel.y = 0;  // no vertical step: nothing
  host.send(e);
  const std::vector<HostEvent> events = drain();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].wheel, 1);
  EXPECT_EQ(events[1].wheel, -1);
  EXPECT_EQ(events[2].wheel, 1);
}

TEST_F(HostInputTest, ClipAndPositionFromTheEngine) {
  host_set_mouse_clip(0, 0, 640, 480);
  host_set_mouse_pos(700, 500);
  MouseState m;
  host_get_mouse_state(&m);
  EXPECT_EQ(m.x, 640);  // the clip's bounds are inclusive
  EXPECT_EQ(m.y, 480);
  host_set_mouse_clip(200, 100, 100, 300);  // refused: x0 >= x1
  // A new clip pulls the pointer in at once: (640, 480) becomes (30, 40) with no motion event.
  host_set_mouse_clip(10, 20, 30, 40);
  host_get_mouse_state(&m);
  EXPECT_EQ(m.x, 30);
  EXPECT_EQ(m.y, 40);
  float lx, ly;
  EXPECT_FALSE(host_take_warp(&lx, &ly));  // headless: no warping
}

// A pushed quit shows up both as a flag in the mouse state and as a queued event, so a loop that
// watches only one of them still sees it. The quitting flag is separate and is set by
// host_request_quit.
TEST_F(HostInputTest, QuitReachesTheEngineBothWays) {
  host.push_quit();
  MouseState m;
  host_read_mouse(&m);
  EXPECT_EQ(m.quit, 1);
  EXPECT_FALSE(host_is_quitting());  // the engine's exit sets the flag
  HostEvent e;
  ASSERT_TRUE(host_wait_event(&e, 0));
  EXPECT_EQ(e.type, HOST_EVENT_QUIT);
  host_request_quit();
  EXPECT_TRUE(host_is_quitting());
  EXPECT_EQ(host_take_focus_change(), -1);
}

TEST_F(HostInputTest, WaitEventWakesForAnEventFromAnotherThread) {
  host_set_time_source(nullptr);  // real time for this wait
  // The delay lets the main thread enter its wait first, so the push normally has to wake it.
  std::thread pusher([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    HostEvent e = {};
    e.type = HOST_EVENT_TEXT;
    e.code_point = 'z';
    host_push_event(e);
  });
  HostEvent got;
  // The 5000 ms only bound the wait: a lost wake-up ends in a failed check, not a hang.
  const bool taken = host_wait_event(&got, 5000);
  // Join before the assertion: a failed ASSERT returns from the test, and destroying a thread that
  // is still joinable ends the process.
  pusher.join();
  ASSERT_TRUE(taken);
  EXPECT_EQ(got.code_point, 'z');
}

}  // namespace
