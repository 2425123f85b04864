// SPDX-License-Identifier: MIT
// Audio channels: the channel table, its end-time estimates and the calls onto the device.
#include "host/audio/audio_channels.h"

#include <cstdlib>
#include <cstring>

#include "host/audio/wav_image.h"
#include "host/clock.h"
#include "host/sdl/audio.h"

// Plays sound through a table of slots, each holding at most one backend stream. The play and
// queue calls all end in audio_put, which creates or reuses the slot's stream, feeds it and
// extends an end time computed from the data's length and the host clock. audio_is_playing relies
// on that estimate and not on the device. audio_open must succeed first, since without a table
// every channel number is invalid.
uint32_t audio_device = 0;
AudioSlot* audio_slots = nullptr;
int32_t audio_slot_count = 0;
float audio_master_gain = 1.0f;

namespace {

const AudioBackend* backend = nullptr;

const AudioBackend& be() { return backend ? *backend : *sdl_audio_backend(); }

bool valid(int32_t channel) { return audio_slots && channel >= 0 && channel < audio_slot_count; }

// Gain belongs to the channel and not to the sound, so it survives the wipe and applies to the
// next stream.
void clear_slot(AudioSlot& slot) {
  const float gain = slot.gain;
  std::memset(&slot, 0, sizeof slot);
  slot.gain = gain;
}

void fresh_slots(AudioSlot* slots, int32_t from, int32_t to) {
  for (int32_t i = from; i < to; ++i) {
    std::memset(&slots[i], 0, sizeof slots[i]);
    slots[i].gain = 1.0f;
  }
}

}  // namespace

int64_t audio_spec_bytes_per_second(const AudioSpec& spec) {
  // An unknown format gets width 0, which makes the result 0, and audio_put refuses such a spec.
  int64_t width = spec.format == AUDIO_FORMAT_U8 ? 1 : spec.format == AUDIO_FORMAT_S16LE ? 2 : 0;
  if (spec.rate <= 0 || spec.channels <= 0) return 0;
  return int64_t{spec.rate} * width * spec.channels;
}

void audio_set_backend(const AudioBackend* replacement) {
  // The open device and its streams belong to the current backend, so a swap is ignored until
  // audio_close.
  if (audio_device) return;
  backend = replacement;
}


int32_t audio_open(int32_t count) {
  if (count <= 0) return 0;
  if (audio_device) {
    if (audio_slot_count >= count) return 1;
    // Growing may move the table, so an AudioSlot pointer must not be kept across audio_open. If
    // realloc fails, the old table stays valid and in use.
    auto* grown = static_cast<AudioSlot*>(std::realloc(audio_slots, sizeof(AudioSlot) * count));
    if (!grown) return 0;
    fresh_slots(grown, audio_slot_count, count);
    audio_slots = grown;
    audio_slot_count = count;
    return 1;
  }
  if (!be().init()) return 0;
  const uint32_t device = be().open_device();
  if (!device) {
    be().quit();
    return 0;
  }
  auto* slots = static_cast<AudioSlot*>(std::calloc(count, sizeof(AudioSlot)));
  // The globals are set only after every step has succeeded, so a failure here undoes the local
  // work and leaves audio closed.
  if (!slots || !be().resume_device(device)) {
    std::free(slots);
    be().close_device(device);
    be().quit();
    return 0;
  }
  fresh_slots(slots, 0, count);
  audio_slots = slots;
  audio_slot_count = count;
  audio_device = device;
  return 1;
}

void audio_close() {
  for (int32_t i = 0; i < audio_slot_count && audio_slots; ++i) be().destroy_stream(audio_slots[i].stream);
  std::free(audio_slots);
  audio_slots = nullptr;
  audio_slot_count = 0;
  if (audio_device) {
    be().close_device(audio_device);
    audio_device = 0;
    be().quit();
  }
}

void audio_release_slot(int32_t channel) {
  if (!valid(channel)) return;
  be().destroy_stream(audio_slots[channel].stream);
  clear_slot(audio_slots[channel]);
}

