// SPDX-License-Identifier: MIT
// The XMIDI sequencer: finds sequences in XMI images and plays their events tick by tick.
#include "host/music/xmidi_sequencer.h"

#include <cstring>
#include <new>

namespace {

// Plays XMIDI sequences from an image in memory and sends MIDI messages to the hub's sink.
// xmidi_sequence_init finds the form and its events, xmidi_start rewinds, and xmidi_service_tick
// then has to be called once per tick: it releases notes that have run out, runs events when the
// delay expires and steps the volume fade. Controller, program and bend values are logged as they
// pass, which lets xmidi_pause silence a sequence and xmidi_resume restore its channels. The
// generation counter and the status tell the event loop when a trigger callback has changed the
// sequence under it.
constexpr int32_t READ_CONTINUE = 0;  // the cursor is at the next delay byte
constexpr int32_t READ_ENDED = 1;     // reading stopped for this tick

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}
bool is_id(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// A variable-length quantity, never read past end; large values saturate.
uint32_t read_vlq(const uint8_t** cursor, const uint8_t* end) {
  uint32_t value = 0;
  const uint8_t* p = *cursor;
  while (p < end) {
    uint8_t b = *p++;
    // Seven bits per byte, high part first: 0x81 0x48 gives 1 * 128 + 72 = 200. The cap keeps the
    // result within int32_t, so a note length cannot turn negative.
    value = value > 0x00FFFFFF ? 0x7FFFFFFF : (value << 7) | (b & 0x7F);
    if (!(b & 0x80)) break;
  }
  *cursor = p;
  return value;
}

// Compares with the bytes left before adding, so an oversized length lands on end and not beyond
// it.
const uint8_t* skip(const uint8_t* p, const uint8_t* end, uint32_t n) {
  return n >= static_cast<uint64_t>(end - p) ? end : p + n;
}

// Offset of the first top-level chunk of type XMID; -1 when the chain breaks first.
int64_t first_xmid_chunk(const uint8_t* image, int64_t limit) {
  if (!image) return -1;
  int64_t pos = 0;
  while (pos + 12 <= limit) {
    if (!is_id(image + pos, "FORM") && !is_id(image + pos, "CAT ")) return -1;
    int64_t size = 8 + static_cast<int64_t>(be32(image + pos + 4));
    if (pos + size > limit) return -1;
    if (is_id(image + pos + 8, "XMID")) return pos;
    pos += size;
  }
  return -1;
}

// Sends straight to the sink without logging or counting notes. Callers use it where the
// controller log has to stay as it is.
void forward(XmidiSequence* s, uint8_t status, uint8_t d1, uint8_t d2) {
  s->hub->sink(s->hub->sink_data, status, d1, d2);
}

int32_t scaled_volume(const XmidiSequence* s, int32_t value) {
  // 16129 is 127 * 127, so full master and sequence volumes leave the value unchanged; master 127,
  // volume 64 and value 100 give 50.
  int32_t v = s->hub->master_volume * s->volume * value / 16129;
  return v > 127 ? 127 : v;
}

// -1 marks a controller as not yet set and a loop or note slot as free, because 0 is a real value,
// loop count or channel.
void xmidi_reset_state(XmidiSequence* s) {
  for (auto& row : s->controller_log)
    for (int32_t& v : row) v = -1;
  for (int i = 0; i < XMIDI_LOOPS; ++i) {
    s->loop_start[i] = 0;
    s->loop_count[i] = -1;
  }
  for (int i = 0; i < XMIDI_NOTES; ++i) {
    s->note_channel[i] = -1;
    s->note_key[i] = 0;
    s->note_ticks[i] = 0;
  }
  s->note_count = 0;
  s->delay = 0;
  s->tick_count = 0;
}

void clear_chunks(XmidiSequence* s) {
  s->form = nullptr;
  s->branches = nullptr;
  s->branch_count = 0;
  s->events = nullptr;
  s->events_length = 0;
  s->events_start = s->events_end = s->cursor = nullptr;
}

void xmidi_release_notes(XmidiSequence* s) {
  for (int i = 0; i < XMIDI_NOTES; ++i) {
    if (s->note_channel[i] < 0) continue;
    int32_t ch = s->note_channel[i];
    forward(s, static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(s->note_key[i]), 0);
    s->hub->sounding_notes[ch]--;
    s->note_channel[i] = -1;
  }
  s->note_count = 0;
}

void xmidi_apply_volume(XmidiSequence* s) {
  for (int ch = 0; ch < 16; ++ch) {
    // The log holds the unscaled value, so repeated volume changes start from what the song asked
    // for and do not compound. Channels without a logged controller 7 are skipped.
    int32_t logged = s->controller_log[11][ch];
    if (logged >= 0) forward(s, static_cast<uint8_t>(0xB0 | ch), 7, static_cast<uint8_t>(scaled_volume(s, logged)));
  }
}

void stop_done(XmidiSequence* s) {
  // Pausing releases the notes but leaves the status at STOPPED, which xmidi_resume would accept,
  // so DONE has to be set afterwards.
  xmidi_pause(s);
  s->status = XMIDI_DONE;
}

// Logs the values that xmidi_resume needs, then forwards the event or acts on it. Sequencer
// controllers such as 116, 117 and 119 are consumed here and do not reach the sink.
void xmidi_send_event(XmidiSequence* s, uint8_t status, uint8_t d1, uint8_t d2) {
  int ch = status & 0x0F;
  switch (status & 0xF0) {
    case 0xC0:
      s->controller_log[XMIDI_SLOT_PROGRAM][ch] = d1;
      forward(s, status, d1, d2);
      return;
    case 0xE0:
      s->controller_log[XMIDI_SLOT_BEND_LSB][ch] = d1;
      s->controller_log[XMIDI_SLOT_BEND_MSB][ch] = d2;
      forward(s, status, d1, d2);
      return;
    case 0x90:
      // Counted even on a muted channel, because the matching note-off lowers the count
      // regardless.
      s->hub->sounding_notes[ch]++;
      if (s->controller_log[5][ch] < 64) forward(s, status, d1, d2);  // controller 107 mutes the channel
      return;
    case 0x80:
      s->hub->sounding_notes[ch]--;
      forward(s, status, d1, d2);
      return;
    case 0xB0: break;
    default:
      forward(s, status, d1, d2);
      return;
  }
  int32_t slot = xmidi_controller_slot(status, d1);
  if (slot >= 0) s->controller_log[slot][ch] = d2;
  switch (d1) {
    case 6:
      // Controllers 100 and 101 at 0 select the pitch bend range as the parameter that controller
      // 6 sets, and 38 clears its fine part. The recursion stops there, since these three take the
      // default branch.
      xmidi_send_event(s, status, 100, 0);
      xmidi_send_event(s, status, 101, 0);
      xmidi_send_event(s, status, 38, 0);
      forward(s, status, d1, d2);
      break;
    case 7: forward(s, status, d1, static_cast<uint8_t>(scaled_volume(s, d2))); break;
    case 109: xmidi_branch_to_marker(s, d2); break;
    case 110:
    case 111:
    case 118: break;
    case 116:
      for (int i = 0; i < XMIDI_LOOPS; ++i) {
        if (s->loop_count[i] == -1) {
          s->loop_count[i] = d2;
          // The cursor still points at this event and moves on only after the call returns, so a
          // jump back lands on the 116 itself.
          s->loop_start[i] = static_cast<int32_t>(s->cursor - s->events_start);
          break;
        }
      }
      break;
    case 117: {
      if (d2 < 64) break;
      // Loops take the lowest free slot, so nested ones stack upward and the highest slot in use
      // is the innermost.
      int i = XMIDI_LOOPS - 1;
      while (i >= 0 && s->loop_count[i] == -1) --i;
      if (i < 0) break;
      // A count of 2 drops to 1 and jumps back, then drops to 0 and falls through, so the body
      // plays twice. A count of 0 is not lowered and loops without end.
      if (s->loop_count[i] != 0 && --s->loop_count[i] == 0) {
        s->loop_count[i] = -1;
        break;
      }
      s->cursor = s->events_start + s->loop_start[i];
      s->jumped = 1;
      break;
    }
    case 119:
      if (s->trigger_callback) s->trigger_callback(s->trigger_data, s, ch, d2);
      break;
    default: forward(s, status, d1, d2); break;
  }
}

int32_t xmidi_process_events(XmidiSequence* s) {
  // The status alone would miss a callback that restarts the sequence, as it would be PLAYING
  // again.
  const uint32_t generation = s->generation;
  const uint8_t* end = s->events_end;
  int32_t budget = XMIDI_MAX_EVENTS_PER_TICK;
  while (s->cursor < end) {
    if (--budget < 0) break;  // a loop or branch without a delay: treated as the end of the data
    const uint8_t* p = s->cursor;
    uint8_t b = *p;
    // The delay byte is left unread for xmidi_service_tick, which consumes it.
    if (b < 0x80) return READ_CONTINUE;
    if (b == 0xF0 || b == 0xF7) {
      ++p;
      uint32_t length = read_vlq(&p, end);
      s->cursor = skip(p, end, length);
      continue;
    }
    if (b == 0xFF) {
      if (p + 1 >= end) break;
      uint8_t type = p[1];
      p += 2;
      uint32_t length = read_vlq(&p, end);
      s->cursor = skip(p, end, length);
      if (type == 0x2F) break;
      continue;
    }
    int32_t length = midi_message_length(b);
    if (length == 0 || length > end - p) break;
    uint8_t d1 = p[1];
    uint8_t d2 = length == 3 ? p[2] : 0;
    if (d1 >= 0x80 || d2 >= 0x80) break;  // an invalid event ends the data
    s->jumped = 0;
    xmidi_send_event(s, b, d1, d2);
    // A trigger callback may have restarted, rebound, paused or ended this sequence.
    if (s->generation != generation || s->status != XMIDI_PLAYING) return READ_ENDED;
    if ((b & 0xF0) == 0x90) {
      int slot = 0;
      while (slot < XMIDI_NOTES && s->note_channel[slot] >= 0) ++slot;
      if (slot == XMIDI_NOTES) {
        // The table is full: this note has sounded, so it is released with the others.
        forward(s, static_cast<uint8_t>(0x80 | (b & 0x0F)), d1, 0);
        s->hub->sounding_notes[b & 0x0F]--;
        stop_done(s);
        return READ_ENDED;
      }
      s->note_count++;
      s->note_channel[slot] = b & 0x0F;
      s->note_key[slot] = d1;
      // An XMIDI note-on carries its duration after the velocity, in place of a later note-off
      // event.
      const uint8_t* q = p + 3;
      uint32_t ticks = read_vlq(&q, end);
      s->note_ticks[slot] = static_cast<int32_t>(ticks);
      s->cursor = q;
      continue;
    }
    if (!s->jumped) {
      s->cursor = p + length;
    } else if (s->cursor < end) {
      // A jump lands on the marker or FOR event itself, which is not played again.
      s->cursor = skip(s->cursor, end, static_cast<uint32_t>(midi_message_length(*s->cursor)));
    }
  }
  stop_done(s);
  return READ_ENDED;
}

}  // namespace

