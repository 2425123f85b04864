// SPDX-License-Identifier: MIT
// The sound-driver interface the game calls.
#pragma once

void audio_service();  // every main frame, last: keeps the channels fed
