// SPDX-License-Identifier: MIT
// Makers of the synthetic sounds and music: WAV effects and clicks, speech clips, recorded
// tracks, XMI music and the timbre bank.
#pragma once

#include "tools/mkdata/file_set.h"

namespace mkdata {

// Every effect and ambient WAV, the two clicks and the speech clips; called by main.
void make_sounds(FileSet& files);

// The recorded tracks, the XMI music files and the timbre bank "pellax.opl"; called by main.
void make_music(FileSet& files);

// The XMI image of one sequence whose phrases 0..59 each play one note and end in a trigger;
// shared with the tests through mkdata's output only.
Bytes music_xmi(int base_key);
Bytes music_bank();

}  // namespace mkdata
