// SPDX-License-Identifier: MIT
// The recorded-music player: the edition's recorded tracks in place of FM music.
#pragma once

int recmusic_parse_mode(const char* text, int* mode);  // command line, launcher: 1 when the word is known
void recmusic_set_mode(int mode);                      // 1 recorded tracks, 0 FM music
