// SPDX-License-Identifier: MIT
// Stand-ins for view functions whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/view/overlays.h"

void compute_overlay(int32_t rerun) { log_call("compute_overlay", rerun); }  // pending
