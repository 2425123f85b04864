// SPDX-License-Identifier: MIT
// Audio channels on one playback device.
#pragma once

void audio_close();  // called by the sound shutdown and by host_shutdown: closes every channel and the device
