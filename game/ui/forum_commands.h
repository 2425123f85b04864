// SPDX-License-Identifier: MIT
// The forum, advisor and career commands.
#pragma once

void enter_forum();          // side-panel button 11 and the keys: the forum and its advisors
void run_year_end_review();  // called by city_tick at the year end: annual report and autosave
// The legion page's mode button and the cohort panel's: the current legion's mode 0 -> 1 -> 2 -> 3 -> 0.
void cycle_legion_mode();
