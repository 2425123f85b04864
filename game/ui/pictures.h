// SPDX-License-Identifier: MIT
// Full-screen pictures, the statistics page and film loops.
#pragma once

void play_intro_video(const char* name);  // game_main: the opening film
