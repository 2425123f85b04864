// SPDX-License-Identifier: MIT
// The files of one synthetic data folder, held in memory until a layout writes them.
#pragma once

#include <string>
#include <vector>

#include "tools/mkdata/sheet_writer.h"

namespace mkdata {

// One game file by the name the game asks for; filled by the makers, written by the layouts.
struct OutFile {
  std::string name;
  Bytes data;
};

using FileSet = std::vector<OutFile>;

// Adds a file; called by every maker.
inline void add_file(FileSet& files, std::string name, Bytes data) {
  files.push_back({std::move(name), std::move(data)});
}

}  // namespace mkdata
