// SPDX-License-Identifier: MIT
// Construction at the cursor: the build tools' placement under the pointer and its warnings.
#pragma once

#include <cstdint>

// 1 once this placement posted its "Insufficient Plebs" or "Too many Cohorts!" warning, so it
// is posted once; the message window clears it when it opens.
extern uint8_t build_warning_posted;
// 1: the tool places nothing on this press (the Space key presses the button for it).
extern uint8_t suppress_placement;
