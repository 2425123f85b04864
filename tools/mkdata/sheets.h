// SPDX-License-Identifier: MIT
// Makers of every sprite sheet of the synthetic data: fixed sheets, view sets and battle sets.
#pragma once

#include <string>

#include "tools/mkdata/file_set.h"

namespace mkdata {

// landfill, mouse, system, panels, smacker, misc and the three interface sheets; called by main.
bool make_fixed_sheets(FileSet& files, std::string& error);

// The city and province view sheets of the three zooms, the overlay and the seasonal
// building sheets; called by main.
bool make_view_sheets(FileSet& files, std::string& error);

// batlfix2/3 and the unit sheets of both battle tables and both zoom sets; called by main.
bool make_battle_sheets(FileSet& files, std::string& error);

// One-picture sheets with their palettes for the full-screen pages and the tutorial's pages;
// called by main.
bool make_pictures(FileSet& files, std::string& error);

// The help pages' pictures, each a sheet of one framed sprite with its palette; called by main.
bool make_help_pictures(FileSet& files, std::string& error);

}  // namespace mkdata
