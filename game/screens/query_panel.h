// SPDX-License-Identifier: MIT
// The query panel and map reports.
#pragma once

void reset_query_panel();  // game_main at start
// The city view in the colours of overlay_report with its legend. The city minimap's overview.
void show_map_report();
