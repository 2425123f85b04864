// SPDX-License-Identifier: MIT
// The tile-information dialog of the map views.
#pragma once

// The dialog loop for the cell under the pointer (nothing in the battle view). The map input's
// right click on a map cell and its left click in query mode.
void run_query_dialog();
