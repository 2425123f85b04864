// SPDX-License-Identifier: MIT
// The OPL MIDI driver: bank loading, voice allocation and stealing, levels, F-numbers, register writes.
#include "host/music/opl_driver.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// Turns MIDI events into register writes for the emulated chip. An event updates a channel's
// controller state or starts or ends voices; changes gather as dirty bits on a voice, and
// opldrv_refresh_voice turns them into writes while the voice holds a chip channel. The owner
// array records which MIDI channel holds each chip channel, and a voice without one stays active
// and waits. Register writes pass through opldrv_write_reg, which keeps the shadow copy that pair
// switching reads back. The driver must be reset before use, which opldrv_create does, and notes
// need a loaded bank plus, outside percussion, a program change.
constexpr uint8_t PAIR_FIRST[6] = {0, 1, 2, 9, 10, 11};

// F-numbers of equal-tempered pitches from C (261.626 Hz, F-number 689.75 at the chip's clock) in
// sixteenths of a semitone, for the block below the note's own. From entry 110 on the value would not
// fit 10 bits, so the entry holds half of it, marked with 0xFC00, for the note's own block.
struct FnumTable {
  uint16_t entry[192];
  FnumTable() {
    const double c = 440.0 * std::exp2(-9.0 / 12.0) * 131072.0 / OPL3_NATIVE_RATE;
    for (int i = 0; i < 192; ++i) {
      double v = c * std::exp2(i / 192.0);
      // The halved value is at most 690, so it fits the low 10 bits below the mark and
      // opldrv_frequency can test bit 15 and mask with 0x3FF. Entry 0 is 690 unmarked; entry 144
      // (A) is 1160 halved to 580, marked.
      entry[i] = v < 1023.5 ? static_cast<uint16_t>(std::lround(v)) : static_cast<uint16_t>(0xFC00 + std::lround(v / 2));
    }
  }
};
const FnumTable FNUM;

// A pair's second channel is its first plus 3, so channels 0 and 3 both give pair 0, and 11 and 14
// both give pair 5. The result is also the pair's bit number in register 0x104. Channels 6..8 and
// 15..17 belong to no pair.
int pair_of_channel(int c) {  // the pair a chip channel belongs to, -1 for none
  for (int i = 0; i < 6; ++i)
    if (c == PAIR_FIRST[i] || c == PAIR_FIRST[i] + 3) return i;
  return -1;
}

bool is_pair_first(int c) { return c == 0 || c == 1 || c == 2 || c == 9 || c == 10 || c == 11; }

// Register offset of chip operator n (0..35) within its bank, and the bank's base.
uint16_t operator_reg(int n, uint16_t group) {
  int bank = n / 18;
  int local = n % 18;
  // Each group of six operators starts 8 registers after the last, leaving gaps of two. Operator
  // 35 with group 0x40 gives 0x100 + 0x40 + 16 + 5 = 0x155.
  return static_cast<uint16_t>(bank * 0x100 + group + 8 * (local / 6) + (local % 6));
}

// Channel 12 with group 0xB0 gives 0x1B3: second bank, fourth channel.
uint16_t channel_reg(int c, uint16_t group) { return static_cast<uint16_t>((c / 9) * 0x100 + group + (c % 9)); }

// Gives the channel's first operator; its carrier is always 3 higher. Channel 4 uses operators 7
// and 10, channel 12 uses 24 and 27.
int modulator_of(int c) { return (c / 9) * 18 + 6 * ((c % 9) / 3) + (c % 9) % 3; }

// Divides a product of two 7-bit levels by 128 and adds one, so full scale survives repeated use:
// 127 * 127 = 16129 gives 126 + 1 = 127. Products below 128 become silence.
int up(int x) { return x < 128 ? 0 : x / 128 + 1; }

// The shadow must match the chip, because opldrv_refresh_voice decides from it whether register
// 0x104 needs changing. The hook sees the writes made during a reset too.
void opldrv_write_reg(OplDriver* d, uint16_t reg, uint8_t value) {
  d->shadow[(reg >> 8) & 1][reg & 0xFF] = value;
  opl3_write_reg(&d->chip, reg, value);
  if (d->hook) d->hook(d->hook_data, reg, value);
}

