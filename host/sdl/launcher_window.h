// SPDX-License-Identifier: MIT
// The launcher's own window on SDL2: its renderer with a 480 x 440 letterboxed logical canvas,
// the glyph texture, the few drawing calls the launcher needs, files dropped on it, and the
// set-up screenshot.
#pragma once

#include <cstddef>
#include <cstdint>

struct LauncherColour {
  uint8_t r, g, b;
};

// Called by launcher_open: SDL's video and events subsystems; false with SDL's error set.
bool launcher_window_init_video();
// Called by launcher_open when the window cannot be made.
void launcher_window_quit_video();
// Called by launcher_open: the primary display's usable size; false when unknown.
bool launcher_window_usable_bounds(int32_t* width, int32_t* height);
// Called by launcher_open: the window (resizable, high density, with the program's icon), its
// renderer with the logical canvas, and the glyph texture. 0 when open (files dropped on it are
// queued from then on); else, with SDL's error set and nothing left behind, 1 when the window
// or its renderer could not be made and 2 when the canvas or the texture could not.
int32_t launcher_window_open(const char* title, int32_t width, int32_t height);
// Called by launcher_close and a failed open: destroys texture, renderer and window.
void launcher_window_close();
bool launcher_window_is_open();  // called by the tests
// Called by the launcher's frame: milliseconds since SDL started.
uint64_t launcher_window_ticks();

// Drawing, called by the launcher's frame; coordinates in logical pixels.
void launcher_window_clear(LauncherColour colour);
void launcher_window_fill(float x, float y, float w, float h, LauncherColour colour);
void launcher_window_frame(float x, float y, float w, float h, LauncherColour colour);
void launcher_window_set_text_colour(LauncherColour colour);
// Glyph code's 8 x 8 cell of the font texture into a size x size square at (x, y).
void launcher_window_glyph(int32_t code, float x, float y, float size);
void launcher_window_present();
// Called by the set-up screenshot before the present: the whole drawn output as a PNG;
// false with SDL's error set.
bool launcher_window_save_png(const char* path);

// Called once a frame by the launcher: the next dropped file's path; false when none.
bool launcher_window_take_drop(char* out_path, size_t path_size);
