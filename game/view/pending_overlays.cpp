// SPDX-License-Identifier: MIT
// Stand-ins for the overlay and minimap functions whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/view/minimaps.h"
#include "game/view/overlays.h"
#include "game/view/province_renderer.h"

void compute_overlay(int32_t rerun) { log_call("compute_overlay", rerun); }  // pending
void clear_overlay() { overlay_report = 0; }  // pending
void draw_minimap(int32_t, int32_t) {}  // pending
void draw_battle_minimap_rows(int32_t, int32_t, int32_t, int32_t) {}  // pending
void step_battle_minimap() {}  // pending