int32_t midi_message_length(uint8_t status) {
  if (status >= 0x80 && status <= 0xBF) return 3;
  if (status >= 0xC0 && status <= 0xDF) return 2;
  if (status >= 0xE0 && status <= 0xEF) return 3;
  return 0;
}

// Other methods use slots 5, 6, 7, 11 and 14 by number, so renumbering here means changing them
// too. -1 means the event is not logged.
int32_t xmidi_controller_slot(uint8_t status, uint8_t data1) {
  if ((status & 0xF0) == 0xC0) return XMIDI_SLOT_PROGRAM;
  if ((status & 0xF0) != 0xB0) return -1;
  switch (data1) {
    case 110: return 3;
    case 111: return 4;
    case 107: return 5;
    case 112: return 6;
    case 114: return 7;
    case 115: return 8;
    case 119: return 9;
    case 1: return 10;
    case 7: return 11;
    case 10: return 12;
    case 11: return 13;
    case 64: return 14;
    case 91: return 15;
    case 93: return 16;
    case 6: return 17;
    default: return -1;
  }
}

void midi_hub_init(MidiHub* hub, MidiSink sink, void* sink_data) {
  // Clearing also drops the sequence list, so existing sequences must be freed before a hub is
  // initialised again.
  std::memset(hub, 0, sizeof *hub);
  hub->sink = sink;
  hub->sink_data = sink_data;
  hub->master_volume = 127;
  hub->tick_period = XMIDI_TICK_PERIOD_US;
}

