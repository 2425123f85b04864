// SPDX-License-Identifier: MIT
// The audio suite's test helpers, built into this suite too.
#include "tests/audio/fake_audio.cpp"  // NOLINT(bugprone-suspicious-include)
