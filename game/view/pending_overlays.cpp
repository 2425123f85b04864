// SPDX-License-Identifier: MIT
// Stand-ins for the overlay functions whose real bodies are not written yet.
#include "game/view/overlays.h"

void clear_overlay() { overlay_report = 0; }  // pending
