// SPDX-License-Identifier: MIT
// Cutscene playback on the game's frame with a fake audio device on virtual time: where the
// frames land in both modes, pacing, channel 7, the still pictures, damaged films and the
// Windows 95 copies.
#include "host/cutscene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/gfx/graphics.h"
#include "game/gfx/palette.h"
#include "game/gfx/refresh_grid.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sound/sound_control.h"
#include "host/asset_view.h"
#include "host/audio/audio_channels.h"
#include "host/audio/sound_flags.h"
#include "host/clock.h"
#include "tests/audio/fake_audio.h"
#include "tests/films/film_rule.h"
#include "tests/support/golden.h"
#include "tests/support/host_harness.h"

namespace {

using film_rule::Bytes;

constexpr uint8_t UNTOUCHED = 7;  // the frame's colour before a film or still is shown

// Each test begins with animations on, a fake audio device and every byte of the frame set to
// UNTOUCHED, so a pixel drawn outside a film's place can be told from one left alone.
class CutsceneTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    install_fake_audio();
    reset_sound_flags();
    settings.animations_enabled = 1;
    ASSERT_TRUE(host_setup_roots(film_rule::data_folder().c_str()));
    std::memset(frame_buffer, UNTOUCHED, FRAME_BUFFER_BYTES);
  }
  // The film is closed while the fake device is still installed, since an open film can hold a
  // stream on it. The roots are cleared so that the next test does not inherit a temporary folder.
  void TearDown() override {
    video_close();
    remove_fake_audio();
    host_setup_roots(nullptr);
    FrameTest::TearDown();
  }

  // Steps until a frame is shown or the film ends; false when it never happens.
  bool step_once(int32_t x, int32_t y, int32_t mode) {
    // The loop does no waiting of its own. The limit of 1000 tries makes a film whose next frame
    // never falls due fail the test instead of hanging it.
    for (int i = 0; i < 1000; ++i)
      if (video_step(x, y, mode)) return true;
    return false;
  }

  // Every pixel of the frame: inside the w x h rectangle at (x, y) what want gives, outside
  // it untouched. Returns the number of wrong pixels.
  int64_t wrong_pixels(int32_t x, int32_t y, int32_t w, int32_t h, const std::function<uint8_t(int, int)>& want) {
    int64_t wrong = 0;
    for (int py = 0; py < screen_height; ++py)
      for (int px = 0; px < screen_width; ++px) {
        const bool inside = px >= x && px < x + w && py >= y && py < y + h;
        // want gets coordinates relative to the rectangle and is called only inside it, so a film
        // placed partly off the screen is still asked for the right pixel: with x = -100, screen
        // column 0 asks for film column 100.
        wrong += pixel(px, py) != (inside ? want(px - x, py - y) : UNTOUCHED);
      }
    return wrong;
  }

  // A data folder of its own holding copies of some of mkdata's files.
  void use_copies(TempDir& dir, std::initializer_list<const char*> names) {
    // Sources are read straight from data_folder(), not through the host roots, so a test can
    // change its copies while the expected pixels and palettes still come from the whole files.
    for (const char* name : names)
      film_rule::write_bytes(dir.file(name), film_rule::read_bytes(film_rule::data_folder() + "/" + name));
    ASSERT_TRUE(host_setup_roots(dir.path().c_str()));
  }
};

