// SPDX-License-Identifier: MIT
// Stand-ins for the tile-information dialog whose real body is not written yet.
#include "game/call_log.h"
#include "game/ui/query_dialog.h"

void run_query_dialog() { log_call("run_query_dialog"); }  // pending
