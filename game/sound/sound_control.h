// SPDX-License-Identifier: MIT
// The game's sound control: start-up and shutdown of effects, speech and music.
#pragma once

void sound_startup();   // called by graphics_init, before the settings file is read
void sound_shutdown();  // called by graphics_shutdown at game exit
