// SPDX-License-Identifier: MIT
// A temporary user-data folder (and optionally a game-data folder) for tests that reach the
// player's files through the service layer without starting a host.
#pragma once

#include <string>

#include "tests/support/host_harness.h"

class UserFolder {
 public:
  UserFolder();  // the folder becomes the host's user-data folder
  const std::string& path() const { return dir_.path(); }
  std::string read(const std::string& name) const { return read_file(dir_.file(name)); }
  void write(const std::string& name, const std::string& bytes) const { dir_.write(name, bytes); }
  bool has(const std::string& name) const;
  // Makes name a folder, so that writing a file of that name fails.
  void block(const std::string& name) const { dir_.mkdir(name); }
  // A game-data folder for svc_read_game_file, holding the files written with write_game_file.
  void write_game_file(const std::string& name, const std::string& bytes);

 private:
  TempDir dir_;
  TempDir data_;
};