TEST_F(CutsceneTest, NaturalSizeIsClippedAndMarksItsCells) {
  struct Case {
    int32_t x, y;
  };
  const int congrat = film_rule::film_number("congrat");
  // In order: wholly inside, clipped at the left and top, clipped at the right and bottom, ending
  // just left of the screen, one pixel in the bottom right corner, and starting just below the
  // last row.
  for (const Case& c : {Case{96, 80}, Case{-100, -50}, Case{500, 400}, Case{-320, 0}, Case{639, 479}, Case{0, 480}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    std::memset(frame_buffer, UNTOUCHED, FRAME_BUFFER_BYTES);
    ASSERT_EQ(video_open("congrat.smk", c.x, c.y, VIDEO_MODE_NATURAL), 1);
    ASSERT_TRUE(video_is_open());
    // video_open itself draws frame 0, before any step, so the first step below brings frame 1.
    EXPECT_EQ(wrong_pixels(c.x, c.y, 320, 152, [&](int fx, int fy) { return film_rule::pixel(congrat, 0, fx, fy); }), 0);
    // The next frame is not presented in this mode: its cells stay marked for the caller.
    init_refresh_grid();
    // The grid is set up afresh just before this step, so the marks checked below come from frame
    // 1 and not from the open.
    ASSERT_TRUE(step_once(c.x, c.y, VIDEO_MODE_NATURAL));
    EXPECT_EQ(wrong_pixels(c.x, c.y, 320, 152, [&](int fx, int fy) { return film_rule::pixel(congrat, 1, fx, fy); }), 0);
    const int32_t c0 = std::max(c.x, 0) / 16, r0 = std::max(c.y, 0) / 16;
    for (int32_t r = 0; r < REFRESH_ROWS; ++r)
      for (int32_t col = 0; col < REFRESH_COLUMNS; ++col) {
        // Cells are 16 pixels square: 320 / 16 = 20 columns, and 152 / 16 = 9.5 takes 10 rows. A
        // negative position moves the block to cell 0 without shrinking it, so x = -100 still
        // marks 20 columns though only 220 pixels show. Past the right or bottom edge the grid's
        // own size cuts it off.
        const bool marked = col >= c0 && col < c0 + 20 && r >= r0 && r < r0 + 10;
        EXPECT_EQ(refresh_grid[r * REFRESH_COLUMNS + col], marked ? 1 : 0) << "cell " << col << "," << r;
      }
    video_close();
  }
}

TEST_F(CutsceneTest, FullWidthStretchesOverItsRows) {
  struct Case {
    int32_t x, y;
    int32_t first_row, last_row;  // as the rows y x 480 / 200 .. (y x 480 + 72960) / 200 - 1 give
  };
  const int promote = film_rule::film_number("promote");
  // For y = 20 the first row is 20 x 480 / 200 = 48 and the last is (9600 + 72960) / 200 - 1 =
  // 411, with the division rounding down. For y = 150 the sum gives 723, which the screen cuts to
  // 479.
  for (const Case& c : {Case{0, 20, 48, 411}, Case{10, 0, 0, 363}, Case{0, 150, 360, 479}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    std::memset(frame_buffer, UNTOUCHED, FRAME_BUFFER_BYTES);
    ASSERT_EQ(video_open("promote.smk", c.x, c.y, VIDEO_MODE_FULL_WIDTH), 1);
    const int32_t rows = c.last_row - c.first_row + 1;
    // This is 364 in all three cases. The stretch is worked out from the uncut height, so running
    // off the bottom hides rows but does not squeeze the picture.
    const int32_t n = (c.y * 480 + 72960) / 200 - c.y * 480 / 200;  // rows of output, some maybe below the screen
    int64_t wrong = 0;
    for (int py = 0; py < screen_height; ++py)
      for (int px = 0; px < screen_width; ++px) {
        // x counts film pixels, and each is drawn two screen pixels wide: x = 10 starts at column
        // 20 and pushes the film's last 10 columns off the right edge.
        const bool inside = py >= c.first_row && py <= c.last_row && px >= 2 * c.x;
        // With y = 20, screen row 48 takes source row 0 and row 411 takes 363 x 200 / 364 = 199.
        // Rows outside the picture can give a meaningless number here, but it is used only when
        // inside is true.
        const int src_row = std::min((py - c.y * 480 / 200) * 200 / n, 199);
        const uint8_t want = inside ? film_rule::pixel(promote, 0, (px - 2 * c.x) / 2, src_row) : UNTOUCHED;
        wrong += pixel(px, py) != want;
      }
    EXPECT_EQ(wrong, 0) << rows << " rows";
    init_refresh_grid();
    video_blit_frame(c.x, c.y, VIDEO_MODE_FULL_WIDTH);
    // Unlike the natural size, full width marks the whole grid, including cells above and below
    // the picture.
    EXPECT_TRUE(std::all_of(refresh_grid, refresh_grid + REFRESH_COLUMNS * REFRESH_ROWS, [](uint8_t v) { return v == 1; }));
    video_close();
  }
}

TEST_F(CutsceneTest, PaletteOfEachFrameBecomesTheGamePalette) {
  ASSERT_EQ(video_open("congrat.smk", 96, 80, VIDEO_MODE_NATURAL), 1);
  // The palette is checked before the step because the open has already shown frame 0. The step
  // after the last frame closes the film, which ends the loop before a palette that does not exist
  // is asked for.
  for (int frame = 0; video_is_open(); ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_TRUE(Bytes(current_palette, current_palette + 768) == film_rule::palette(frame));
    ASSERT_TRUE(step_once(96, 80, VIDEO_MODE_NATURAL));
  }
}

TEST_F(CutsceneTest, FifteenFramesASecondAreDueEvery67Milliseconds) {
  ASSERT_EQ(video_open("promote.smk", 0, 20, VIDEO_MODE_FULL_WIDTH), 1);
  // Frame 0 is shown by the open, so the clock starts here and shown begins at 1.
  const uint64_t start = host_get_ticks();
  int shown = 1, calls = 0;
  while (video_is_open() && calls < 2000) {
    const uint64_t now = host_get_ticks();
    // Due times are counted from the start, not from the frame before, so lateness does not add
    // up: frame 3 is due at 201 ms even if frame 2 came late. 1000 / 15 is 66.7, rounded to 67.
    const bool due = now >= start + 67 * uint64_t(shown);
    ASSERT_EQ(video_step(0, 20, VIDEO_MODE_FULL_WIDTH), due) << "at " << now - start << " ms, frame " << shown;
    ++calls;
    if (due) ++shown;
  }
  // The open counts 1, fourteen steps show frames 1 to 14, and the step due at 15 x 67 = 1005 ms
  // closes the film.
  EXPECT_EQ(shown, 16) << "15 frames, then the step that closes";
  EXPECT_LT(host_get_ticks() - start, 15 * 67u + 17) << "no frame waited longer than its time";
}

TEST_F(CutsceneTest, ChannelSevenGetsEachFramesSoundThenStops) {
  struct Case {
    const char* base;
    uint32_t format;
  };
  sound_startup();  // on the fake device, with mkdata's clicks
  for (const Case& c : {Case{"congrat", AUDIO_FORMAT_U8}, Case{"warning", AUDIO_FORMAT_S16LE}}) {
    SCOPED_TRACE(c.base);
    const int k = film_rule::film_number(c.base);
    const film_rule::Film& f = film_rule::FILMS[size_t(k)];
    // A click is started first so that there is a sample playing for the open to stop.
    play_positive_click_sample();
    ASSERT_NE(fake_stream_of(AUDIO_CHANNEL_CLICKS), nullptr);
    ASSERT_EQ(video_open((std::string(c.base) + ".smk").c_str(), 96, 80, VIDEO_MODE_NATURAL), 1);
    EXPECT_EQ(fake_stream_of(AUDIO_CHANNEL_CLICKS), nullptr) << "the samples stop when a film opens";
    ASSERT_TRUE(cutscene.audio_on);
    FakeStream* s = fake_stream_of(AUDIO_CHANNEL_VIDEO);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->spec.format, c.format);
    EXPECT_EQ(s->spec.channels, f.channels);
    EXPECT_EQ(s->spec.rate, f.audio_rate);
    while (!cutscene.last_frame) ASSERT_TRUE(step_once(96, 80, VIDEO_MODE_NATURAL));
    // The expected history is every frame's sound joined in order, so a lost, repeated or
    // reordered piece makes the comparison fail.
    Bytes all;
    for (int i = 0; i < f.frames; ++i) {
      const Bytes part = film_rule::sound(k, i);
      all.insert(all.end(), part.begin(), part.end());
    }
    s = fake_stream_of(AUDIO_CHANNEL_VIDEO);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->puts, f.frames);
    EXPECT_EQ(s->flushes, 1) << "only the last frame's sound is flushed";
    EXPECT_TRUE(s->history == all);
    // Showing the last frame leaves the film and its stream open. It takes one more step, which
    // also returns true, to close both.
    ASSERT_TRUE(step_once(96, 80, VIDEO_MODE_NATURAL));
    EXPECT_FALSE(video_is_open());
    EXPECT_EQ(fake_stream_of(AUDIO_CHANNEL_VIDEO), nullptr);
  }
  // Closing early stops the channel at once.
  ASSERT_EQ(video_open("sick.smk", 96, 80, VIDEO_MODE_NATURAL), 1);
  ASSERT_TRUE(step_once(96, 80, VIDEO_MODE_NATURAL));
  ASSERT_NE(fake_stream_of(AUDIO_CHANNEL_VIDEO), nullptr);
  video_close();
  EXPECT_EQ(fake_stream_of(AUDIO_CHANNEL_VIDEO), nullptr);
  // The stream is gone after the close, so its bytes are read from the history the fake device
  // keeps of destroyed streams. The open and one step showed two frames, hence twice one frame's
  // sound.
  EXPECT_TRUE(fake_audio.destroyed_history.back().size() == 2 * film_rule::sound(1, 0).size());
}

