// SPDX-License-Identifier: MIT
// Stand-ins for sound-driver functions whose real bodies are not written yet.
#include "host/audio/sound_driver.h"

void audio_service() {}  // pending
