// SPDX-License-Identifier: MIT
// Stand-ins for sound functions whose real bodies are not written yet.
#include "game/sound/sound_control.h"

void sound_startup() {}  // pending
void sound_shutdown() {}  // pending
