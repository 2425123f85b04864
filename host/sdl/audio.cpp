// SPDX-License-Identifier: MIT
// SDL3-style audio streams on SDL2: SDL2's converting streams, mixed in the device callback.
#include "host/sdl/audio.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "host/audio/mixer.h"

// Plays several sounds through one SDL2 device by converting each stream to stereo float at 44100
// Hz and adding them up in the device callback. Data put into a stream goes through its SDL
// converter; the callback, on SDL's audio thread, pulls converted samples from the bound streams
// and lowers their queued counts. One mutex guards the streams and the bound list on both sides. A
// stream is heard once the device is open and resumed and the stream is bound to it.
struct AudioStream {
  SDL_AudioStream* convert = nullptr;
  int64_t source_bytes_per_second = 0;
  // A double because one callback can use up a fraction of a source byte.
  double queued = 0;   // source bytes put and not yet mixed
  float gain = 1.0f;
  bool bound = false;
};

namespace {

constexpr int OUT_RATE = 44100;
constexpr int OUT_CHANNELS = 2;
constexpr int64_t OUT_BYTES_PER_SECOND = int64_t{OUT_RATE} * OUT_CHANNELS * int64_t{sizeof(float)};

// Guards every stream and the bound list; the callback holds it only while it mixes.
std::mutex stream_lock;
// Holds borrowed pointers: a stream must leave this list before it is deleted.
std::vector<AudioStream*> bound_streams;
std::vector<float> scratch;
SDL_AudioDeviceID open_device = 0;

void SDLCALL mix_callback(void*, Uint8* out_bytes, int length) {
  float* out = reinterpret_cast<float*>(out_bytes);
  const int samples = length / static_cast<int>(sizeof(float));
  // SDL2 does not clear the buffer, so this gives silence where no stream supplies samples.
  std::fill(out, out + samples, 0.0f);
  std::lock_guard<std::mutex> guard(stream_lock);
  if (static_cast<int>(scratch.size()) < samples) scratch.resize(samples);
  for (AudioStream* s : bound_streams) {
    const int got = SDL_AudioStreamGet(s->convert, scratch.data(), samples * static_cast<int>(sizeof(float)));
    if (got > 0) {
      audio_mix_into(out, scratch.data(), got / static_cast<int>(sizeof(float)), s->gain);
      // Converts output bytes back to source bytes by the ratio of the two byte rates. For a
      // source of 11025 bytes per second, 8192 output bytes take off 8192 * 11025 / 352800 = 256.
      s->queued -= static_cast<double>(got) * s->source_bytes_per_second / OUT_BYTES_PER_SECOND;
    }
    // Drained: what the converter still holds is less than one of its blocks and waits for more.
    if (s->queued < 0 || (got < length && SDL_AudioStreamAvailable(s->convert) == 0)) s->queued = 0;
  }
}

// Returns 0 for a format it does not know, which sdl_create_audio_stream refuses.
SDL_AudioFormat sdl_format(uint32_t format) {
  return format == AUDIO_FORMAT_U8 ? AUDIO_U8 : format == AUDIO_FORMAT_S16LE ? AUDIO_S16LSB : 0;
}

}  // namespace

int32_t sdl_init_audio() { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }
void sdl_quit_audio() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

uint32_t sdl_open_audio_device() {
  SDL_AudioSpec want{};
  want.freq = OUT_RATE;
  want.format = AUDIO_F32SYS;
  want.channels = OUT_CHANNELS;
  want.samples = 1024;
  want.callback = mix_callback;
  SDL_AudioSpec have{};
  // The final 0 allows no changes to the wanted format, so mix_callback can count on stereo float
  // whatever the hardware uses. The device starts paused and is silent until
  // sdl_resume_audio_device.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id) open_device = id;
  return id;
}

void sdl_close_audio_device(uint32_t device) {
  if (!device) return;
  // Must come before the lock is taken: closing waits for a running callback, which may itself be
  // waiting for stream_lock, so holding it here could deadlock.
  SDL_CloseAudioDevice(device);
  std::lock_guard<std::mutex> guard(stream_lock);
  // The streams stay allocated and keep their data; they must be bound again to be heard on a new
  // device.
  for (AudioStream* s : bound_streams) s->bound = false;
  bound_streams.clear();
  if (device == open_device) open_device = 0;
}

