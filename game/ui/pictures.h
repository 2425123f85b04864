// SPDX-License-Identifier: MIT
// Full-screen pictures, the statistics page and film loops.
#pragma once

#include <cstdint>

// The debug statistics page: drawn, one key waited for, then the view's screen again with the
// game palette. The keyboard commands (Space with the first debug switch).
void show_statistics_page();
void draw_statistics_page();  // the page alone, presented at once

// A one-picture sheet (640 x 480 pixels from byte 24) with its 768-byte palette: 1 when both were
// read whole, the picture then presented and its palette faded in; 0 when either read came up
// short, nothing shown and the frame and picture_palette as they were. The start logos.
int32_t show_picture_with_palette(const char* picture, const char* palette);

// game_main: the opening film full screen with everything else unloaded, until it ends or a
// button goes down. It plays whatever the animations switch says; the switch is left as it was.
void play_intro_video(const char* name);
// The titles, battles and the victory: a film over the view at y 24, stretched to the full width,
// until it ends or a click is let go. Nothing plays with the animations switched off; the frame is
// cleared and the game palette set before and after.
void play_view_video(const char* name);
