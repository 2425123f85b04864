// SPDX-License-Identifier: MIT
// The hypertext help viewer.
#pragma once

#include <cstdint>

// The modal viewer on a topic (1..1999; others are ignored); the caller redraws its screen.
// The panels' help, the menu's help items and the battle's help button.
void show_help_topic(int32_t topic);
