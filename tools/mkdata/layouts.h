// SPDX-License-Identifier: MIT
// Writes a file set to disk in one of the folder layouts the asset view understands.
#pragma once

#include <string>

#include "tools/mkdata/file_set.h"

namespace mkdata {

// PLAIN: every file in the folder. DOS: an HD folder plus the PL8 and SMK kind folders,
// upper-case names. WIN95: the same under Q7WIN95. OBJECT_MAP: an asset pack (Q7PACK.IDX, OBJECTS)
// activated for the profile "en" into ACTIVE-en, which is then the game-data folder.
enum class Layout { PLAIN, DOS, WIN95, OBJECT_MAP };

// Parses a layout name (plain, dos, win95, objectmap); false for anything else. Called by main.
bool parse_layout(const std::string& name, Layout& layout);

// Writes every file whole; false with a one-line reason in error. Called by main.
bool write_layout(const FileSet& files, Layout layout, const std::string& out_dir, std::string& error);

}  // namespace mkdata
