// SPDX-License-Identifier: MIT
// Scripted input around films on the real host: act once a film has been shown and has closed,
// as a player who lets it play out and then clicks on the screen that follows.
#pragma once

#include <cstdint>
#include <functional>

#include "tests/support/host_harness.h"

// Runs action on the engine thread at the first wait after a present that follows a film that was
// open and has closed again; the next film counts from the call on.
void after_film(HostHarness& host, std::function<void()> action);
// A click at (x, y) there (buttons: 1 left, 2 right): the press and the release, two polls; then
// runs then, if given, at the same moment.
void click_after_film(HostHarness& host, int32_t x, int32_t y, int32_t buttons = 1, std::function<void()> then = {});
// The game's start-up: the logos and the opening film play out, then a click lets the version
// box go; then runs at that moment.
void pass_the_start(HostHarness& host, std::function<void()> then = {});
