// SPDX-License-Identifier: MIT
// Smacker films decoded from memory: open, choose the streams, read the film's facts, then
// step frame by frame through its pixels, 8-bit palette and track-0 sound. FFmpeg does the
// decoding; this header is all the rest of the host sees of it.
#pragma once

#include <cstddef>
#include <cstdint>

struct SmackerFilm;  // one open film; owned by the caller, freed with smacker_close

// The facts of the header (frame table and trees checked to lie inside the bytes).
struct SmackerInfo {
  uint32_t width;          // frame width in pixels
  uint32_t height;         // frame height in rows
  uint32_t frame_count;    // frames, the ring frame included
  double us_per_frame;     // microseconds a frame is shown
  int32_t has_audio;       // 1 when track 0 holds sound this decoder can play (PCM or packed)
  int32_t audio_channels;  // track 0: 1 mono, 2 stereo
  int32_t audio_bits;      // track 0: 8 (unsigned) or 16 (signed little-endian)
  int32_t audio_rate;      // track 0: samples a second
};

// What smacker_first and smacker_next report.
constexpr int32_t SMACKER_ERROR = -1;  // the frame could not be read or decoded
constexpr int32_t SMACKER_MORE = 1;    // a frame was decoded and more follow
constexpr int32_t SMACKER_LAST = 2;    // the last frame was decoded

// Called by the cutscene player and the fuzz target: opens the film held in bytes, which must
// stay alive and unchanged until smacker_close. Null for anything but a readable Smacker film
// (the Smacker demuxer is named, never guessed).
SmackerFilm* smacker_open_memory(const uint8_t* bytes, size_t size);
void smacker_close(SmackerFilm* film);  // null is allowed

const SmackerInfo* smacker_info(const SmackerFilm* film);
// Before the first frame only. Pictures are decoded unless switched off (frames are still
// counted, smacker_video stays null); track 0's sound only when switched on (false when the
// film has none the decoder can play).
bool smacker_enable_video(SmackerFilm* film, bool on);
bool smacker_enable_audio(SmackerFilm* film, bool on);

// Decodes frame 0 (smacker_first, once) or the frame after the last one decoded.
int32_t smacker_first(SmackerFilm* film);
int32_t smacker_next(SmackerFilm* film);

// The frame last decoded: width x height palette indices in rows of width bytes, and 256
// colours of 8-bit red, green, blue. Null before the first frame.
const uint8_t* smacker_video(const SmackerFilm* film);
const uint8_t* smacker_palette(const SmackerFilm* film);
// Track 0's sound that came with the frame last decoded (interleaved PCM in the track's
// format), and its length in bytes; 0 when there is none or audio is off.
const uint8_t* smacker_audio(const SmackerFilm* film);
size_t smacker_audio_size(const SmackerFilm* film);
