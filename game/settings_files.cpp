// SPDX-License-Identifier: MIT
// The settings block.
#include "game/settings_files.h"

SettingsBlock settings{};

void reset_settings_files() { settings = SettingsBlock{}; }
