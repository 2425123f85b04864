// SPDX-License-Identifier: MIT
// Stand-ins for view functions whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/view/overlays.h"

void compute_overlay(int32_t rerun) { log_call("compute_overlay", rerun); }  // pending

#include "game/view/city_renderer.h"
#include "game/view/minimaps.h"
#include "game/view/province_renderer.h"
#include "game/view/view_core.h"

void build_view_table(int32_t) {}  // pending
int32_t pick_map_cell(int32_t) { return 0; }  // pending
void clamp_scroll() {}  // pending
void draw_cursor_footprint() {}  // pending
void draw_city_view() {}  // pending
void draw_province_view() {}  // pending
void draw_minimap(int32_t, int32_t) {}  // pending