// The idle operator settings are full attenuation (0x3F), fastest attack and decay (0xFF) and
// fastest release (0x0F), so nothing is heard before a voice writes its own.
uint8_t default_register(int bank, int r) {
  if (bank == 0 && r == 0x01) return 0x20;
  if (bank == 0 && r == 0x04) return 0x60;
  if (bank == 0 && r == 0xBD) return 0xC0;
  if (bank == 1 && r == 0x05) return 0x01;
  if (r >= 0x20 && r <= 0x35) return 0x01;
  if (r >= 0x40 && r <= 0x55) return 0x3F;
  if (r >= 0x60 && r <= 0x75) return 0xFF;
  if (r >= 0x80 && r <= 0x95) return 0x0F;
  return 0;
}

void opldrv_set_voice_timbre(OplVoice& v, const TimbreRecord& t) {
  const uint8_t* b = t.data;
  auto take = [](OplVoiceOperator& op, const uint8_t* r) {
    op.avek = r[0] & 0xF0;
    op.mult = r[0] & 0x0F;
    op.ksl = r[1] & 0xC0;
    // Stored as loudness rather than the register's attenuation, so it can be multiplied by a
    // level; opldrv_write_voice_regs turns it back with 63 - level.
    op.level = static_cast<uint8_t>(63 - (r[1] & 0x3F));
    op.ar_dr = r[2];
    op.sl_rr = r[3];
    op.wave = r[4];
  };
  std::memset(v.ops, 0, sizeof v.ops);
  take(v.ops[0], b + 3);
  take(v.ops[1], b + 9);
  v.four_op = 0;
  v.key_on = 0x20;
  v.base_priority = 0x7FFF;
  v.connection = b[8] & 1;
  v.feedback[0] = b[8] & 0x0E;
  v.feedback[1] = 0;
  // Bit 0 of a scale mask lets volume and velocity scale the half's modulator, bit 1 its carrier.
  // With connection 1 both operators are heard and both scale; with connection 0 the modulator
  // only shapes the tone, so scaling it would change the timbre.
  v.scale_mask[0] = static_cast<uint8_t>(v.connection | 2);
  v.scale_mask[1] = 0;
  v.dirty = OPL_DIRTY_ALL;
  // The record's own length selects the layout: 14 bytes hold two operators, 25 hold four.
  // opldrv_load_bank admits no other size.
  uint16_t length = static_cast<uint16_t>(b[0] | (b[1] << 8));
  if (length == 25) {
    static constexpr uint8_t MASK1[4] = {0, 1, 2, 1};
    static constexpr uint8_t MASK2[4] = {2, 2, 2, 3};
    v.four_op = 3;
    // Bit 0 is the first half's connection and bit 1 the second's, taken from bit 7 of the same
    // byte. The two bits index the masks, which mark the operators heard directly: 0 scales only
    // the last operator, while 3 scales the first, third and fourth.
    v.connection = static_cast<uint8_t>(v.connection | ((b[8] >> 7) << 1));
    take(v.ops[2], b + 14);
    take(v.ops[3], b + 20);
    v.scale_mask[0] = MASK1[v.connection];
    v.scale_mask[1] = MASK2[v.connection];
  }
}