void midi_hub_reset_channels(MidiHub* hub) {
  // The order matters at the end: 100, 101 and 38 select the bend range before 6 sets it to 2
  // semitones.
  static constexpr uint8_t DEFAULTS[][2] = {{112, 0}, {1, 0},   {7, 127}, {10, 64}, {11, 127}, {64, 0},
                                            {91, 40}, {93, 0},  {100, 0}, {101, 0}, {38, 0},   {6, 2}};
  for (int32_t& n : hub->sounding_notes) n = 0;
  for (int ch = 0; ch < 16; ++ch) {
    uint8_t cc = static_cast<uint8_t>(0xB0 | ch);
    hub->sink(hub->sink_data, cc, 114, 0);
    hub->sink(hub->sink_data, static_cast<uint8_t>(0xC0 | ch), 0, 0);
    hub->sink(hub->sink_data, static_cast<uint8_t>(0xE0 | ch), 0, 64);
    for (const auto& d : DEFAULTS) hub->sink(hub->sink_data, cc, d[0], d[1]);
  }
}

XmidiSequence* xmidi_sequence_new(MidiHub* hub) {
  if (!hub) return nullptr;
  XmidiSequence* s = new (std::nothrow) XmidiSequence();
  if (!s) return nullptr;
  s->hub = hub;
  s->status = XMIDI_FREE;
  s->volume = s->volume_target = 127;
  xmidi_reset_state(s);
  // The hub's list now owns the sequence, and xmidi_sequence_free_all deletes it.
  s->next = hub->sequences;
  hub->sequences = s;
  return s;
}