TEST_F(CutsceneTest, NoSoundWhenSoundIsOffOrTheDeviceFails) {
  sound_enabled = 0;
  ASSERT_EQ(video_open("congrat.smk", 96, 80, VIDEO_MODE_NATURAL), 1);
  EXPECT_FALSE(cutscene.audio_on);
  // With sound off the device must not even be asked to open. The next part differs: there the
  // attempt is made and fails.
  EXPECT_EQ(fake_audio.opens, 0);
  while (video_is_open()) ASSERT_TRUE(step_once(96, 80, VIDEO_MODE_NATURAL));
  // The first film has played to its end and closed, so sound can be turned back on and the same
  // film opened anew, this time with a failing device.
  sound_enabled = 1;
  fake_audio.fail_open = true;
  ASSERT_EQ(video_open("congrat.smk", 96, 80, VIDEO_MODE_NATURAL), 1);
  EXPECT_FALSE(cutscene.audio_on) << "the film plays on without its sound";
  EXPECT_EQ(fake_stream_of(AUDIO_CHANNEL_VIDEO), nullptr);
}

// ---- still pictures ----

struct StillCase {
  const char* what;
  const char* name;
  int32_t mode;
  // 0 makes video_open go to the still picture even when the film is there.
  uint8_t animations;
  std::function<void(TempDir&)> change;  // applied to the folder of congrat's film and still
  // 1 is returned for a film and for a still in its place alike, so the two fields below are
  // needed to tell which one was shown.
  int32_t result;
  bool film;   // a film is open afterwards
  bool still;  // the still picture is on the screen
};