// Writes one half of a voice: half 0 uses operators 0 and 1 of the timbre, half 1 uses 2 and 3.
// The frequency group comes last because it carries the key-on, so the note starts with its
// levels, envelopes and waveforms already in place.
void opldrv_write_voice_regs(OplDriver* d, OplVoice& v, int half, int c, int mod, int car, int level) {
  const OplDriverChannel& mc = d->channels[v.midi_channel];
  const OplVoiceOperator& om = v.ops[2 * half];
  const OplVoiceOperator& oc = v.ops[2 * half + 1];
  uint8_t dirty = v.dirty;
  if (dirty & OPL_DIRTY_AVEKM) {
    uint8_t vib = mc.modulation >= 64 ? 0x40 : 0;
    opldrv_write_reg(d, operator_reg(mod, 0x20), static_cast<uint8_t>(om.avek | om.mult | vib));
    opldrv_write_reg(d, operator_reg(car, 0x20), static_cast<uint8_t>(oc.avek | oc.mult | vib));
  }
  if (dirty & OPL_DIRTY_LEVEL) {
    uint8_t mask = v.scale_mask[half];
    // With level 64 and a stored level of 63 this gives 4032 / 127 = 31, written as attenuation
    // 32. An operator outside the mask keeps the timbre's level.
    int lm = (mask & 1) ? level * om.level / 127 : om.level;
    int lc = (mask & 2) ? level * oc.level / 127 : oc.level;
    opldrv_write_reg(d, operator_reg(mod, 0x40), static_cast<uint8_t>(om.ksl | (63 - lm)));
    opldrv_write_reg(d, operator_reg(car, 0x40), static_cast<uint8_t>(oc.ksl | (63 - lc)));
  }
  if (dirty & OPL_DIRTY_ENVELOPE) {
    opldrv_write_reg(d, operator_reg(mod, 0x60), om.ar_dr);
    opldrv_write_reg(d, operator_reg(car, 0x60), oc.ar_dr);
    opldrv_write_reg(d, operator_reg(mod, 0x80), om.sl_rr);
    opldrv_write_reg(d, operator_reg(car, 0x80), oc.sl_rr);
  }
  if (dirty & OPL_DIRTY_WAVE) {
    opldrv_write_reg(d, operator_reg(car, 0xE0), oc.wave);
    opldrv_write_reg(d, operator_reg(mod, 0xE0), om.wave);
  }
  if (dirty & OPL_DIRTY_FEEDBACK) {
    // Panning has three positions only: 0..27 is left, 28..99 both sides, 100..127 right.
    uint8_t outputs = mc.pan <= 27 ? 0x10 : (mc.pan < 100 ? 0x30 : 0x20);
    uint8_t con = (v.connection >> half) & 1;
    opldrv_write_reg(d, channel_reg(c, 0xC0), static_cast<uint8_t>(con | v.feedback[half] | outputs));
  }
  // The second half of a pair takes frequency and key from the first, so only half 0 writes them.
  if ((dirty & OPL_DIRTY_FREQUENCY) && half == 0) {
    if (v.key_on) {
      int32_t bend = (mc.bend_msb << 7 | mc.bend_lsb);
      uint16_t fnum;
      uint8_t block;
      opldrv_frequency(v.played_key + v.transpose, bend, mc.bend_range, &fnum, &block);
      opldrv_write_reg(d, channel_reg(c, 0xA0), static_cast<uint8_t>(fnum & 0xFF));
      v.last_b0 = static_cast<uint8_t>((block << 2) | (fnum >> 8) | 0x20);
      opldrv_write_reg(d, channel_reg(c, 0xB0), v.last_b0);
    } else {
      // Clears just the key bit of the last value written, so the release sounds at the note's
      // final pitch, bends included.
      opldrv_write_reg(d, channel_reg(c, 0xB0), static_cast<uint8_t>(v.last_b0 & ~0x20));
    }
  }
}

// Brings the chip up to date with the voice's dirty bits. Without a chip channel it returns with
// the bits still set; take_channel marks everything dirty once one is found.
void opldrv_refresh_voice(OplDriver* d, OplVoice& v) {
  if (v.opl_channel == OPL_NONE) return;
  const OplDriverChannel& mc = d->channels[v.midi_channel];
  int c = v.opl_channel;
  // Expression, volume and velocity are combined into one level of 0..127.
  int level = up(up(mc.expression * mc.volume) * v.velocity_level);

  int pair = pair_of_channel(c);
  if (pair >= 0) {
    uint8_t old = d->shadow[1][0x04];
    uint8_t now = v.four_op ? static_cast<uint8_t>(old | (1 << pair)) : static_cast<uint8_t>(old & ~(1 << pair));
    if (now != old) {
      opldrv_write_reg(d, 0x104, now);
      // A two-operator voice is taking half of a pair that last played four operators. The other
      // half would become an independent channel with the old sound still in its operators, so it
      // gets the fastest release and a key-off.
      if (!v.four_op) {
        int other = is_pair_first(c) ? c + 3 : c - 3;
        int m = modulator_of(other);
        opldrv_write_reg(d, operator_reg(m, 0x80), 0x0F);
        opldrv_write_reg(d, operator_reg(m + 3, 0x80), 0x0F);
        opldrv_write_reg(d, channel_reg(other, 0xB0), 0);
      }
    }
  }
  // The second half is written first, since writing the first half may key the whole pair on.
  if (v.four_op) {
    int partner = c + 3;
    int m2 = modulator_of(partner);
    opldrv_write_voice_regs(d, v, 1, partner, m2, m2 + 3, level);
  }
  int m = modulator_of(c);
  opldrv_write_voice_regs(d, v, 0, c, m, m + 3, level);
  v.dirty = 0;
}

