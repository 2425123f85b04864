// SPDX-License-Identifier: MIT
// The temporary user-data and game-data folders of the file tests.
#include "tests/support/user_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "host/asset_view.h"

UserFolder::UserFolder() { EXPECT_TRUE(host_set_user_dir(dir_.path().c_str())); }

bool UserFolder::has(const std::string& name) const {
  struct stat st;
  return stat(dir_.file(name).c_str(), &st) == 0;
}

void UserFolder::write_game_file(const std::string& name, const std::string& bytes) {
  data_.write(name, bytes);
  EXPECT_TRUE(host_setup_roots(data_.path().c_str()));
}
