// SPDX-License-Identifier: MIT
// The audio suite's fake playback device, built into this suite too: films play on channel 7.
#include "tests/audio/fake_audio.cpp"  // NOLINT(bugprone-suspicious-include)
