// SPDX-License-Identifier: MIT
// The handle-based sound driver the game's sound control talks to: sample handles on audio
// channels 0-5, two XMI sequence handles rendered by the FM music player onto channel 8, voice
// clips, tone beeps and the once-per-loop audio service.
#pragma once

#include <cstdint>

struct MusicPlayer;
struct XmidiSequence;

// Status of sample and sequence handles; a sample handle never initialised reads 0.
constexpr uint32_t HANDLE_FREE = 1;
constexpr uint32_t HANDLE_DONE = 2;
constexpr uint32_t HANDLE_PLAYING = 4;
constexpr uint32_t HANDLE_STOPPED = 8;

constexpr int32_t SAMPLE_HANDLES = 6;
constexpr int32_t SEQUENCE_HANDLES = 2;
constexpr int64_t SAMPLE_MAX_BYTES = 20000;   // one entry of the game's sample cache
constexpr int32_t MUSIC_BLOCK_FRAMES = 2048;  // stereo frames rendered per pump step
constexpr int32_t MUSIC_RINGOUT_BLOCKS = 16;  // blocks rendered after the last sequence stops
constexpr uint32_t MUSIC_AHEAD_MS = 100;      // the pump keeps this much FM music queued

struct SampleSlot {
  const uint8_t* image;  // the WAV image (the caller keeps it alive)
  uint64_t size;         // bytes of it that play
  int32_t loops;
  uint32_t status;
};

// Called for every trigger controller a sequence plays: (handle, MIDI channel, value).
using SequenceTriggerCallback = void (*)(int32_t handle, int32_t channel, int32_t value);

struct SequenceSlot {
  XmidiSequence* sequence;  // null without a music player
  SequenceTriggerCallback callback;
  int32_t handle;
};

extern SampleSlot sample_slots[SAMPLE_HANDLES];
extern int32_t sample_handle_count;
extern SequenceSlot sequence_slots[SEQUENCE_HANDLES];
extern int32_t sequence_handle_count;
extern MusicPlayer* music_player;          // null while FM music is off
extern int16_t music_mix_buffer[MUSIC_BLOCK_FRAMES * 2];
extern int32_t music_ringout;              // blocks still to render after the last sequence stopped
extern char voice_clip_name[16];
extern int32_t voice_clip_playing;
extern int32_t voice_clip_paused;          // always 0: nothing pauses speech

// ---- Sample handles (h = 1..6 plays on audio channel h - 1), called by the sound control ----
int32_t sample_handle_alloc();                  // 1..6, then 0
void sample_init(int32_t h);
// 1 for a RIFF/WAVE image whose RIFF length is 4..19992; it plays the smaller of length + 8
// and the bytes the caller actually read, so a short read never plays bytes past them.
int32_t sample_set_wav(int32_t h, const uint8_t* image, int64_t bytes_read);
void sample_set_loops(int32_t h, int32_t loops);
const uint8_t* sample_start(int32_t h);          // the image when it started, null otherwise
uint32_t sample_status(int32_t h);
void sample_end(int32_t h);
void set_digital_master_volume(int32_t volume);  // 0..127 onto channels 0-7
int32_t digital_output_open(int32_t* ready);     // 0 on success, 1 on failure (sound off)

// ---- Sequence handles (s = 1 or 2), called by the game's music control ----
int32_t sequence_handle_alloc();  // 1 or 2, then 0
// Binds the n-th XMIDI sequence of an XMI image held in a 65536-byte buffer that outlives it.
int32_t sequence_init(int32_t s, const uint8_t* image, int32_t n);
SequenceTriggerCallback sequence_set_trigger_callback(int32_t s, SequenceTriggerCallback callback);
void sequence_start(int32_t s);
void sequence_resume(int32_t s);
void sequence_stop(int32_t s);
void sequence_end(int32_t s);
uint32_t sequence_status(int32_t s);
void sequence_branch(int32_t s, int32_t marker);
void sequence_set_volume(int32_t s, int32_t volume, int32_t fade_ms);  // also the recorded music's
int32_t music_output_open(int32_t* ready);  // 0 on success, 1 on failure (music off)
void music_pump();                          // audio_service and the sequence starts

// ---- Direct services ----
void voice_clip_play(const char* file);  // the sound control's speech
void voice_clip_stop();
void play_tone(int32_t hz, int32_t ms);  // the three beeps; waits for the tone's length
void audio_service();                    // every game loop, once per pass after presenting
void sound_driver_startup();             // the sound start-up
void sound_driver_shutdown();            // the sound shutdown