void xmidi_sequence_free_all(MidiHub* hub) {
  while (XmidiSequence* s = hub->sequences) {
    if (s->status != XMIDI_FREE) stop_done(s);
    hub->sequences = s->next;
    delete s;
  }
}

int64_t xmidi_image_size(const uint8_t* image, int64_t limit) {
  int64_t pos = first_xmid_chunk(image, limit);
  return pos < 0 ? 0 : pos + 8 + be32(image + pos + 4);
}

const uint8_t* xmidi_find_form(const uint8_t* image, int64_t length, int32_t n) {
  int64_t pos = first_xmid_chunk(image, length);
  if (pos < 0 || n < 0) return nullptr;
  const uint8_t* chunk = image + pos;
  int64_t size = 8 + static_cast<int64_t>(be32(chunk + 4));
  // A bare FORM holds a single sequence, so only index 0 exists. In a CAT, subchunks of other
  // types are skipped without being counted.
  if (is_id(chunk, "FORM")) return n == 0 ? chunk : nullptr;
  if (size < 24) return nullptr;
  int64_t sub = 12;
  int32_t found = 0;
  while (sub + 12 <= size) {
    int64_t sub_size = 8 + static_cast<int64_t>(be32(chunk + sub + 4));
    if (sub + sub_size > size) break;
    if (sub_size >= 12 && is_id(chunk + sub + 8, "XMID")) {
      if (found == n) return chunk + sub;
      ++found;
    }
    sub += sub_size;
  }
  return nullptr;
}

