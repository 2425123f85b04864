// SPDX-License-Identifier: MIT
// The forum, advisor and career commands.
#pragma once

void enter_forum();          // side-panel button 11 and the keys: the forum and its advisors
void run_year_end_review();  // called by city_tick at the year end: annual report and autosave
