// SPDX-License-Identifier: MIT
// The tutorial.
#pragma once

void draw_tutorial_countdown();  // the main frame's panels
