// SPDX-License-Identifier: MIT
// The query panel and map reports.
#pragma once

void reset_query_panel();  // game_main at start
