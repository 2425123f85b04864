// SPDX-License-Identifier: MIT
// Ratings, promotion and the advisors' verdicts.
#pragma once

void update_ratings();  // month-end chain