// Keeps pointers into the image and copies nothing, so the image must outlive the sequence's use
// of it.
int32_t xmidi_sequence_init(XmidiSequence* s, const uint8_t* image, int64_t length, int32_t n) {
  if (!s) return 0;
  if (s->status != XMIDI_FREE) stop_done(s);
  // Set before the search, so a failed call leaves the sequence DONE and without events, which
  // xmidi_start refuses.
  s->status = XMIDI_DONE;
  s->generation++;
  clear_chunks(s);
  const uint8_t* form = xmidi_find_form(image, length, n);
  if (!form) return 0;
  int64_t form_size = 8 + static_cast<int64_t>(be32(form + 4));
  int64_t pos = 12;
  while (pos + 8 <= form_size) {
    int64_t chunk_length = be32(form + pos + 4);
    if (pos + 8 + chunk_length > form_size) break;
    const uint8_t* body = form + pos + 8;
    if (!s->branches && is_id(form + pos, "RBRN")) {
      s->branches = body;
      int32_t count = chunk_length >= 2 ? le16(body) : 0;
      int32_t room = chunk_length >= 2 ? static_cast<int32_t>((chunk_length - 2) / 6) : 0;
      // The stored count is capped by the entries that fit: a 14-byte chunk has room for (14 - 2)
      // / 6 = 2.
      s->branch_count = count < room ? count : room;
    } else if (!s->events && is_id(form + pos, "EVNT") && chunk_length <= 0x7FFFFFFF) {
      s->events = body;
      s->events_length = static_cast<int32_t>(chunk_length);
    }
    pos += 8 + chunk_length;
  }
  if (!s->events) {
    clear_chunks(s);
    return 0;
  }
  s->form = form;
  s->events_start = s->events;
  s->events_end = s->events + s->events_length;
  s->cursor = s->events_start;
  // A trigger callback therefore has to be set after each successful init.
  s->trigger_callback = nullptr;
  s->trigger_data = nullptr;
  xmidi_reset_state(s);
  s->volume = s->volume_target = 127;
  s->volume_fade_accumulator = 0;
  s->volume_fade_step = 0;
  return 1;
}

void xmidi_start(XmidiSequence* s) {
  if (!s || s->status == XMIDI_FREE || !s->events) return;
  // Sounding notes and held pedals must be released before the reset wipes the records of them.
  if (s->status == XMIDI_PLAYING) xmidi_pause(s);
  xmidi_reset_state(s);
  s->cursor = s->events_start;
  s->status = XMIDI_PLAYING;
  s->generation++;
}

void xmidi_pause(XmidiSequence* s) {
  if (!s || s->status != XMIDI_PLAYING) return;
  s->status = XMIDI_STOPPED;
  xmidi_release_notes(s);
  for (int ch = 0; ch < 16; ++ch) {
    // Sent with forward so that the log still shows the pedal as held when xmidi_resume reads it.
    if (s->controller_log[14][ch] >= 64) forward(s, static_cast<uint8_t>(0xB0 | ch), 64, 0);
    if (s->controller_log[6][ch] >= 64) forward(s, static_cast<uint8_t>(0xB0 | ch), 112, 0);
  }
}

// Replays the log in a fixed order, bank before program. Controller 119 is logged but left out of
// the list, so the trigger callback does not fire again. Notes released by the pause are not
// restarted.
void xmidi_resume(XmidiSequence* s) {
  if (!s || s->status != XMIDI_STOPPED) return;
  static constexpr uint8_t CONTROLLERS[] = {107, 111, 112, 1, 7, 10, 11, 64, 91, 93, 6};
  for (int ch = 0; ch < 16; ++ch) {
    uint8_t cc = static_cast<uint8_t>(0xB0 | ch);
    int32_t bank = s->controller_log[7][ch];
    if (bank >= 0) forward(s, cc, 114, static_cast<uint8_t>(bank));
    int32_t program = s->controller_log[XMIDI_SLOT_PROGRAM][ch];
    if (program >= 0) xmidi_send_event(s, static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(program), 0);
    int32_t lsb = s->controller_log[XMIDI_SLOT_BEND_LSB][ch];
    int32_t msb = s->controller_log[XMIDI_SLOT_BEND_MSB][ch];
    if (lsb >= 0 && msb >= 0)
      xmidi_send_event(s, static_cast<uint8_t>(0xE0 | ch), static_cast<uint8_t>(lsb), static_cast<uint8_t>(msb));
    for (uint8_t number : CONTROLLERS) {
      int32_t value = s->controller_log[xmidi_controller_slot(cc, number)][ch];
      if (value >= 0) xmidi_send_event(s, cc, number, static_cast<uint8_t>(value));
    }
  }
  s->status = XMIDI_PLAYING;
}

