// SPDX-License-Identifier: MIT
// The music player: an OPL driver and a MIDI hub whose sequences are serviced at 120 Hz of output time.
#pragma once

#include <cstdint>

#include "host/music/opl_driver.h"
#include "host/music/xmidi_sequencer.h"

struct MusicPlayer {
  OplDriver* driver;       // owned
  MidiHub* hub;            // owned
  int32_t rate;            // output rate in Hz
  int32_t frames_per_tick; // rate / 120
  int32_t remainder;       // rate mod 120
  int32_t frames_left;     // frames still to render in the current tick
  int32_t accumulator;     // remainder gathered, in 120ths of a frame
};

MusicPlayer* music_player_create(int32_t rate);  // the sound driver: null for a rate below 120 or no memory
void music_player_destroy(MusicPlayer* player);  // the sound driver; null is allowed
MidiHub* music_player_hub(MusicPlayer* player);  // the sound driver, to make sequences
int32_t music_player_load_bank(MusicPlayer* player, const uint8_t* image, int64_t length);  // timbres loaded
void music_player_render(MusicPlayer* player, int16_t* frames, int32_t count);  // the sound driver's pump
void music_player_event_sink(void* driver, uint8_t status, uint8_t data1, uint8_t data2);  // the hub's sink
