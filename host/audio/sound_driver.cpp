// SPDX-License-Identifier: MIT
// The sound driver: sample and sequence handles on the audio channels and the FM music player.
#include "host/audio/sound_driver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "host/audio/audio_channels.h"
#include "host/audio/sound_flags.h"
#include "host/clock.h"
#include "host/engine.h"
#include "host/music/music_player.h"
#include "host/music/recorded_music.h"
#include "host/music/xmidi_sequencer.h"

// Handles are small numbers starting at 1, and handle n owns slot n - 1 of a static table. A
// sample slot drives the audio channel with its own index, while the sequence slots share one FM
// player whose output goes to a single music channel. Open an output before allocating its
// handles: digital_output_open restarts the sample count, and a sequence handle allocated without
// a player has no sequence, so most calls on it do nothing. Sequences are heard only through
// music_pump, which renders blocks and queues them, so audio_service has to run often enough to
// keep that queue filled.
SampleSlot sample_slots[SAMPLE_HANDLES];
int32_t sample_handle_count = 0;
SequenceSlot sequence_slots[SEQUENCE_HANDLES];
int32_t sequence_handle_count = 0;
MusicPlayer* music_player = nullptr;
int16_t music_mix_buffer[MUSIC_BLOCK_FRAMES * 2];
int32_t music_ringout = 0;
char voice_clip_name[16];
int32_t voice_clip_playing = 0;
int32_t voice_clip_paused = 0;

namespace {

// The RIFF length leaves out the tag and the length field itself, 8 bytes in all, so a 20000-byte
// cache entry allows 19992.
constexpr int64_t RIFF_MAX_LENGTH = SAMPLE_MAX_BYTES - 8;

// A whole game file from read_whole_asset, freed when it goes.
struct FreeAsset {
  void operator()(uint8_t* p) const { std::free(p); }
};
using AssetBuffer = std::unique_ptr<uint8_t, FreeAsset>;

// Null for 0 and anything else outside 1..6. It checks the range only, not whether the handle was
// allocated.
SampleSlot* sample_slot(int32_t h) { return h >= 1 && h <= SAMPLE_HANDLES ? &sample_slots[h - 1] : nullptr; }

// Null for a handle out of range and for a slot without a sequence, so callers need one test for
// both.
XmidiSequence* sequence_of(int32_t s) {
  return s >= 1 && s <= SEQUENCE_HANDLES ? sequence_slots[s - 1].sequence : nullptr;
}

// The top byte is widened to unsigned first, because shifting 0x80 or more by 24 would overflow an
// int. Bytes 10 27 00 00 give 10000.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// The data pointer is the slot bound in sequence_init. The callback is looked up at each trigger,
// so replacing it takes effect without binding the sequence again.
void sequence_trigger_trampoline(void* data, XmidiSequence*, int32_t channel, int32_t value) {
  const SequenceSlot* slot = static_cast<const SequenceSlot*>(data);
  if (slot->callback) slot->callback(slot->handle, channel, value);
}

bool any_sequence_playing() {
  for (const SequenceSlot& slot : sequence_slots)
    if (slot.sequence && xmidi_status(slot.sequence) == XMIDI_PLAYING) return true;
  return false;
}

}  // namespace

// ---- Sample handles ----

int32_t sample_handle_alloc() {
  if (sample_handle_count >= SAMPLE_HANDLES) return 0;
  return ++sample_handle_count;
}

// Resets to no image and one loop. The channel is not touched, so a sound running there goes on
// until sample_end.
void sample_init(int32_t h) {
  SampleSlot* slot = sample_slot(h);
  if (!slot) return;
  *slot = SampleSlot{nullptr, 0, 1, HANDLE_DONE};
}