void opldrv_refresh_channel(OplDriver* d, int channel, uint8_t dirty) {
  for (OplVoice& v : d->voices) {
    if (v.status && v.midi_channel == channel) {
      v.dirty |= dirty;
      opldrv_refresh_voice(d, v);
    }
  }
}

// The voice must have its timbre set beforehand, as four_op decides whether the partner channel is
// claimed too. Marking everything dirty makes the refresh write the full timbre and key the note
// on.
void take_channel(OplDriver* d, OplVoice& v, int c) {
  v.opl_channel = static_cast<uint8_t>(c);
  d->channels[v.midi_channel].held++;
  d->owner[c] = v.midi_channel;
  if (v.four_op) d->owner[c + 3] = v.midi_channel;
  v.dirty = OPL_DIRTY_ALL;
  opldrv_refresh_voice(d, v);
}

// Ends a voice: a key-off written at once when it holds a chip channel, which it gives up.
void release_voice(OplDriver* d, OplVoice& v) {
  if (v.opl_channel != OPL_NONE) {
    v.key_on = 0;
    v.dirty |= OPL_DIRTY_FREQUENCY;
    // Must run before opl_channel is cleared, because the refresh needs it to address the key-off.
    // The pair bit in 0x104 stays as it is, so a four-operator release keeps its sound.
    opldrv_refresh_voice(d, v);
    d->channels[v.midi_channel].held--;
    d->owner[v.opl_channel] = OPL_NONE;
    if (v.four_op) d->owner[v.opl_channel + 3] = OPL_NONE;
    v.opl_channel = OPL_NONE;
  }
  v.status = 0;
  v.sustained = 0;
}

// Gives chip channels to waiting voices by ending sounding ones of equal or lower priority. A
// voice that loses its channel is released for good, while a waiting voice that wins nothing stays
// active and competes again on the next call.
void opldrv_steal_voice(OplDriver* d) {
  int n = 0;
  for (OplVoice& v : d->voices) {
    if (!v.status) continue;
    const OplDriverChannel& mc = d->channels[v.midi_channel];
    int32_t p = mc.protection >= 64 ? 0xFFFF : static_cast<int32_t>(v.base_priority);
    // Each voice a MIDI channel holds lowers the priority of all its voices, so busy channels give
    // way first: with 5 held, 0x7FFF (32767) becomes 32762, and a voice from a channel holding
    // none beats it. Protection of 64 or more starts from 0xFFFF instead. Priorities are worked
    // out once and stay fixed through the rounds below.
    p -= mc.held;
    v.priority = p < 0 ? 0 : p;
    ++n;
  }
  for (int round = 0; round < n; ++round) {
    OplVoice* w = nullptr;
    OplVoice* l = nullptr;
    OplVoice* l4 = nullptr;
    for (OplVoice& v : d->voices) {
      if (!v.status) continue;
      if (v.opl_channel == OPL_NONE) {
        // Ties go to the later slot, here and in the two searches below.
        if (!w || v.priority >= w->priority) w = &v;
      } else {
        if (!l || v.priority <= l->priority) l = &v;
        if (is_pair_first(v.opl_channel) && (!l4 || v.priority <= l4->priority)) l4 = &v;
      }
    }
    if (!w || !l || w->priority < l->priority || w->priority == 0) return;
    OplVoice* victim = l;
    // Four operators need a whole pair, so the victim must sit on a pair's first channel. If that
    // victim has only two operators, the voice on the partner channel is ended as well.
    if (w->four_op) {
      if (!l4) return;
      if (!l4->four_op) {
        int partner = l4->opl_channel + 3;
        for (OplVoice& v : d->voices)
          if (v.status && v.opl_channel == partner) release_voice(d, v);
      }
      victim = l4;
    }
    int c = victim->opl_channel;
    release_voice(d, *victim);
    take_channel(d, *w, c);
  }
}

// The search resumes after the last channel handed out, not from 0, so a freshly released channel
// is reused as late as possible and its release can fade. When a full circle finds nothing free,
// stealing decides.
void opldrv_assign_channel(OplDriver* d, OplVoice& v) {
  if (v.four_op) {
    for (int i = 0; i < 6; ++i) {
      d->cursor_4op = (d->cursor_4op + 1) % 6;
      int c = PAIR_FIRST[d->cursor_4op];
      if (d->owner[c] == OPL_NONE && d->owner[c + 3] == OPL_NONE) {
        take_channel(d, v, c);
        return;
      }
    }
  } else {
    for (int i = 0; i < OPL3_CHANNELS; ++i) {
      d->cursor_2op = (d->cursor_2op + 1) % OPL3_CHANNELS;
      if (d->owner[d->cursor_2op] == OPL_NONE) {
        take_channel(d, v, d->cursor_2op);
        return;
      }
    }
  }
  opldrv_steal_voice(d);
}