int32_t sdl_resume_audio_device(uint32_t device) {
  if (!device) return 0;
  SDL_PauseAudioDevice(device, 0);
  return 1;
}

AudioStream* sdl_create_audio_stream(const AudioSpec* source) {
  if (!source) return nullptr;
  const SDL_AudioFormat format = sdl_format(source->format);
  const int64_t bps = audio_spec_bytes_per_second(*source);
  if (!format || bps <= 0) {
    SDL_SetError("unsupported audio format 0x%04x", static_cast<unsigned>(source->format));
    return nullptr;
  }
  SDL_AudioStream* convert = SDL_NewAudioStream(format, static_cast<Uint8>(source->channels), source->rate,
                                                AUDIO_F32SYS, OUT_CHANNELS, OUT_RATE);
  if (!convert) return nullptr;
  auto* stream = new (std::nothrow) AudioStream;
  if (!stream) {
    SDL_FreeAudioStream(convert);
    return nullptr;
  }
  stream->convert = convert;
  stream->source_bytes_per_second = bps;
  return stream;
}

void sdl_destroy_audio_stream(AudioStream* stream) {
  if (!stream) return;
  // Once this returns, the callback can no longer reach the stream, so the converter can be freed
  // without the lock.
  sdl_unbind_audio_stream(stream);
  SDL_FreeAudioStream(stream->convert);
  delete stream;
}

int32_t sdl_bind_audio_stream(uint32_t device, AudioStream* stream) {
  if (!stream || !device || device != open_device) return 0;
  std::lock_guard<std::mutex> guard(stream_lock);
  // The flag keeps a stream from being listed twice, which would drain it twice in one callback.
  // Binding again still returns 1.
  if (!stream->bound) bound_streams.push_back(stream);
  stream->bound = true;
  return 1;
}

void sdl_unbind_audio_stream(AudioStream* stream) {
  if (!stream) return;
  std::lock_guard<std::mutex> guard(stream_lock);
  if (!stream->bound) return;
  bound_streams.erase(std::remove(bound_streams.begin(), bound_streams.end(), stream), bound_streams.end());
  stream->bound = false;
}

int32_t sdl_put_audio_stream_data(AudioStream* stream, const void* data, int32_t bytes) {
  if (!stream || !data || bytes <= 0) return 0;
  std::lock_guard<std::mutex> guard(stream_lock);
  if (SDL_AudioStreamPut(stream->convert, data, bytes) != 0) return 0;
  // Counted only after the converter took the data, so a failed put leaves the count as it was.
  stream->queued += bytes;
  return 1;
}

int32_t sdl_flush_audio_stream(AudioStream* stream) {
  if (!stream) return 0;
  std::lock_guard<std::mutex> guard(stream_lock);
  // Makes the converter release the tail it holds back while waiting for more input. The queued
  // count is left to the callback.
  return SDL_AudioStreamFlush(stream->convert) == 0;
}

int64_t sdl_get_audio_stream_queued(AudioStream* stream) {
  if (!stream) return 0;
  std::lock_guard<std::mutex> guard(stream_lock);
  return static_cast<int64_t>(stream->queued);
}

int32_t sdl_set_audio_stream_gain(AudioStream* stream, float gain) {
  if (!stream) return 0;
  std::lock_guard<std::mutex> guard(stream_lock);
  // Negative gains become 0; there is no upper limit here.
  stream->gain = std::max(0.0f, gain);
  return 1;
}

const AudioBackend* sdl_audio_backend() {
  // The entries are matched by position, so their order must follow the fields of AudioBackend.
  static const AudioBackend backend = {
      sdl_init_audio,           sdl_quit_audio,           sdl_open_audio_device,      sdl_close_audio_device,
      sdl_resume_audio_device,  sdl_create_audio_stream,  sdl_destroy_audio_stream,   sdl_bind_audio_stream,
      sdl_unbind_audio_stream,  sdl_put_audio_stream_data, sdl_flush_audio_stream,    sdl_get_audio_stream_queued,
      sdl_set_audio_stream_gain,
  };
  return &backend;
}