TEST_F(CutsceneTest, StillPictures) {
  auto remove_film = [](TempDir& d) { std::remove(d.file("congrat.smk").c_str()); };
  // Returns a change that first removes the film, so that only the still can answer, then cuts the
  // named file or pads it with zeros to size. name and size are captured by value because the
  // change runs after this call has returned.
  auto resize = [](const char* name, size_t size) {
    return [name, size](TempDir& d) {
      std::remove(d.file("congrat.smk").c_str());
      Bytes b = film_rule::read_bytes(d.file(name));
      b.resize(size, 0);
      film_rule::write_bytes(d.file(name), b);
    };
  };
  auto break_first_frame = [](TempDir& d) {
    Bytes b = film_rule::read_bytes(d.file("congrat.smk"));
    // The table of frame sizes starts at byte 104 with 4 bytes a frame, so this sets the size of
    // frame 0 to nothing. The open then cannot decode its first picture and falls back to the
    // still.
    std::fill_n(b.begin() + 104, 4, 0);  // frame 0 holds nothing
    film_rule::write_bytes(d.file("congrat.smk"), b);
  };
  auto nothing = [](TempDir&) {};
  // 252 + 4 = 256 characters. The string has its own variable because the case below keeps only a
  // pointer into it.
  const std::string long_name = std::string(252, 'c') + ".smk";
  // The size limits are tried from both sides: a picture of 100,000 bytes is shown and one of
  // 100,001 refused, while a palette one byte short of 768 is refused. Full width has no still to
  // fall back on, so with animations off it returns 0 and draws nothing.
  const StillCase cases[] = {
      {"animations off", "congrat.smk", 1, 0, nothing, 1, false, true},
      {"animations off, full width", "congrat.smk", 2, 0, nothing, 0, false, false},
      {"film missing", "congrat.smk", 1, 1, remove_film, 1, false, true},
      {"first frame broken", "congrat.smk", 1, 1, break_first_frame, 1, false, true},
      {"palette under 768 bytes", "congrat.smk", 1, 1, resize("congrat.256", 767), 0, false, false},
      {"picture over 100,000 bytes", "congrat.smk", 1, 1, resize("congrat.pl8", 100001), 0, false, false},
      {"picture of 100,000 bytes", "congrat.smk", 1, 1, resize("congrat.pl8", 100000), 1, false, true},
      {"extension of two characters", "congrat.sm", 1, 1, nothing, 0, false, false},
      {"extension of four characters", "congrat.smkk", 1, 1, nothing, 0, false, false},
      {"no extension", "congrat", 1, 1, nothing, 0, false, false},
      {"a name of 256 characters", long_name.c_str(), 1, 0, nothing, 0, false, false},
      {"the film itself", "congrat.smk", 1, 1, nothing, 1, true, false},
  };
  const int congrat = film_rule::film_number("congrat");
  const Bytes still_palette = film_rule::read_bytes(film_rule::data_folder() + "/congrat.256");
  for (const StillCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    use_copies(dir, {"congrat.smk", "congrat.pl8", "congrat.256"});
    c.change(dir);
    settings.animations_enabled = c.animations;
    std::memset(frame_buffer, UNTOUCHED, FRAME_BUFFER_BYTES);
    // Cleared for each case, so a palette left by the case before cannot pass for one loaded now.
    std::memset(picture_palette, 0, sizeof picture_palette);
    EXPECT_EQ(video_open(c.name, 96, 80, c.mode), c.result);
    EXPECT_EQ(video_is_open(), c.film);
    if (c.still) {
      EXPECT_EQ(wrong_pixels(96, 80, 320, 152, [&](int x, int y) { return film_rule::still_pixel(congrat, x, y); }), 0);
      EXPECT_TRUE(Bytes(picture_palette, picture_palette + 768) == still_palette);
      Bytes shown = still_palette;
      shown[0] = shown[1] = shown[2] = 0;  // a whole palette set makes colour 0 black
      EXPECT_TRUE(Bytes(current_palette, current_palette + 768) == shown);
    } else if (!c.film) {
      EXPECT_EQ(count_pixels(UNTOUCHED), FRAME_BUFFER_BYTES) << "nothing drawn";
    }
    video_close();
  }
}