void opldrv_note_on(OplDriver* d, int channel, int key, int velocity) {
  OplDriverChannel& mc = d->channels[channel];
  uint8_t t = mc.timbre;
  if (channel == OPL_PERCUSSION_CHANNEL) {
    // Percussion picks its timbre by key from bank 127 and remembers the index, sparing the search
    // on later hits. A key with no timbre is searched again each time.
    t = d->percussion_cache[key];
    if (t == OPL_NONE) {
      for (int i = 0; i < d->timbre_count; ++i) {
        if (d->timbres[i].bank == 127 && d->timbres[i].patch == key) {
          t = static_cast<uint8_t>(i);
          break;
        }
      }
      d->percussion_cache[key] = t;
    }
  }
  // Covers both a missing timbre and an index beyond the loaded bank; the note is dropped
  // silently.
  if (t == OPL_NONE || t >= d->timbre_count) return;
  const TimbreRecord& timbre = d->timbres[t];
  OplVoice* v = nullptr;
  for (OplVoice& candidate : d->voices) {
    if (!candidate.status) {
      v = &candidate;
      break;
    }
  }
  // With all voice slots active, waiting ones included, the note is dropped; stealing takes chip
  // channels, not slots.
  if (!v) return;
  v->midi_channel = static_cast<uint8_t>(channel);
  v->key = static_cast<uint8_t>(key);
  if (channel == OPL_PERCUSSION_CHANNEL) {
    // Percussion plays at the pitch in the timbre, while v->key keeps the MIDI key so that note
    // off still matches. For melodic notes the same byte is a signed transpose.
    v->played_key = timbre.data[2] & 0x7F;
    v->transpose = 0;
  } else {
    v->played_key = static_cast<uint8_t>(key);
    v->transpose = static_cast<int8_t>(timbre.data[2]);
  }
  // Velocity moves in steps of eight within a narrow range: 1 gives 82, 64 gives 106 and 127 gives
  // 127.
  v->velocity_level = static_cast<uint8_t>(82 + 3 * (velocity >> 3));
  v->status = 1;
  v->opl_channel = OPL_NONE;
  v->sustained = 0;
  v->last_b0 = 0;
  opldrv_set_voice_timbre(*v, timbre);
  opldrv_assign_channel(d, *v);
}

namespace {

// A key's note off: the sustain pedal keeps the voice sounding until it is lifted.
void end_note(OplDriver* d, OplVoice& v) {
  if (d->channels[v.midi_channel].sustain >= 64) {
    v.sustained = 1;
  } else {
    release_voice(d, v);
  }
}

}  // namespace

// Ends every voice of this channel and key, so repeated note-ons of one key all stop at a single
// note off.
void opldrv_note_off(OplDriver* d, int channel, int key) {
  for (OplVoice& v : d->voices)
    if (v.status && v.midi_channel == channel && v.key == key) end_note(d, v);
}

// Releases only the voices the pedal kept, not a later note that happens to share their key.
void opldrv_release_sustained(OplDriver* d, int channel) {
  for (OplVoice& v : d->voices)
    if (v.status && v.midi_channel == channel && v.sustained) release_voice(d, v);
}

