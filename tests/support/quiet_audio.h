// SPDX-License-Identifier: MIT
// Tests never play through the machine's speakers: every suite that starts the game's sound
// gets SDL's dummy audio device unless the environment already chose a driver.
#pragma once

#include <cstdlib>

namespace {
[[maybe_unused]] const bool quiet_test_audio = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;
}  // namespace
