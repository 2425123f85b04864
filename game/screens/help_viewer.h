// SPDX-License-Identifier: MIT
// The hypertext help viewer.
#pragma once

#include <cstdint>

extern int32_t current_help_topic;  // the topic shown, or to show next (set by the query pages)
extern int32_t help_loop_done;      // ends the viewer; the query dialog's loop shares it

// The modal viewer on a topic (1..1999; others are ignored); the caller redraws its screen.
// The panels' help, the menu's help items and the battle's help button.
void show_help_topic(int32_t topic);