// Only the outer header is checked here. A refused image leaves the slot as it was.
int32_t sample_set_wav(int32_t h, const uint8_t* image, int64_t bytes_read) {
  SampleSlot* slot = sample_slot(h);
  if (!slot || !image || bytes_read < 12) return 0;
  if (std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) return 0;
  const int64_t length = le32(image + 4);
  // The length counts from byte 8 on, so it must at least cover the four letters WAVE.
  if (length < 4 || length > RIFF_MAX_LENGTH) return 0;
  // The slot keeps the pointer, not a copy. With a header length of 10000 and 6000 bytes read, the
  // size below becomes 6000 instead of 10008.
  slot->image = image;
  // A file shorter than its header claims plays only what was read, never stale cache bytes.
  slot->size = static_cast<uint64_t>(length + 8 < bytes_read ? length + 8 : bytes_read);
  return 1;
}

// Read by the next sample_start; a sample already playing keeps the count it started with.
void sample_set_loops(int32_t h, int32_t loops) {
  if (SampleSlot* slot = sample_slot(h)) slot->loops = loops;
}

const uint8_t* sample_start(int32_t h) {
  SampleSlot* slot = sample_slot(h);
  if (!slot || !slot->image) return nullptr;
  if (audio_play_wav(h - 1, slot->image, static_cast<int64_t>(slot->size), slot->loops)) {
    slot->status = HANDLE_PLAYING;
    return slot->image;
  }
  // A refused start reads as done, so a caller polling sample_status does not wait for it.
  slot->status = HANDLE_DONE;
  return nullptr;
}

uint32_t sample_status(int32_t h) {
  SampleSlot* slot = sample_slot(h);
  if (!slot) return HANDLE_DONE;
  // The end of a sample is noticed only when someone asks: the slot says playing until this poll
  // finds the channel idle.
  if (slot->status == HANDLE_PLAYING && !audio_is_playing(h - 1)) slot->status = HANDLE_DONE;
  return slot->status;
}

void sample_end(int32_t h) {
  SampleSlot* slot = sample_slot(h);
  if (!slot) return;
  audio_stop(h - 1);
  slot->status = HANDLE_DONE;
}

// Values outside 0..127 are clamped, then scaled to a gain: 64 gives about 0.504. The FM music
// channel lies above this range and keeps its own level.
void set_digital_master_volume(int32_t volume) {
  if (volume < 0) volume = 0;
  if (volume > 127) volume = 127;
  for (int32_t channel = 0; channel <= AUDIO_CHANNEL_VIDEO; ++channel)
    audio_set_gain(channel, static_cast<float>(volume) / 127.0f);
}

// On failure sound is switched off and ready is left untouched.
int32_t digital_output_open(int32_t* ready) {
  if (!audio_open(AUDIO_CHANNEL_COUNT)) {
    sound_enabled = 0;
    return 1;
  }
  // Numbering restarts at 1, so handles from an earlier opening name the same slots as the new
  // ones.
  sample_handle_count = 0;
  if (ready) *ready = 1;
  return 0;
}

// ---- Sequence handles ----

int32_t sequence_handle_alloc() {
  if (sequence_handle_count >= SEQUENCE_HANDLES) return 0;
  SequenceSlot& slot = sequence_slots[sequence_handle_count];
  slot = SequenceSlot{nullptr, nullptr, 0};
  // Without a player the handle is still given out, with a null sequence, so the caller can go on
  // using it while no FM music plays.
  if (music_player) {
    slot.sequence = xmidi_sequence_new(music_player_hub(music_player));
    // The count has not been raised yet, so a failed creation does not use up a handle.
    if (!slot.sequence) return 0;
  }
  slot.handle = ++sequence_handle_count;
  return slot.handle;
}

int32_t sequence_init(int32_t s, const uint8_t* image, int32_t n) {
  XmidiSequence* sequence = sequence_of(s);
  if (!sequence || !image) return 0;
  const int64_t size = xmidi_image_size(image, 65536);
  if (size == 0 || !xmidi_sequence_init(sequence, image, size, n)) return 0;
  // The slot lives in a static table, so its address stays valid for as long as the sequence may
  // call back.
  xmidi_set_trigger_callback(sequence, sequence_trigger_trampoline, &sequence_slots[s - 1]);
  return 1;
}