void controller(OplDriver* d, int channel, int number, int value) {
  OplDriverChannel& mc = d->channels[channel];
  switch (number) {
    case 1:
      mc.modulation = static_cast<uint8_t>(value);
      opldrv_refresh_channel(d, channel, OPL_DIRTY_AVEKM);
      break;
    // Sounding notes are not refreshed; the new range takes effect at their next frequency write.
    case 6: mc.bend_range = static_cast<uint8_t>(value); break;
    case 7:
      mc.volume = static_cast<uint8_t>(value);
      opldrv_refresh_channel(d, channel, OPL_DIRTY_LEVEL);
      break;
    case 10:
      mc.pan = static_cast<uint8_t>(value);
      opldrv_refresh_channel(d, channel, OPL_DIRTY_FEEDBACK);
      break;
    case 11:
      mc.expression = static_cast<uint8_t>(value);
      opldrv_refresh_channel(d, channel, OPL_DIRTY_LEVEL);
      break;
    case 64:
      mc.sustain = static_cast<uint8_t>(value);
      if (value < 64) opldrv_release_sustained(d, channel);
      break;
    case 112: mc.protection = static_cast<uint8_t>(value); break;
    // Only stored here; the next program change uses it to look up a timbre.
    case 114: mc.patch_bank = static_cast<uint8_t>(value); break;
    case 121:
      // Resets the performance controllers but leaves volume, pan, bend range and program alone.
      // The single refresh then covers all three changed groups.
      mc.sustain = 0;
      opldrv_release_sustained(d, channel);
      mc.bend_lsb = 0;
      mc.bend_msb = 64;
      mc.expression = 127;
      mc.modulation = 0;
      opldrv_refresh_channel(d, channel, OPL_DIRTY_AVEKM | OPL_DIRTY_LEVEL | OPL_DIRTY_FREQUENCY);
      break;
    case 123:  // all notes off: each as its key's note off, so the pedal still holds them
      for (OplVoice& v : d->voices)
        if (v.status && v.midi_channel == channel) end_note(d, v);
      break;
    default: break;
  }
}

}  // namespace

const uint16_t* opldrv_fnum_table() { return FNUM.entry; }

// Works in sixteenths of a semitone, folding out-of-range pitches by octaves. Key 69 without bend
// gives n = 57 and p = 912, hence semitone 9 of octave 4; entry 144 is marked, so the result is
// F-number 580 in block 4, or 440 Hz.
void opldrv_frequency(int32_t key, int32_t bend14, int32_t range, uint16_t* fnum, uint8_t* block) {
  int32_t k = key - 24;
  while (k < -12) k += 12;
  // Keys from 96 up fold into n = 84..95, the top octave: key 108 becomes 84, as key 96 does.
  // Lower keys give n = key - 12.
  int32_t n = k + 24 <= 95 ? k + 12 : k + 24 - 12 * ((k - 60) / 12);
  int32_t b = (bend14 - 8192) >> 5;
  // n is scaled to 256ths of a semitone, the unit of b * range, and the 8 rounds to the nearest
  // sixteenth. A full upward bend with range 2 adds 255 * 2 = 510, which moves key 69 from 912 to
  // 944, two semitones.
  int32_t p = (((n << 8) | 8) + b * range) >> 4;
  int32_t f = p - 192;
  while (f < -192) f += 192;
  // The bend may have pushed the pitch past the top, so it is folded again to keep g at 1535 or
  // less and the block within 0..7.
  int32_t g = f + 384 > 1535 ? f + 384 - 192 * ((f - 960) / 192) : f + 192;
  int32_t s = (g >> 4) % 12;
  int32_t blk = (g >> 4) / 12;
  int32_t step = f & 15;
  uint16_t h = FNUM.entry[16 * s + step];
  // An unmarked entry belongs to the block below. Block 0 has none below it, so the F-number is
  // halved instead, losing its lowest bit.
  if (h & 0x8000) {
    *fnum = h & 0x3FF;
    *block = static_cast<uint8_t>(blk);
  } else if (blk == 0) {
    *fnum = h / 2;
    *block = 0;
  } else {
    *fnum = h;
    *block = static_cast<uint8_t>(blk - 1);
  }
}

OplDriver* opldrv_create(int32_t output_rate) {
  OplDriver* d = new (std::nothrow) OplDriver();
  if (!d) return nullptr;
  d->output_rate = output_rate;
  // The output rate must be set first, because the reset passes it to the chip.
  opldrv_reset(d);
  return d;
}

void opldrv_destroy(OplDriver* driver) { delete driver; }

void opldrv_set_register_hook(OplDriver* driver, OplRegisterHook hook, void* data) {
  driver->hook = hook;
  driver->hook_data = data;
}

