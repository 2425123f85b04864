// SPDX-License-Identifier: MIT
// The player's text and help files (Q7.ENG, HELP.ENG) in the game's own formats.
#pragma once

#include "tools/mkdata/file_set.h"

namespace mkdata {

// Q7.ENG: a text image whose group 1 starts with "File" (read as English); HELP.ENG: a
// help image with a page for every topic. The host serves its own compiled-in text, so
// these only have to exist and look right. Called by main.
void make_texts(FileSet& files);

}  // namespace mkdata
