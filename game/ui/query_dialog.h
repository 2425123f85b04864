// SPDX-License-Identifier: MIT
// The tile-information dialog: the loop over the query panel, its page, help and go-to-city
// buttons, and how the first page is chosen.
#pragma once

// The dialog for the cell under the pointer, until closed; nothing in the battle view.
// The map input: a click in query mode or a right click on a map cell.
void run_query_dialog();