// Validates first, so bad arguments leave the current sound untouched. With replace set, the old
// stream goes before the new one is made, so a later failure leaves the channel idle.
int32_t audio_put(int32_t channel, const AudioSpec& spec, const void* data, int64_t bytes, int32_t repeat,
                  int32_t replace, int32_t flush) {
  if (!valid(channel) || !data || bytes < 1 || bytes > 2147483647) return 0;
  const int64_t bps = audio_spec_bytes_per_second(spec);
  if (bps <= 0) return 0;
  const int32_t n = repeat > 0 ? repeat : 1;
  AudioSlot& slot = audio_slots[channel];
  if (replace && slot.stream) audio_release_slot(channel);
  if (!slot.stream) {
    AudioStream* stream = be().create_stream(&spec);
    if (!stream) return 0;
    if (!be().bind_stream(audio_device, stream) || !be().set_gain(stream, audio_master_gain * slot.gain)) {
      be().destroy_stream(stream);
      return 0;
    }
    slot.stream = stream;
    slot.spec = spec;
  } else if (slot.spec.format != spec.format || slot.spec.channels != spec.channels || slot.spec.rate != spec.rate) {
    // A stream's source format is fixed when it is created, so appended data must match it
    // exactly.
    return 0;
  }
  for (int32_t i = 0; i < n; ++i) {
    if (!be().put_data(slot.stream, data, static_cast<int32_t>(bytes))) {
      // Some repeats may already be queued, so the whole stream is dropped and no partial sound is
      // left without a matching end time.
      audio_release_slot(channel);
      return 0;
    }
  }
  if (flush && !be().flush(slot.stream)) {
    audio_release_slot(channel);
    return 0;
  }
  const int64_t total = bytes * n;  // at most 2^31 x 2^31: fits 64 bits
  // Rounds up so that the estimate doesn't end early: 1000 bytes at 22050 bytes per second last
  // 45.35 ms and count as 46.
  const uint64_t duration = static_cast<uint64_t>((static_cast<__int128>(total) * 1000 + bps - 1) / bps);
  const uint64_t now = host_get_ticks();
  // Appended audio starts when the queued audio ends, or now if that time has passed. With 46 ms
  // to add at time 4800, an end time of 5000 becomes 5046, while one of 4000 becomes 4846.
  slot.end_time = (slot.end_time > now ? slot.end_time : now) + duration;
  return 1;
}

int32_t audio_play_u8(int32_t channel, const void* data, int64_t bytes, int32_t rate, int32_t channels,
                      int32_t repeat) {
  if (rate <= 0 || channels <= 0) return 0;
  return audio_put(channel, AudioSpec{AUDIO_FORMAT_U8, channels, rate}, data, bytes, repeat, 1, 1);
}

int32_t audio_play_wav(int32_t channel, const void* image, int64_t bytes, int32_t repeat) {
  if (!image || bytes <= 0) return 0;
  WavPcm pcm{};
  if (!wav_read_pcm(static_cast<const uint8_t*>(image), bytes, &pcm)) return 0;
  return audio_put(channel, pcm.spec, pcm.data, pcm.bytes, repeat, 1, 1);
}

int32_t audio_queue_pcm(int32_t channel, const void* data, int64_t bytes, int32_t rate, int32_t channels,
                        int32_t bits, int32_t flush) {
  if (rate <= 0 || channels <= 0 || (bits != 8 && bits != 16)) return 0;
  const AudioSpec spec{bits == 8 ? AUDIO_FORMAT_U8 : AUDIO_FORMAT_S16LE, channels, rate};
  return audio_put(channel, spec, data, bytes, 1, 0, flush);
}

void audio_pause(int32_t channel) {
  if (!valid(channel)) return;
  AudioSlot& slot = audio_slots[channel];
  if (!slot.stream || slot.paused) return;
  // Unbinding stops playback but keeps the queued data in the stream, so audio_resume can continue
  // from there.
  be().unbind_stream(slot.stream);
  slot.pause_time = host_get_ticks();
  slot.paused = 1;
}

void audio_resume(int32_t channel) {
  if (!valid(channel)) return;
  AudioSlot& slot = audio_slots[channel];
  if (!slot.stream || !slot.paused) return;
  if (!be().bind_stream(audio_device, slot.stream)) return;
  // Moves the end time by the length of the pause: paused at 1000 with an end time of 1500 and
  // resumed at 4000, the channel now ends at 4500.
  slot.end_time += host_get_ticks() - slot.pause_time;
  slot.pause_time = 0;
  slot.paused = 0;
}

void audio_stop(int32_t channel) { audio_release_slot(channel); }

void audio_set_gain(int32_t channel, float gain) {
  if (!valid(channel)) return;
  if (!(gain >= 0.0f)) gain = 0.0f;  // negative (and NaN) become silence
  AudioSlot& slot = audio_slots[channel];
  slot.gain = gain;
  if (slot.stream) be().set_gain(slot.stream, audio_master_gain * gain);
}

int32_t audio_is_playing(int32_t channel) {
  if (!valid(channel)) return 0;
  AudioSlot& slot = audio_slots[channel];
  if (!slot.stream) return 0;
  // Must come before the time check, because the clock can pass end_time during a pause and the
  // release below would discard the unplayed sound.
  if (slot.paused) return 1;
  if (host_get_ticks() < slot.end_time) return 1;
  // The query also cleans up: the first call after the estimated end destroys the stream, and the
  // channel becomes idle.
  audio_release_slot(channel);
  return 0;
}

uint32_t audio_queued_ms(int32_t channel) {
  if (!valid(channel)) return 0;
  AudioSlot& slot = audio_slots[channel];
  if (!slot.stream) return 0;
  // Asks the backend what remains instead of using end_time. For 16-bit stereo at 44100 Hz, 88200
  // queued bytes at 176400 bytes per second give 500 ms.
  const int64_t q = be().queued_bytes(slot.stream);
  const int64_t bps = audio_spec_bytes_per_second(slot.spec);
  if (q <= 0 || bps == 0) return 0;
  const int64_t ms = q * 1000 / bps;  // q is below 2^53, the product fits
  return ms > 4294967295LL ? 4294967295u : static_cast<uint32_t>(ms);
}