// ---- damaged films: a failed open shows the still, a bad frame ends the film ----

uint32_t le32(const Bytes& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}
void set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

TEST_F(CutsceneTest, DamagedFilmsShowTheStillOrEndAtTheBadFrame) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
    int frames;  // frames shown; 0: the still instead
  };
  const Bytes good = film_rule::read_bytes(film_rule::data_folder() + "/congrat.smk");
  // Where frame 0's data begins: the 104-byte header, then for each of the 8 frames a 4-byte size
  // and a 1-byte type, then the trees, whose length is stored at byte 52.
  const size_t first_frame = 104 + 5 * 8 + le32(good, 52);
  // Bytes 4 and 8 of the header hold the width and height. Damage found while opening gives 0
  // frames and the still; damage in a later frame lets the film open and play up to it.
  const Case cases[] = {
      {"cut in the header", [](Bytes& b) { b.resize(70); }, 0},
      {"cut in the trees", [&](Bytes& b) { b.resize(first_frame - 3); }, 0},
      {"cut in frame 3", [&](Bytes& b) {
         size_t at = first_frame;
         // The low two bits of a size entry are flags, not length, so they are masked off before
         // adding. After three rounds at points to frame 3, and keeping 100 bytes of it leaves
         // frames 0, 1 and 2 whole.
         for (int i = 0; i < 3; ++i) at += le32(b, 104 + 4 * size_t(i)) & ~3u;
         b.resize(at + 100);
       }, 3},
      {"a frame size past the end", [](Bytes& b) { set32(b, 104 + 4 * 4, 0x00FFFFF0); }, 4},
      {"a frame size the demuxer refuses", [](Bytes& b) { set32(b, 104 + 4 * 4, 0x7FFFFFF0); }, 0},
      {"another format named .smk", [](Bytes& b) { b = film_rule::read_bytes(film_rule::data_folder() + "/poscl.wav"); }, 0},
      {"width 0", [](Bytes& b) { set32(b, 4, 0); }, 0},
      {"height 0", [](Bytes& b) { set32(b, 8, 0); }, 0},
      {"width 641", [](Bytes& b) { set32(b, 4, 641); }, 0},
      {"height 481", [](Bytes& b) { set32(b, 8, 481); }, 0},
      {"a width of 4 billion", [](Bytes& b) { set32(b, 4, 0xFFFFFFFC); }, 0},
  };
  const int congrat = film_rule::film_number("congrat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    use_copies(dir, {"congrat.pl8", "congrat.256"});
    Bytes film = good;
    c.change(film);
    film_rule::write_bytes(dir.file("congrat.smk"), film);
    std::memset(frame_buffer, UNTOUCHED, FRAME_BUFFER_BYTES);
    // Every case returns 1, since either the film or the still is shown; whether a film is open
    // afterwards tells them apart.
    ASSERT_EQ(video_open("congrat.smk", 96, 80, VIDEO_MODE_NATURAL), 1);
    int shown = video_is_open() ? 1 : 0;
    while (video_is_open()) {
      ASSERT_TRUE(step_once(96, 80, VIDEO_MODE_NATURAL));
      // A step that meets the bad frame closes the film and also returns true, so it adds 0 here.
      // Cut in frame 3: the open counts 1, two steps make 3, and the closing step leaves it at 3.
      shown += video_is_open();
    }
    EXPECT_EQ(shown, c.frames);
    const int last = c.frames - 1;
    // Ending a film does not wipe the frame, so its last good picture can still be compared after
    // the close. With no frames shown last is -1, but then the still is compared and last is not
    // used.
    EXPECT_EQ(wrong_pixels(96, 80, 320, 152, [&](int x, int y) {
                return c.frames ? film_rule::pixel(congrat, last, x, y) : film_rule::still_pixel(congrat, x, y);
              }), 0) << "nothing outside the film's place, and its last good frame or the still inside";
  }
}

