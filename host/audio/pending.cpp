// SPDX-License-Identifier: MIT
// Stand-ins for audio functions whose real bodies are not written yet.
#include "host/audio/audio_channels.h"

void audio_close() {}  // pending
