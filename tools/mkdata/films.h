// SPDX-License-Identifier: MIT
// Makers of the synthetic films and of the still pictures shown in their place.
#pragma once

#include <string>

#include "tools/mkdata/file_set.h"

namespace mkdata {

// Every .smk film, and a .pl8 still with its .256 palette for each news film; called by main.
bool make_films(FileSet& files, std::string& error);

}  // namespace mkdata