void xmidi_end(XmidiSequence* s) {
  if (!s || s->status == XMIDI_FREE) return;
  stop_done(s);
  s->generation++;
}

int32_t xmidi_status(const XmidiSequence* s) { return s ? s->status : 0; }

void xmidi_set_volume(XmidiSequence* s, int32_t volume, int32_t fade_ms) {
  if (!s) return;
  int32_t target = volume < 0 ? 0 : (volume > 127 ? 127 : volume);
  if (target == s->volume) return;
  s->volume_target = target;
  if (fade_ms > 0) {
    int32_t distance = target > s->volume ? target - s->volume : s->volume - target;
    s->volume_fade_accumulator = 0;
    // Microseconds per volume step: 1000 ms from 127 to 27 gives 1000000 / 100 = 10000. The early
    // return above keeps the distance from being 0.
    s->volume_fade_step = static_cast<int32_t>(static_cast<int64_t>(fade_ms) * 1000 / distance);
    if (s->volume_fade_step <= 0) s->volume = target;
  } else {
    s->volume = target;
  }
  xmidi_apply_volume(s);
}

void xmidi_set_trigger_callback(XmidiSequence* s, XmidiTriggerCallback callback, void* data) {
  if (!s) return;
  s->trigger_callback = callback;
  s->trigger_data = data;
}

int32_t xmidi_branch_to_marker(XmidiSequence* s, int32_t marker) {
  if (!s || !s->branches || !s->events) return 0;
  for (int32_t i = 0; i < s->branch_count; ++i) {
    const uint8_t* entry = s->branches + 2 + 6 * i;
    if (le16(entry) != marker) continue;
    uint32_t offset = le32(entry + 2);
    if (offset >= static_cast<uint32_t>(s->events_length)) return 0;
    s->cursor = s->events_start + offset;
    s->delay = 0;
    // A loop left open from the old position could otherwise catch a 117 after the marker and jump
    // back to it.
    for (int32_t& count : s->loop_count) count = -1;
    s->jumped = 1;
    return 1;
  }
  return 0;
}

void xmidi_service_tick(XmidiSequence* s) {
  if (s->status != XMIDI_PLAYING) return;
  s->tick_count++;
  // Expired notes go before new events run, so a key struck again on this tick is not cut off by
  // its earlier note-off.
  if (s->note_count > 0) {
    for (int i = 0; i < XMIDI_NOTES; ++i) {
      if (s->note_channel[i] < 0) continue;
      if (--s->note_ticks[i] <= 0) {
        int32_t ch = s->note_channel[i];
        s->note_channel[i] = -1;
        xmidi_send_event(s, static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(s->note_key[i]), 0);
        if (--s->note_count == 0) break;
      }
    }
  }
  // Delays of 0 and 1 both expire on the next tick. Waits written as several delay bytes add up,
  // because xmidi_process_events stops again at the next one.
  if (--s->delay < 1) {
    if (xmidi_process_events(s) == READ_ENDED) return;
    s->delay = *s->cursor++;
  }
  if (s->volume != s->volume_target) {
    s->volume_fade_accumulator += s->hub->tick_period;
    // One tick may cover several steps, and the time left over stays in the accumulator so the
    // fade keeps its length.
    while (s->volume != s->volume_target && s->volume_fade_accumulator >= s->volume_fade_step) {
      s->volume_fade_accumulator -= s->volume_fade_step;
      s->volume += s->volume < s->volume_target ? 1 : -1;
    }
    // The tick that finishes a fade sends its final level too, or it could stop a few steps short.
    if (s->tick_count % 8 == 0 || s->volume == s->volume_target) xmidi_apply_volume(s);
  }
}