// Keeps the loaded timbres and the hook but clears all channel state. Volume and expression become
// 0 and no timbre is selected, so melodic channels need a program change and level controllers
// before they sound.
void opldrv_reset(OplDriver* d) {
  std::memset(d->voices, 0, sizeof d->voices);
  for (OplVoice& v : d->voices) v.opl_channel = OPL_NONE;
  std::memset(d->channels, 0, sizeof d->channels);
  for (OplDriverChannel& c : d->channels) c.timbre = OPL_NONE;
  std::memset(d->owner, OPL_NONE, sizeof d->owner);
  std::memset(d->percussion_cache, OPL_NONE, sizeof d->percussion_cache);
  d->cursor_2op = -1;
  d->cursor_4op = -1;
  std::memset(d->shadow, 0, sizeof d->shadow);
  opl3_reset(&d->chip, d->output_rate);
  // Switches on OPL3 mode before the second bank is filled; the loop later writes the same values
  // to 0x105 and 0x104.
  opldrv_write_reg(d, 0x105, 0x01);
  opldrv_write_reg(d, 0x104, 0x00);
  for (int bank = 0; bank < 2; ++bank)
    for (int r = 0x01; r <= 0xF5; ++r)
      opldrv_write_reg(d, static_cast<uint16_t>(bank * 0x100 + r), default_register(bank, r));
}

// Reads an index of 6-byte entries (patch, bank, 32-bit little-endian offset) up to an 0xFF patch
// or bank, the end of the image or the timbre limit. Parsing goes to a temporary array, so one bad
// entry returns 0 with the current bank intact.
int32_t opldrv_load_bank(OplDriver* d, const uint8_t* image, int64_t length) {
  if (!image || length <= 0) return 0;
  TimbreRecord* loaded = new (std::nothrow) TimbreRecord[OPL_MAX_TIMBRES];
  if (!loaded) return 0;
  int32_t count = 0;
  for (int64_t pos = 0; pos + 6 <= length && count < OPL_MAX_TIMBRES; pos += 6) {
    uint8_t patch = image[pos];
    uint8_t bank = image[pos + 1];
    if (patch == 0xFF || bank == 0xFF) break;
    uint32_t offset = static_cast<uint32_t>(image[pos + 2] | image[pos + 3] << 8 | image[pos + 4] << 16) |
                      static_cast<uint32_t>(image[pos + 5]) << 24;
    // The offset is checked before the size bytes are read, and the size before the record is
    // copied.
    bool bad = patch >= 128 || offset >= length || length - offset < 3;
    uint16_t size = bad ? 0 : static_cast<uint16_t>(image[offset] | image[offset + 1] << 8);
    if (!bad) bad = (size != 14 && size != 25) || size > length - offset;
    if (bad) {
      delete[] loaded;
      return 0;
    }
    TimbreRecord& t = loaded[count++];
    std::memset(&t, 0, sizeof t);
    t.bank = bank;
    t.patch = patch;
    std::memcpy(t.data, image + offset, size);
  }
  if (count > 0) {
    std::memcpy(d->timbres, loaded, sizeof(TimbreRecord) * count);
    d->timbre_count = count;
    // Cached indices refer to the old bank's order.
    std::memset(d->percussion_cache, OPL_NONE, sizeof d->percussion_cache);
  }
  delete[] loaded;
  return count;
}

void opldrv_midi_event(OplDriver* d, uint8_t status, uint8_t data1, uint8_t data2) {
  int channel = status & 0x0F;
  uint8_t d1 = data1 & 0x7F;
  uint8_t d2 = data2 & 0x7F;
  switch (status & 0xF0) {
    case 0x80: opldrv_note_off(d, channel, d1); break;
    case 0x90:
      // A note-on with velocity 0 is a note off by MIDI convention.
      if (d2 == 0) opldrv_note_off(d, channel, d1);
      else opldrv_note_on(d, channel, d1, d2);
      break;
    case 0xB0: controller(d, channel, d1, d2); break;
    case 0xC0: {
      OplDriverChannel& mc = d->channels[channel];
      mc.program = d1;
      // If the bank has no such patch, the channel stays without a timbre and its new notes are
      // dropped. Voices already sounding keep theirs, and the first of any duplicate entries wins.
      mc.timbre = OPL_NONE;
      for (int i = 0; i < d->timbre_count; ++i) {
        if (d->timbres[i].bank == mc.patch_bank && d->timbres[i].patch == d1) {
          mc.timbre = static_cast<uint8_t>(i);
          break;
        }
      }
      break;
    }
    case 0xE0:
      d->channels[channel].bend_lsb = d1;
      d->channels[channel].bend_msb = d2;
      opldrv_refresh_channel(d, channel, OPL_DIRTY_FREQUENCY);
      break;
    default: break;
  }
}

void opldrv_render(OplDriver* d, int16_t* frames, int32_t count) { opl3_generate_stream(&d->chip, frames, count); }