// ---- the Windows 95 copies ----

TEST_F(CutsceneTest, ALargerSecondaryCopyReplacesThePrimaryInFullWidthOnly) {
  struct Case {
    const char* secondary;  // mkdata's film stored as the Windows 95 copy of promote.smk
    int32_t mode;
    int32_t width;  // of the film that plays
  };
  // The 640-wide intro takes the place of promote in full width, but at natural size the primary
  // plays. The 320-wide congrat is not larger than promote, so it does not replace it even in full
  // width.
  for (const Case& c : {Case{"intro.smk", 2, 640}, Case{"intro.smk", 1, 320}, Case{"congrat.smk", 2, 320}}) {
    SCOPED_TRACE(std::string(c.secondary) + " in mode " + std::to_string(c.mode));
    TempDir dir;
    dir.write("Q7WIN95/HD/Q7.ENG", "text");
    // The files are stored in capitals and opened below as promote.smk, so the lookup must match
    // names whatever their case.
    film_rule::write_bytes(dir.mkdir("SMK") + "/PROMOTE.SMK", film_rule::read_bytes(film_rule::data_folder() + "/promote.smk"));
    film_rule::write_bytes(dir.mkdir("Q7WIN95/SMK") + "/PROMOTE.SMK",
                           film_rule::read_bytes(film_rule::data_folder() + "/" + c.secondary));
    ASSERT_TRUE(host_setup_roots(dir.path().c_str()));
    ASSERT_EQ(video_open("promote.smk", 0, c.mode == 2 ? 20 : 0, c.mode), 1);
    // This is the film's own width, not the width drawn: a 320-wide film reports 320 even when it
    // is stretched over the full screen.
    EXPECT_EQ(cutscene.width, c.width);
    video_close();
  }
}

}  // namespace
