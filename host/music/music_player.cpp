// SPDX-License-Identifier: MIT
// The music player: renders the OPL driver in blocks, servicing every sequence once per tick.
#include "host/music/music_player.h"

#include <new>

// Sequences held by the hub emit MIDI events, which this sink forwards to the OPL driver, and the
// driver turns them into samples. Rendering drives it all: it alternates sequence ticks with
// blocks of audio, so musical time advances only as frames are produced.
void music_player_event_sink(void* driver, uint8_t status, uint8_t data1, uint8_t data2) {
  opldrv_midi_event(static_cast<OplDriver*>(driver), status, data1, data2);
}

MusicPlayer* music_player_create(int32_t rate) {
  // Below 120 a tick would hold no whole frame.
  if (rate < 120) return nullptr;
  MusicPlayer* player = new (std::nothrow) MusicPlayer();
  if (!player) return nullptr;
  player->driver = opldrv_create(rate);
  player->hub = new (std::nothrow) MidiHub();
  if (!player->driver || !player->hub) {
    music_player_destroy(player);
    return nullptr;
  }
  midi_hub_init(player->hub, music_player_event_sink, player->driver);
  player->rate = rate;
  player->frames_per_tick = rate / 120;
  player->remainder = rate % 120;
  // Zero makes the first render service a tick before producing any audio.
  player->frames_left = 0;
  player->accumulator = 0;
  midi_hub_reset_channels(player->hub);
  return player;
}

void music_player_destroy(MusicPlayer* player) {
  if (!player) return;
  if (player->hub) {
    // The sequences are reached through the hub, so they go first.
    xmidi_sequence_free_all(player->hub);
    delete player->hub;
  }
  opldrv_destroy(player->driver);
  delete player;
}

MidiHub* music_player_hub(MusicPlayer* player) { return player ? player->hub : nullptr; }

int32_t music_player_load_bank(MusicPlayer* player, const uint8_t* image, int64_t length) {
  return player ? opldrv_load_bank(player->driver, image, length) : 0;
}

void music_player_render(MusicPlayer* player, int16_t* frames, int32_t count) {
  while (count > 0) {
    if (player->frames_left == 0) {
      MidiHub* hub = player->hub;
      // If the hub is already busy, this tick's servicing is skipped, yet its frames are still
      // rendered.
      if (!hub->busy) {
        hub->busy = 1;
        for (XmidiSequence* s = hub->sequences; s; s = s->next) xmidi_service_tick(s);
        hub->busy = 0;
      }
      player->frames_left = player->frames_per_tick;
      player->accumulator += player->remainder;
      // Spreads the remainder: at 44100 Hz a tick is 367 frames, remainder 60, so every second
      // tick gets 368.
      if (player->accumulator >= 120) {
        player->accumulator -= 120;
        player->frames_left++;
      }
    }
    // Stops at the tick's end or the buffer's; frames_left carries a partial tick into the next
    // call.
    int32_t n = count < player->frames_left ? count : player->frames_left;
    opldrv_render(player->driver, frames, n);
    frames += 2 * n;
    count -= n;
    player->frames_left -= n;
  }
}
