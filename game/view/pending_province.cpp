// SPDX-License-Identifier: MIT
// Stand-ins for the province renderer whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/view/minimaps.h"
#include "game/view/overlays.h"
#include "game/view/province_renderer.h"

void draw_province_view() {}  // pending
