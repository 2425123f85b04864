// SPDX-License-Identifier: MIT
// The XMIDI sequencer: XMI images, sequences timed at 120 ticks a second, loops, branches and triggers.
#pragma once

#include <cstdint>

constexpr int32_t XMIDI_FREE = 1;
constexpr int32_t XMIDI_DONE = 2;
constexpr int32_t XMIDI_PLAYING = 4;
constexpr int32_t XMIDI_STOPPED = 8;

constexpr int XMIDI_LOOPS = 4;
constexpr int XMIDI_LOG_SLOTS = 18;
constexpr int XMIDI_NOTES = 32;
constexpr int32_t XMIDI_TICK_PERIOD_US = 8333;
// A tick that reads more events than this is looping without a delay; the sequence is ended.
constexpr int32_t XMIDI_MAX_EVENTS_PER_TICK = 8192;

struct XmidiSequence;

// Receives every event a sequence sends out (status, data1, data2).
using MidiSink = void (*)(void* data, uint8_t status, uint8_t data1, uint8_t data2);
// Called for controller 119 (data, sequence, channel, value).
using XmidiTriggerCallback = void (*)(void* data, XmidiSequence* sequence, int32_t channel, int32_t value);

struct MidiHub {
  MidiSink sink;
  void* sink_data;
  XmidiSequence* sequences;   // newest first
  int32_t master_volume;      // 127
  int32_t tick_period;        // microseconds per tick
  int32_t sounding_notes[16]; // note-ons minus note-offs sent, per MIDI channel
  int32_t busy;               // set while the sequences are serviced
};

struct XmidiSequence {
  MidiHub* hub;
  XmidiSequence* next;
  int32_t status;
  const uint8_t* form;        // the bound FORM chunk of type XMID
  const uint8_t* branches;    // its RBRN body, or null
  int32_t branch_count;       // RBRN entries, bounded by the chunk's length
  const uint8_t* events;      // its EVNT body, or null
  int32_t events_length;
  const uint8_t* events_start;
  const uint8_t* events_end;
  const uint8_t* cursor;
  XmidiTriggerCallback trigger_callback;
  void* trigger_data;
  int32_t delay;
  int32_t tick_count;
  int32_t volume, volume_target;
  int32_t volume_fade_accumulator, volume_fade_step;
  int32_t loop_start[XMIDI_LOOPS];  // offset of the FOR event in the EVNT body
  int32_t loop_count[XMIDI_LOOPS];  // -1 free, 0 forever
  int32_t controller_log[XMIDI_LOG_SLOTS][16];
  int32_t note_count;
  int32_t note_channel[XMIDI_NOTES];  // -1 free
  int32_t note_key[XMIDI_NOTES];
  int32_t note_ticks[XMIDI_NOTES];
  int32_t jumped;             // the last event moved the cursor (a branch or a loop jump)
  uint32_t generation;        // bumped by binding, start and end, so reading notices a callback's change
};

// Controller-log slots.
constexpr int XMIDI_SLOT_PROGRAM = 0;
constexpr int XMIDI_SLOT_BEND_LSB = 1;
constexpr int XMIDI_SLOT_BEND_MSB = 2;

void midi_hub_init(MidiHub* hub, MidiSink sink, void* sink_data);  // the music player
void midi_hub_reset_channels(MidiHub* hub);                         // the music player: defaults of all 16 channels

XmidiSequence* xmidi_sequence_new(MidiHub* hub);  // the sound driver: a free sequence, or null
void xmidi_sequence_free_all(MidiHub* hub);       // the music player's destroy

// The sound driver: bytes up to and including the first XMID chunk, 0 for none. Pass the real size of
// the image (at most 64 KB) as the limit: nothing past it is read.
int64_t xmidi_image_size(const uint8_t* image, int64_t limit);
const uint8_t* xmidi_find_form(const uint8_t* image, int64_t length, int32_t n);  // binding: sequence n's FORM, or null
// The sound driver: 1 when bound to sequence n; the image must outlive the binding.
int32_t xmidi_sequence_init(XmidiSequence* s, const uint8_t* image, int64_t length, int32_t n);
void xmidi_start(XmidiSequence* s);    // the sound driver: plays from the start
void xmidi_pause(XmidiSequence* s);    // the sound driver: playing to stopped, notes released
void xmidi_resume(XmidiSequence* s);   // the sound driver: stopped to playing, controllers re-sent
void xmidi_end(XmidiSequence* s);      // the sound driver: stops and marks done
int32_t xmidi_status(const XmidiSequence* s);  // the sound driver: XMIDI_*, 0 for none
void xmidi_set_volume(XmidiSequence* s, int32_t volume, int32_t fade_ms);  // the sound driver: 0..127, faded
void xmidi_set_trigger_callback(XmidiSequence* s, XmidiTriggerCallback callback, void* data);  // the sound driver
int32_t xmidi_branch_to_marker(XmidiSequence* s, int32_t marker);  // the sound driver, triggers: 1 when moved

void xmidi_service_tick(XmidiSequence* s);        // the music player, once per 120 Hz tick
int32_t xmidi_controller_slot(uint8_t status, uint8_t data1);  // the sequencer: log slot of an event, -1 for none
int32_t midi_message_length(uint8_t status);      // the sequencer: 3, 2, or 0 for a non-channel byte