// Works on the slot alone, so it may be called before sequence_init and without a player. The old
// callback is returned so that the caller can restore it.
SequenceTriggerCallback sequence_set_trigger_callback(int32_t s, SequenceTriggerCallback callback) {
  if (s < 1 || s > SEQUENCE_HANDLES) return nullptr;
  SequenceTriggerCallback previous = sequence_slots[s - 1].callback;
  sequence_slots[s - 1].callback = callback;
  return previous;
}

void sequence_start(int32_t s) {
  if (XmidiSequence* sequence = sequence_of(s)) {
    xmidi_start(sequence);
    // Queues the first blocks now instead of at the next audio_service.
    music_pump();
  }
}

void sequence_resume(int32_t s) {
  if (XmidiSequence* sequence = sequence_of(s)) {
    xmidi_resume(sequence);
    music_pump();
  }
}

// Pauses only, so sequence_resume can pick it up again.
void sequence_stop(int32_t s) {
  if (XmidiSequence* sequence = sequence_of(s)) xmidi_pause(sequence);
}

void sequence_end(int32_t s) {
  if (XmidiSequence* sequence = sequence_of(s)) xmidi_end(sequence);
}

// The sequencer's value is passed through unconverted; without a sequence the handle reads done.
uint32_t sequence_status(int32_t s) {
  XmidiSequence* sequence = sequence_of(s);
  return sequence ? static_cast<uint32_t>(xmidi_status(sequence)) : HANDLE_DONE;
}

void sequence_branch(int32_t s, int32_t marker) {
  XmidiSequence* sequence = sequence_of(s);
  if (sequence && marker >= 0) xmidi_branch_to_marker(sequence, marker);
}

void sequence_set_volume(int32_t s, int32_t volume, int32_t fade_ms) {
  // Stream 0 follows sequence 1 and stream 1 sequence 2, whichever kind of music plays.
  recmusic_set_volume(s - 1, volume, fade_ms);
  if (XmidiSequence* sequence = sequence_of(s)) xmidi_set_volume(sequence, volume, fade_ms);
}

// Succeeds with either an FM bank or recorded music files. Only when both are lacking is music
// switched off.
int32_t music_output_open(int32_t* ready) {
  if (!audio_open(AUDIO_CHANNEL_COUNT)) {
    music_enabled = 0;
    return 1;
  }
  // A player from an earlier opening is reused, which keeps the sequences made from it usable.
  if (music_player) {
    if (ready) *ready = 1;
    return 0;
  }
  music_player = music_player_create(44100);
  size_t bank_size = 0;
  AssetBuffer bank(read_whole_asset("pellax.opl", &bank_size));
  if (!bank) bank.reset(read_whole_asset("pellax.ad", &bank_size));
  // Kept apart from the load result, because a missing bank and an unusable one are reported
  // differently below.
  const bool found = bank != nullptr;
  if (music_player && found && music_player_load_bank(music_player, bank.get(), static_cast<int64_t>(bank_size)) > 0) {
    recmusic_note_bank_unusable(0);
    if (ready) *ready = 1;
    return 0;
  }
  music_player_destroy(music_player);
  // With the player null, music_pump returns at once and newly allocated handles get no sequence.
  music_player = nullptr;
  // A bank that is there but unusable must not keep the music control on the FM path.
  recmusic_note_bank_unusable(found ? 1 : 0);
  if (recmusic_files_present()) {
    if (ready) *ready = 1;
    return 0;
  }
  std::fputs("could not load the Miles OPL bank (PELLAX.OPL or PELLAX.AD)\n", stderr);
  music_enabled = 0;
  return 1;
}

