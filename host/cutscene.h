// SPDX-License-Identifier: MIT
// Cutscenes: a Smacker film read whole, shown frame by frame into the game's frame at its
// natural size or stretched to the full width, its palette handed to the game, its sound on
// audio channel 7, paced by its own frame time; or a still picture of the same name.
#pragma once

#include <cstddef>
#include <cstdint>

struct SmackerFilm;

// The one cutscene; all zero while none is open.
struct CutsceneState {
  SmackerFilm* film;       // the decoder's handle, null while closed
  uint8_t* bytes;          // the film file (owned; freed on close)
  size_t size;
  int32_t width, height;   // of a frame, 1..640 x 1..480
  uint32_t frame_count;
  double us_per_frame;     // microseconds a frame is shown
  uint64_t next_due_ms;    // host tick at which the next frame is due
  bool last_frame;         // the frame shown is the film's last
  bool audio_on;           // track 0 plays on channel 7
  int32_t audio_channels, audio_bits, audio_rate;
};
extern CutsceneState cutscene;  // read by the tests

// Display modes: 1 natural size at (x, y); 2 stretched to 640 columns from column 2x, over
// the rows y x 480 / 200 .. (y + 152) x 480 / 200 (y in 200-line units).
constexpr int32_t VIDEO_MODE_NATURAL = 1;
constexpr int32_t VIDEO_MODE_FULL_WIDTH = 2;

// Called by the message window, the titles and the film loops: closes any cutscene, then
// shows the film's first frame, or its still picture when animations are off or the film
// cannot be shown. 1 when a film or a still was shown, else 0 (the caller's loop ends).
int32_t video_open(const char* name, int32_t x, int32_t y, int32_t mode);
// Called by the same loops every pass: false while no film is open or its next frame is not
// due (after one paced wait); true when a frame was shown (presented in mode 2 only) or the
// film ended and was closed.
bool video_step(int32_t x, int32_t y, int32_t mode);
bool video_is_open();
void video_close();  // the callers when their loop ends; video_open and video_step

// The steps of the above, also called by the fuzz target and the tests.
// The frame last decoded into frame_buffer, its palette into current_palette, its sound onto
// channel 7, and its refresh cells marked.
void video_blit_frame(int32_t x, int32_t y, int32_t mode);
// The film file read whole (free with std::free): in mode 2 the Windows 95 copy when its
// "SMK2" frame area is the larger. Null when it cannot be read.
uint8_t* video_load_file(const char* name, int32_t mode, size_t* out_size);
// Starts the film held in bytes (taken over, freed on close) as video_open does after the
// load; false, with everything closed, when it is no film or its first frame is broken.
bool video_start(uint8_t* bytes, size_t size, int32_t x, int32_t y, int32_t mode);
// Mode 1 only: name's .pl8 picture (sprite 0, at most 100,000 bytes, into the work buffer) at
// (x, y) with its .256 palette (at least 768 bytes) into picture_palette; presents.
bool video_show_still(const char* name, int32_t x, int32_t y, int32_t mode);
