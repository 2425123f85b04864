// SPDX-License-Identifier: MIT
// Scripted input around films on the real host: act once a film has been shown and has closed,
// as a player who lets it play out and then clicks on the screen that follows.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/host_harness.h"

// Runs action on the engine thread at the first wait after a present that follows a film that was
// open and has closed again; the next film counts from the call on.
void after_film(HostHarness& host, std::function<void()> action);
// A click at (x, y) there (buttons: 1 left, 2 right): the press and the release, two polls; then
// runs then, if given, at the same moment.
void click_after_film(HostHarness& host, int32_t x, int32_t y, int32_t buttons = 1, std::function<void()> then = {});
// The game's start-up: the logos and the opening film play out, then, once the version box
// shows over the title, a click lets it go; then runs at that moment.
void pass_the_start(HostHarness& host, std::function<void()> then = {});

// The films seen at each present while a cutscene was open, told apart by mkdata's rule: the top
// left block of film k's frame f is colour 96 + 8 k + f % 8, found on the screen at (x, y).
struct FilmWatch {
  int32_t x = 0, y = 0;         // where the film's top-left pixel lands: (0, 0) at its natural size
                                // at the origin, (0, 57) for the full width at y 24
  std::vector<int32_t> films;   // film numbers in the order they played, one entry per film shown
  int32_t frames = 0;           // presents while a film was open
};
// Follows the cutscene from the next present on, for the rest of the run; watch outlives it.
void watch_films(HostHarness& host, FilmWatch& watch);
