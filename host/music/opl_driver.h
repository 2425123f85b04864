// SPDX-License-Identifier: MIT
// The OPL MIDI driver: timbre bank, 20 voices on the chip's 18 channels, and register writes.
#pragma once

#include <cstdint>

#include "host/music/opl3_synth.h"

constexpr int OPL_MAX_TIMBRES = 192;
constexpr int OPL_VOICES = 20;
constexpr int OPL_MIDI_CHANNELS = 16;
constexpr int OPL_PERCUSSION_CHANNEL = 9;
constexpr uint8_t OPL_NONE = 255;

// Dirty bits: which register groups a voice still has to write.
constexpr uint8_t OPL_DIRTY_AVEKM = 0x80;     // 0x20
constexpr uint8_t OPL_DIRTY_LEVEL = 0x40;     // 0x40
constexpr uint8_t OPL_DIRTY_ENVELOPE = 0x20;  // 0x60, 0x80
constexpr uint8_t OPL_DIRTY_WAVE = 0x10;      // 0xE0
constexpr uint8_t OPL_DIRTY_FEEDBACK = 0x08;  // 0xC0
constexpr uint8_t OPL_DIRTY_FREQUENCY = 0x01; // 0xA0, 0xB0
constexpr uint8_t OPL_DIRTY_ALL = 0xF9;

struct TimbreRecord {
  uint8_t bank;
  uint8_t patch;
  uint8_t data[25];  // from the length field on, zero-padded
};

struct OplVoiceOperator {
  uint8_t avek;       // AM/VIB/EG/KSR bits (0xF0 of register 0x20)
  uint8_t mult;       // multiplier
  uint8_t ksl;        // KSL bits (0xC0 of register 0x40)
  uint8_t level;      // output level, 63 - total level
  uint8_t ar_dr;
  uint8_t sl_rr;
  uint8_t wave;
};

struct OplVoice {
  uint8_t status;         // 0 free, 1 sounding
  uint8_t midi_channel;
  uint8_t key;
  uint8_t played_key;
  int8_t transpose;
  uint8_t velocity_level; // 82..127
  uint8_t opl_channel;    // 255 = none
  uint8_t sustained;      // released while the sustain pedal was down
  uint8_t four_op;        // 0 or 3
  uint8_t dirty;
  uint8_t key_on;         // 0x20 while keyed on
  uint8_t last_b0;
  uint8_t connection;     // bit 0 first pair, bit 1 second pair
  uint32_t base_priority;
  int32_t priority;
  OplVoiceOperator ops[4];
  uint8_t feedback[2];    // feedback bits (1..3) per pair
  uint8_t scale_mask[2];  // per pair: bit 0 modulator, bit 1 carrier scaled by the note level
};

struct OplDriverChannel {
  uint8_t patch_bank;     // controller 114
  uint8_t protection;     // controller 112
  uint8_t program;
  uint8_t timbre;         // index into the bank, 255 = none
  uint8_t bend_range;     // controller 6, semitones
  uint8_t volume;         // 7
  uint8_t pan;            // 10
  uint8_t bend_lsb, bend_msb;
  uint8_t expression;     // 11
  uint8_t modulation;     // 1
  uint8_t sustain;        // 64
  int32_t held;           // chip channels held by its voices
};

struct OplDriver {
  OplChip chip;
  int32_t output_rate;
  TimbreRecord timbres[OPL_MAX_TIMBRES];
  int32_t timbre_count;
  OplVoice voices[OPL_VOICES];
  OplDriverChannel channels[OPL_MIDI_CHANNELS];
  uint8_t percussion_cache[128];   // timbre by key, 255 = not looked up
  uint8_t owner[OPL3_CHANNELS];    // MIDI channel holding each chip channel, 255 = free
  int32_t cursor_2op;              // last chip channel given, -1 = none yet
  int32_t cursor_4op;              // last pair given, -1 = none yet
  uint8_t shadow[2][256];          // both register banks as last written
  void (*hook)(void* data, uint16_t reg, uint8_t value);  // test recorder, or null
  void* hook_data;
};

OplDriver* opldrv_create(int32_t output_rate);                                // the music player
void opldrv_destroy(OplDriver* driver);                                       // the music player
void opldrv_reset(OplDriver* driver);                                         // create, tests
int32_t opldrv_load_bank(OplDriver* driver, const uint8_t* image, int64_t length);  // the music player
void opldrv_midi_event(OplDriver* driver, uint8_t status, uint8_t data1, uint8_t data2);  // the event sink
void opldrv_render(OplDriver* driver, int16_t* frames, int32_t count);       // the music player

const uint16_t* opldrv_fnum_table();  // tests: the 192-entry F-number table

// Frequency of a pitch for tests and tools: played key + transpose, a 14-bit bend and its range.
void opldrv_frequency(int32_t key, int32_t bend14, int32_t range, uint16_t* fnum, uint8_t* block);

// Hook for tests: when set, every register write also goes here.
using OplRegisterHook = void (*)(void* data, uint16_t reg, uint8_t value);
void opldrv_set_register_hook(OplDriver* driver, OplRegisterHook hook, void* data);