// Tops the queue up to 100 ms. A block is 2048 / 44100 s, about 46 ms, so an empty queue takes
// three blocks.
void music_pump() {
  // A trigger callback inside the render may start a sequence, which pumps again: not nested.
  static bool pumping = false;
  if (!music_player || pumping) return;
  pumping = true;
  // Clears the flag on every way out, including the early returns in the loop; a flag left set
  // would silence the music for good.
  struct Done {
    ~Done() { pumping = false; }
  } done;
  if (any_sequence_playing()) {
    // Reloaded while anything plays, so about 0.74 s (16 blocks) is still rendered after the last
    // sequence stops and notes can die away.
    music_ringout = MUSIC_RINGOUT_BLOCKS;
  } else if (music_ringout == 0) {
    return;
  }
  while (audio_queued_ms(AUDIO_CHANNEL_FM_MUSIC) < MUSIC_AHEAD_MS) {
    music_player_render(music_player, music_mix_buffer, MUSIC_BLOCK_FRAMES);
    // Leaving here matters: if queuing fails the queued time does not grow, and the loop would not
    // end.
    if (!audio_queue_pcm(AUDIO_CHANNEL_FM_MUSIC, music_mix_buffer, sizeof music_mix_buffer, 44100, 2, 16, 0)) return;
    // Asked again after each block, since rendering may have finished the last sequence or a
    // trigger may have started one.
    if (!any_sequence_playing() && --music_ringout <= 0) {
      music_ringout = 0;
      return;
    }
  }
}

// ---- Direct services ----

void voice_clip_play(const char* file) {
  // A clip that is still playing wins; a new request is dropped, not queued.
  if (!sound_enabled || !speech_enabled || !digital_ready || voice_clip_playing || !file || !*file) return;
  size_t size = 0;
  const AssetBuffer clip(read_whole_asset(file, &size));
  if (!clip) return;
  // The stream keeps its own copy, so the clip's buffer goes either way.
  if (!audio_play_u8(AUDIO_CHANNEL_SPEECH, clip.get(), static_cast<int64_t>(size), 22050, 1, 1)) return;
  // Names longer than 15 characters are cut.
  std::snprintf(voice_clip_name, sizeof voice_clip_name, "%s", file);
  voice_clip_playing = 1;
  voice_clip_paused = 0;
}

void voice_clip_stop() {
  if (!voice_clip_playing) return;
  audio_stop(AUDIO_CHANNEL_SPEECH);
  voice_clip_playing = 0;
  voice_clip_paused = 0;
}

void play_tone(int32_t hz, int32_t ms) {
  if (!sound_enabled || !digital_ready || ms <= 0 || hz < 0) return;
  // 50 ms gives 1102 samples, the half sample being dropped; even 1 ms gives 22, so the buffer is
  // not empty.
  const int64_t n = int64_t{ms} * 22050 / 1000;
  std::vector<uint8_t> wave(static_cast<size_t>(n));
  // The level flips every 22050 / (2 x hz) samples, about 12.5 at 880 Hz. 176 and 80 lie 48 above
  // and below 128, the midpoint of unsigned 8-bit sound.
  for (int64_t i = 0; i < n; ++i) wave[i] = (i * 2 * hz / 22050) % 2 ? 176 : 80;
  audio_play_u8(AUDIO_CHANNEL_TONES, wave.data(), n, 22050, 1, 1);
  host_delay(static_cast<uint32_t>(ms));  // the engine thread waits out the tone
}

void audio_service() {
  music_pump();
  recmusic_pump();
  // Without this a clip that ended by itself would still count as playing, and voice_clip_play
  // would refuse every later one.
  if (voice_clip_playing && !voice_clip_paused && !audio_is_playing(AUDIO_CHANNEL_SPEECH)) voice_clip_playing = 0;
}

void sound_driver_startup() { sequence_handle_count = 0; }

void sound_driver_shutdown() {
  recmusic_stop_all();
  music_player_destroy(music_player);
  music_player = nullptr;
  // The sequences were made from the destroyed player's hub, so their pointers are dropped before
  // anything can use them again.
  for (SequenceSlot& slot : sequence_slots) slot = SequenceSlot{nullptr, nullptr, 0};
  sequence_handle_count = 0;
  music_ringout = 0;
  audio_close();
}
