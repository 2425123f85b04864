// SPDX-License-Identifier: MIT
// Scripted input through the start menu on the real host: wait for a page to show, then click
// its buttons as a player would, New Game and Start this Game on the way into a province.
#pragma once

#include <cstdint>
#include <functional>

#include "tests/support/host_harness.h"

// Screen places of the start menu's and the new-game options' buttons (inside each 24-pixel icon).
struct ScreenPoint {
  int32_t x, y;
};
constexpr ScreenPoint NEW_GAME_BUTTON{412, 196};
constexpr ScreenPoint LOAD_GAME_BUTTON{412, 244};
constexpr ScreenPoint TUTORIAL_BUTTON{412, 292};
constexpr ScreenPoint EXIT_GAME_BUTTON{412, 340};
constexpr ScreenPoint SKILL_DOWN_BUTTON{284, 172};
constexpr ScreenPoint SKILL_UP_BUTTON{316, 172};
constexpr ScreenPoint CAMPAIGN_BUTTON{284, 252};
constexpr ScreenPoint NAME_BUTTON{284, 300};
constexpr ScreenPoint START_GAME_BUTTON{284, 348};
constexpr ScreenPoint CANCEL_OPTIONS_BUTTON{284, 396};

bool start_menu_shown();    // the frame shows the start menu with its buttons
bool game_options_shown();  // the frame shows the new-game options with their buttons

// Runs action at the first wait after a present whose frame satisfies shown (checked from the
// next present on).
void when_shown(HostHarness& host, std::function<bool()> shown, std::function<void()> action);
// A left click at p now: the press and the release, two polls.
void click_at(HostHarness& host, ScreenPoint p);
// Once shown holds, a left click at p one present later (a page presented before it waits for
// the buttons to be released would take a click at once), then runs then at that moment.
void click_when_shown(HostHarness& host, std::function<bool()> shown, ScreenPoint p, std::function<void()> then = {});
// Once the start menu shows, New Game; once the options show, Start this Game; then runs then
// at that moment.
void start_a_new_game(HostHarness& host, std::function<void()> then = {});
