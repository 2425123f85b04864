// SPDX-License-Identifier: MIT
// The OPL3 emulation: register map, envelope and phase generators, waveforms, routing and mixing.
#include "host/music/opl3_synth.h"

#include <cmath>
#include <cstring>
#include <numbers>

// The sample loop is the whole cost of the music; let the compiler unroll and vectorise it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3", "unroll-loops")
#endif
#define INLINE __attribute__((always_inline))

namespace {

struct Tables {
  uint16_t log_sine[256];
  uint16_t exponent[256];
  Tables() {
    for (int i = 0; i < 256; ++i) {
      double s = std::sin((i + 0.5) * std::numbers::pi / 512.0);
      log_sine[i] = static_cast<uint16_t>(std::lround(-std::log2(s) * 256.0));
      exponent[i] = static_cast<uint16_t>(std::lround(std::exp2((255 - i) / 256.0) * 1024.0));
    }
  }
};

// Built by rule at start-up; nothing runs the chip from a static initialiser.
const Tables TABLES;
const uint16_t (&LOG_SINE)[256] = TABLES.log_sine;
const uint16_t (&EXPONENT)[256] = TABLES.exponent;

constexpr uint8_t MULT_X2[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};
constexpr uint8_t KSL_BASE[16] = {0, 32, 40, 45, 48, 51, 53, 55, 56, 58, 59, 60, 61, 62, 63, 64};
constexpr uint8_t KSL_SHIFT[4] = {8, 1, 2, 0};
constexpr uint8_t EG_INC_STEP[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}};
constexpr int8_t OFFSET_TO_OP[32] = {0,  1,  2,  3,  4,  5,  -1, -1, 6,  7,  8,  9,  10, 11, -1, -1,
                                     12, 13, 14, 15, 16, 17, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
constexpr uint8_t PAIR_FIRST[6] = {0, 1, 2, 9, 10, 11};

// Rhythm operators by their chip numbers.
constexpr int OP_HIHAT = 13;
constexpr int OP_TOM = 14;
constexpr int OP_SNARE = 16;
constexpr int OP_CYMBAL = 17;

inline int16_t clip16(int32_t v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int16_t>(v);
}

}  // namespace

const uint16_t* opl3_log_sine_table() { return LOG_SINE; }
const uint16_t* opl3_exp_table() { return EXPONENT; }

// ---- Waveforms: phase bits 9..0 give a log-sine level and a sign, coded as level | negative << 13 ----

constexpr uint16_t NEG = 0x2000;  // levels stay below it even with the attenuation added
constexpr uint16_t SILENT = 0x1000;

static uint16_t mirrored_sine(uint32_t phase) {
  return (phase & 0x100) ? LOG_SINE[(phase & 0xFF) ^ 0xFF] : LOG_SINE[phase & 0xFF];
}
static uint16_t doubled_sine(uint32_t phase) {
  return (phase & 0x80) ? LOG_SINE[((phase ^ 0xFF) << 1) & 0xFF] : LOG_SINE[(phase << 1) & 0xFF];
}
static uint16_t opl3_wave_sine(uint32_t phase) { return mirrored_sine(phase) | ((phase & 0x200) ? NEG : 0); }
static uint16_t opl3_wave_half_sine(uint32_t phase) { return (phase & 0x200) ? SILENT : mirrored_sine(phase); }
static uint16_t opl3_wave_abs_sine(uint32_t phase) { return mirrored_sine(phase); }
static uint16_t opl3_wave_pulse_sine(uint32_t phase) { return (phase & 0x100) ? SILENT : LOG_SINE[phase & 0xFF]; }
static uint16_t opl3_wave_alt_sine(uint32_t phase) {
  if (phase & 0x200) return SILENT;
  return doubled_sine(phase) | ((phase & 0x300) == 0x100 ? NEG : 0);
}
static uint16_t opl3_wave_camel_sine(uint32_t phase) { return (phase & 0x200) ? SILENT : doubled_sine(phase); }
static uint16_t opl3_wave_square(uint32_t phase) { return (phase & 0x200) ? NEG : 0; }
static uint16_t opl3_wave_log_saw(uint32_t phase) {
  uint32_t p = phase & 0x1FF;
  if (phase & 0x200) p ^= 0x1FF;
  return static_cast<uint16_t>((p << 3) | ((phase & 0x200) ? NEG : 0));
}

using WaveFunction = uint16_t (*)(uint32_t phase);
static constexpr WaveFunction WAVES[8] = {opl3_wave_sine,       opl3_wave_half_sine, opl3_wave_abs_sine,
                                          opl3_wave_pulse_sine, opl3_wave_alt_sine,  opl3_wave_camel_sine,
                                          opl3_wave_square,     opl3_wave_log_saw};

// Every waveform for every phase, so an operator's output is two table reads.
struct WaveCodes {
  uint16_t code[8][1024];
  WaveCodes() {
    for (int w = 0; w < 8; ++w)
      for (uint32_t p = 0; p < 1024; ++p) code[w][p] = WAVES[w](p);
  }
};
const WaveCodes WAVE_CODES;

// The output (exponent[x & 255] x 2) >> (x >> 8) for every level x the operators can reach, then the
// same complemented (-m - 1) for the negative half: indexed by a waveform code plus 8 x attenuation.
struct Magnitudes {
  int16_t of[2 * NEG];
  Magnitudes() {
    for (uint32_t x = 0; x < NEG; ++x) {
      of[x] = static_cast<int16_t>((EXPONENT[x & 0xFF] << 1) >> (x >> 8));
      of[NEG + x] = static_cast<int16_t>(~of[x]);
    }
  }
};
const Magnitudes MAGNITUDE;

// The attenuation (at most 0x1FF) keeps the level below 0x1FFF, so no clamp is needed here and the
// sum never carries into the sign bit.
static inline INLINE int16_t wave_output(const uint16_t* wave_code, uint32_t phase, uint32_t att) {
  return MAGNITUDE.of[wave_code[phase & 0x3FF] + (att << 3)];
}

// ---- Per-operator steps ----

// The envelope of an operator that is attacking, decaying or releasing; 1 when a key-on restarts it,
// which restarts its phase too. eg_att has been set from the level before this step.
static __attribute__((noinline)) uint8_t opl3_envelope_advance(OplChip* chip, OplOperator& op, const OplChannel& ch) {
  uint8_t reg_rate = 0;
  uint8_t reset = 0;
  switch (op.eg_state) {
    case OPL3_EG_ATTACK: reg_rate = op.ar; break;
    case OPL3_EG_DECAY: reg_rate = op.dr; break;
    case OPL3_EG_SUSTAIN: reg_rate = op.egt ? 0 : op.rr; break;
    default:
      reg_rate = op.rr;
      if (op.key) {
        reset = 1;
        reg_rate = op.ar;
      }
      break;
  }

  uint32_t rate = (ch.ksv >> (op.ksr ? 0 : 2)) + (static_cast<uint32_t>(reg_rate) << 2);
  uint32_t rate_hi = rate >> 2;
  uint32_t rate_lo = rate & 3;
  if (rate_hi > 15) rate_hi = 15;
  uint32_t shift = 0;
  if (reg_rate != 0) {
    if (rate_hi < 12) {
      if (chip->eg_state) {
        switch (rate_hi + chip->eg_step) {
          case 12: shift = 1; break;
          case 13: shift = (rate_lo >> 1) & 1; break;
          case 14: shift = rate_lo & 1; break;
          default: break;
        }
      }
    } else {
      shift = (rate_hi & 3) + EG_INC_STEP[rate_lo][chip->eg_timer_lo];
      if (shift & 4) shift = 3;
      if (shift == 0) shift = chip->eg_state;
    }
  }

  uint16_t& eg_level = chip->eg_level[op.number];
  int32_t level = eg_level;
  if (reset && rate_hi == 15) level = 0;
  bool off = (level & 0x1F8) == 0x1F8;
  if (op.eg_state != OPL3_EG_ATTACK && !reset && off) level = 0x1FF;

  int32_t inc = 0;
  switch (op.eg_state) {
    case OPL3_EG_ATTACK:
      if (level == 0) op.eg_state = OPL3_EG_DECAY;
      else if (op.key && shift > 0 && rate_hi != 15) inc = (~level) >> (4 - shift);  // negative: the level falls
      break;
    case OPL3_EG_DECAY:
      if ((level >> 4) == op.sl) op.eg_state = OPL3_EG_SUSTAIN;
      // An off envelope must stay put: adding to 0x1FF would wrap it to full volume.
      else if (!off && !reset && shift > 0) inc = 1 << (shift - 1);
      break;
    default:
      if (!off && !reset && shift > 0) inc = 1 << (shift - 1);
      break;
  }
  eg_level = static_cast<uint16_t>((level + inc) & 0x1FF);
  if (reset) op.eg_state = OPL3_EG_ATTACK;
  if (!op.key) op.eg_state = OPL3_EG_RELEASE;
  // Released to silence, or sustaining without a rate: nothing changes until a register write.
  bool settled = eg_level < 0x1F8 || eg_level == 0x1FF;
  op.steady = (op.eg_state == OPL3_EG_RELEASE && !op.key && eg_level == 0x1FF) ||
              (op.eg_state == OPL3_EG_SUSTAIN && op.egt && op.key && settled);
  if (op.steady) chip->unsteady &= ~(uint64_t{1} << op.number);
  return reset;
}

static inline INLINE uint16_t attenuation(const OplChip* chip, int n) {
  uint32_t att = chip->eg_level[n] + chip->att_base[n] + (chip->tremolo & chip->trem_mask[n]);
  return static_cast<uint16_t>(att > 0x1FF ? 0x1FF : att);
}

static void update_phase_inc(OplChip* chip, const OplOperator& op) {
  const OplChannel& ch = chip->channels[op.channel];
  int32_t fnum = ch.fnum;
  if (op.vib) {
    int32_t range = (fnum >> 7) & 7;
    uint8_t p = chip->vibrato_pos;
    if (!(p & 3)) range = 0;
    else if (p & 1) range >>= 1;
    range >>= chip->vibrato_shift;
    if (p & 4) range = -range;
    fnum += range;
  }
  uint32_t base = (static_cast<uint32_t>(fnum) << ch.block) >> 1;
  chip->phase_inc[op.number] = (base * MULT_X2[op.mult]) >> 1;
}

// In rhythm mode the hi-hat, snare and cymbal take their phases from shared bits and the noise.
static inline INLINE void opl3_rhythm_phase(OplChip* chip, int n) {
  uint32_t& phase_out = chip->phase_out[n];
  uint32_t phase = phase_out;
  uint32_t noise = chip->noise;
  if (n == OP_HIHAT) {
    chip->hh_bit2 = (phase >> 2) & 1;
    chip->hh_bit3 = (phase >> 3) & 1;
    chip->hh_bit7 = (phase >> 7) & 1;
    chip->hh_bit8 = (phase >> 8) & 1;
  }
  if (n == OP_CYMBAL) {
    chip->tc_bit3 = (phase >> 3) & 1;
    chip->tc_bit5 = (phase >> 5) & 1;
  }
  uint32_t x = (chip->hh_bit2 ^ chip->hh_bit7) | (chip->hh_bit3 ^ chip->tc_bit5) | (chip->tc_bit3 ^ chip->tc_bit5);
  if (n == OP_HIHAT) {
    phase_out = static_cast<uint16_t>((x << 9) | ((x ^ (noise & 1)) ? 0xD0 : 0x34));
  } else if (n == OP_SNARE) {
    phase_out = static_cast<uint16_t>((chip->hh_bit8 << 9) | ((chip->hh_bit8 ^ (noise & 1)) << 8));
  } else if (n == OP_CYMBAL) {
    phase_out = static_cast<uint16_t>((x << 9) | 0x80);
  }
}

static inline INLINE void clock_noise(OplChip* chip) {
  uint32_t noise = chip->noise;
  chip->noise = (noise >> 1) | (((noise ^ (noise >> 14)) & 1) << 22);
}

// Feedback, envelope and phase of one operator, in the chip's own order (rhythm mode).
static inline INLINE void prepare_operator(OplChip* chip, int n) {
  OplOperator& op = chip->ops[n];
  int16_t* sig = chip->signal;
  int32_t current = sig[n];
  sig[OPL3_SIGNAL_FEEDBACK + n] = static_cast<int16_t>(((current + chip->prev_out[n]) >> op.fb_shift) & op.fb_mask);
  chip->prev_out[n] = static_cast<int16_t>(current);
  chip->eg_att[n] = attenuation(chip, n);
  uint8_t reset = op.steady ? 0 : opl3_envelope_advance(chip, op, chip->channels[op.channel]);
  chip->phase_out[n] = chip->phase[n] >> 9;
  chip->phase[n] = (reset ? 0 : chip->phase[n]) + chip->phase_inc[n];
}

// The same for all 36 operators at once: outside rhythm mode none of it reads another operator of
// this sample, so each step runs as one sweep over the arrays.
static inline INLINE void prepare_all_operators(OplChip* chip) {
  int16_t* sig = chip->signal;
  // Outputs stay within +-4095, so the sum of two fits 16 bits; operators without feedback get 0,
  // and only first operators' feedback values are ever read as modulation.
  for (int n = 0; n < OPL3_OPERATORS; ++n) {
    int16_t sum = static_cast<int16_t>(sig[n] + chip->prev_out[n]);
    sig[OPL3_SIGNAL_FEEDBACK + n] = static_cast<int16_t>((sum * chip->fb_mul[n]) >> 16);
  }
  std::memcpy(chip->prev_out, sig, OPL3_OPERATORS * sizeof(int16_t));
  const uint16_t tremolo = chip->tremolo;
  // The sum stays below 0x4000, so signed 16-bit lanes hold it.
  for (int n = 0; n < OPL3_OPERATORS; ++n) {
    int16_t att = static_cast<int16_t>(chip->eg_level[n] + chip->att_base[n] + (tremolo & chip->trem_mask[n]));
    chip->eg_att[n] = static_cast<uint16_t>(att > 0x1FF ? int16_t(0x1FF) : att);
  }
  uint8_t resets[OPL3_OPERATORS];
  int reset_count = 0;
  for (uint64_t pending = chip->unsteady; pending; pending &= pending - 1) {
    int n = __builtin_ctzll(pending);
    OplOperator& op = chip->ops[n];
    if (opl3_envelope_advance(chip, op, chip->channels[op.channel])) resets[reset_count++] = static_cast<uint8_t>(n);
  }
  for (int n = 0; n < OPL3_OPERATORS; ++n) {
    chip->phase_out[n] = chip->phase[n] >> 9;
    chip->phase[n] += chip->phase_inc[n];
  }
  for (int i = 0; i < reset_count; ++i) chip->phase[resets[i]] = chip->phase_inc[resets[i]];
}

static inline INLINE void output_operator(OplChip* chip, int n) {
  int16_t* sig = chip->signal;
  sig[n] = wave_output(chip->wave_codes[n], chip->phase_out[n] + static_cast<uint32_t>(sig[chip->mod_of[n]]), chip->eg_att[n]);
}

// The chip's own order, one operator at a time, for rhythm mode where phases and noise interlock.
static inline INLINE void process_operator(OplChip* chip, int n) {
  prepare_operator(chip, n);
  if ((chip->rhythm & 0x20) && n >= OP_HIHAT && n <= OP_CYMBAL) opl3_rhythm_phase(chip, n);
  clock_noise(chip);  // once per operator
  output_operator(chip, n);
}

// This sample's outputs by mix_weight plus the earlier outputs (in `old`) by mix_weight_old.
static inline INLINE int32_t mix_output(const OplChip* chip, int o, const int16_t* old) {
  if (!chip->mix_on[o]) return 0;
  const int16_t* sig = chip->signal;
  const int16_t* weight = chip->mix_weight[o];
  const int16_t* weight_old = chip->mix_weight_old[o];
  int32_t sum = 0, sum_old = 0;
  for (int n = 0; n < OPL3_OPERATORS + 4; ++n) sum += sig[n] * weight[n];
  for (int n = 0; n < OPL3_OPERATORS + 4; ++n) sum_old += old[n] * weight_old[n];
  return sum + sum_old;
}

// ---- Routing ----

static void set_masks(OplChip* chip, OplChannel& ch) {
  if (chip->opl3_mode) {
    for (int i = 0; i < 4; ++i) ch.mask[i] = ((ch.c0 >> (4 + i)) & 1) ? -1 : 0;
  } else {
    ch.mask[0] = ch.mask[1] = -1;
    ch.mask[2] = ch.mask[3] = 0;
  }
}

// Each output's sum as one weight per operator output, so mixing is one sweep with no masks.
static void rebuild_mix_lists(OplChip* chip) {
  for (int n = 0; n < OPL3_OPERATORS; ++n) chip->mod_of[n] = chip->ops[n].mod;
  std::memset(chip->mix_weight, 0, sizeof chip->mix_weight);
  std::memset(chip->mix_weight_old, 0, sizeof chip->mix_weight_old);
  for (int o = 0; o < 4; ++o) {
    chip->mix_on[o] = 0;
    // Outputs A and C are summed once operators 0..14 have run, B and D once 0..32 have.
    int split = (o & 1) ? 33 : 15;
    for (const OplChannel& ch : chip->channels) {
      if (!ch.mask[o]) continue;
      for (uint8_t source : ch.out) {
        if (source == OPL3_SIGNAL_ZERO) continue;
        ++(source < split ? chip->mix_weight : chip->mix_weight_old)[o][source];
        chip->mix_on[o] = 1;
      }
    }
  }
}

static void route_channel(OplChip* chip, int c);

static void opl3_update_algorithm(OplChip* chip, int c) {
  route_channel(chip, c);
  rebuild_mix_lists(chip);
}

static void route_channel(OplChip* chip, int c) {
  OplChannel& ch = chip->channels[c];
  set_masks(chip, ch);
  constexpr uint8_t Z = OPL3_SIGNAL_ZERO;
  if (ch.kind == OPL3_KIND_PAIR_FIRST || ch.kind == OPL3_KIND_PAIR_SECOND) {
    OplChannel& first = ch.kind == OPL3_KIND_PAIR_FIRST ? ch : chip->channels[ch.partner];
    OplChannel& second = ch.kind == OPL3_KIND_PAIR_FIRST ? chip->channels[ch.partner] : ch;
    set_masks(chip, first);
    set_masks(chip, second);
    OplOperator& o1 = chip->ops[first.op[0]];
    OplOperator& o2 = chip->ops[first.op[1]];
    OplOperator& o3 = chip->ops[second.op[0]];
    OplOperator& o4 = chip->ops[second.op[1]];
    uint8_t s1 = first.op[0], s2 = first.op[1], s3 = second.op[0], s4 = second.op[1];
    o1.mod = OPL3_SIGNAL_FEEDBACK + s1;
    for (int i = 0; i < 4; ++i) first.out[i] = Z, second.out[i] = Z;
    switch ((first.connection << 1) | second.connection) {
      case 0:  // 1 > 2 > 3 > 4
        o2.mod = s1, o3.mod = s2, o4.mod = s3;
        second.out[0] = s4;
        break;
      case 2:  // 1 + (2 > 3 > 4)
        o2.mod = Z, o3.mod = s2, o4.mod = s3;
        second.out[0] = s1, second.out[1] = s4;
        break;
      case 1:  // (1 > 2) + (3 > 4)
        o2.mod = s1, o3.mod = Z, o4.mod = s3;
        second.out[0] = s2, second.out[1] = s4;
        break;
      default:  // 1 + (2 > 3) + 4
        o2.mod = Z, o3.mod = s2, o4.mod = Z;
        second.out[0] = s1, second.out[1] = s3, second.out[2] = s4;
        break;
    }
    return;
  }
  OplOperator& a = chip->ops[ch.op[0]];
  OplOperator& b = chip->ops[ch.op[1]];
  uint8_t sa = ch.op[0], sb = ch.op[1];
  for (int i = 0; i < 4; ++i) ch.out[i] = Z;
  if (ch.kind == OPL3_KIND_RHYTHM) {
    if (c == 6) {  // bass drum: a normal two-operator voice, its carrier heard twice
      a.mod = OPL3_SIGNAL_FEEDBACK + sa;
      b.mod = ch.connection ? Z : sa;
      ch.out[0] = ch.out[1] = sb;
    } else {  // hi-hat and snare, tom and cymbal: four unmodulated operators
      a.mod = Z;
      b.mod = Z;
      ch.out[0] = ch.out[1] = sa;
      ch.out[2] = ch.out[3] = sb;
    }
    return;
  }
  a.mod = OPL3_SIGNAL_FEEDBACK + sa;
  if (ch.connection) {
    b.mod = Z;
    ch.out[0] = sa;
    ch.out[1] = sb;
  } else {
    b.mod = sa;
    ch.out[0] = sb;
  }
}

// A register write may change what the envelope does next: step it again until it settles.
static void unsettle(OplChip* chip, OplOperator& op) {
  op.steady = 0;
  chip->unsteady |= uint64_t{1} << op.number;
}

static void update_att_base(OplChip* chip, const OplOperator& op) {
  chip->att_base[op.number] = static_cast<uint16_t>((op.tl << 2) + (op.ksl_value >> KSL_SHIFT[op.ksl]));
}

static void opl3_update_key_scale(OplChip* chip, int c) {
  OplChannel& ch = chip->channels[c];
  ch.ksv = static_cast<uint8_t>((ch.block << 1) | ((ch.fnum >> (9 - chip->note_select)) & 1));
  int32_t ksl = (KSL_BASE[ch.fnum >> 6] << 2) - ((8 - ch.block) << 5);
  if (ksl < 0) ksl = 0;
  for (uint8_t n : ch.op) {
    OplOperator& op = chip->ops[n];
    op.ksl_value = static_cast<uint8_t>(ksl);
    update_att_base(chip, op);
    update_phase_inc(chip, op);
  }
}

// Puts the frequency in effect on a channel: its own, or its first half's while it is a second half.
static void refresh_frequency(OplChip* chip, int c) {
  OplChannel& ch = chip->channels[c];
  const OplChannel& src = ch.kind == OPL3_KIND_PAIR_SECOND ? chip->channels[ch.partner] : ch;
  ch.fnum = src.own_fnum;
  ch.block = src.own_block;
  opl3_update_key_scale(chip, c);
}

static void opl3_update_4op_pairs(OplChip* chip) {
  for (int i = 0; i < 6; ++i) {
    int f = PAIR_FIRST[i];
    int s = f + 3;
    bool active = chip->opl3_mode && ((chip->pair_bits >> i) & 1);
    chip->channels[f].kind = active ? OPL3_KIND_PAIR_FIRST : OPL3_KIND_TWO_OP;
    chip->channels[s].kind = active ? OPL3_KIND_PAIR_SECOND : OPL3_KIND_TWO_OP;
    refresh_frequency(chip, f);
    refresh_frequency(chip, s);
    opl3_update_algorithm(chip, f);
    if (!active) opl3_update_algorithm(chip, s);
  }
}

static void set_key(OplChip* chip, int n, uint8_t type, bool on) {
  OplOperator& op = chip->ops[n];
  uint8_t key = on ? static_cast<uint8_t>(op.key | type) : static_cast<uint8_t>(op.key & ~type);
  if (key != op.key) unsettle(chip, op);
  op.key = key;
}

static void opl3_update_rhythm(OplChip* chip, uint8_t value) {
  chip->rhythm = value & 0x3F;
  bool on = chip->rhythm & 0x20;
  for (int c = 6; c < 9; ++c) {
    chip->channels[c].kind = on ? OPL3_KIND_RHYTHM : OPL3_KIND_TWO_OP;
    opl3_update_algorithm(chip, c);
  }
  if (on) {
    set_key(chip, OP_HIHAT, 2, value & 0x01);
    set_key(chip, OP_CYMBAL, 2, value & 0x02);
    set_key(chip, OP_TOM, 2, value & 0x04);
    set_key(chip, OP_SNARE, 2, value & 0x08);
    set_key(chip, 12, 2, value & 0x10);
    set_key(chip, 15, 2, value & 0x10);
  } else {
    for (int op = 12; op < 18; ++op) set_key(chip, op, 2, false);
  }
}

static void key_channel(OplChip* chip, int c, bool on) {
  const OplChannel& ch = chip->channels[c];
  if (ch.kind == OPL3_KIND_PAIR_SECOND) return;  // keyed through its first half
  set_key(chip, ch.op[0], 1, on);
  set_key(chip, ch.op[1], 1, on);
  if (ch.kind == OPL3_KIND_PAIR_FIRST) {
    const OplChannel& p = chip->channels[ch.partner];
    set_key(chip, p.op[0], 1, on);
    set_key(chip, p.op[1], 1, on);
  }
}

// ---- Public operations ----

void opl3_reset(OplChip* chip, int32_t output_rate) {
  std::memset(chip, 0, sizeof *chip);
  for (int n = 0; n < OPL3_OPERATORS; ++n) {
    OplOperator& op = chip->ops[n];
    op.mod = OPL3_SIGNAL_ZERO;
    op.number = static_cast<uint8_t>(n);
    chip->unsteady |= uint64_t{1} << n;
    chip->eg_level[n] = 0x1FF;
    chip->eg_att[n] = 0x1FF;
    op.eg_state = OPL3_EG_RELEASE;
    op.fb_shift = 9;
    op.wave_code = WAVE_CODES.code[0];
    chip->wave_codes[n] = op.wave_code;
    chip->mod_of[n] = op.mod;
  }
  for (int c = 0; c < OPL3_CHANNELS; ++c) {
    OplChannel& ch = chip->channels[c];
    int local = c % 9;
    int base = (c / 9) * 18 + 6 * (local / 3) + (local % 3);
    ch.op[0] = static_cast<uint8_t>(base);
    ch.op[1] = static_cast<uint8_t>(base + 3);
    chip->ops[base].channel = static_cast<uint8_t>(c);
    chip->ops[base + 3].channel = static_cast<uint8_t>(c);
    ch.partner = 255;
    ch.kind = OPL3_KIND_TWO_OP;
    ch.c0 = 0x30;  // A and B on until a 0xC0 write says otherwise
    ch.mask[0] = ch.mask[1] = -1;
    for (int i = 0; i < 4; ++i) ch.out[i] = OPL3_SIGNAL_ZERO;
  }
  for (int i = 0; i < 6; ++i) {
    chip->channels[PAIR_FIRST[i]].partner = static_cast<uint8_t>(PAIR_FIRST[i] + 3);
    chip->channels[PAIR_FIRST[i] + 3].partner = PAIR_FIRST[i];
  }
  chip->noise = 1;
  chip->vibrato_shift = 1;
  chip->tremolo_shift = 4;
  if (output_rate < 1) output_rate = OPL3_NATIVE_RATE;
  chip->rate_ratio = static_cast<int32_t>((static_cast<int64_t>(output_rate) << 10) / OPL3_NATIVE_RATE);
  if (chip->rate_ratio < 1) chip->rate_ratio = 1;
  // |numerator| < 2^(16 + l) for a ratio below 2^l; then m = 2^(16 + 2l) / ratio + 1 divides exactly.
  int l = 0;
  while ((1 << l) < chip->rate_ratio) ++l;
  if (l <= 13) {
    chip->ratio_shift = static_cast<uint8_t>(16 + 2 * l);
    chip->ratio_magic = (uint64_t{1} << chip->ratio_shift) / static_cast<uint64_t>(chip->rate_ratio) + 1;
  }
}

void opl3_write_reg(OplChip* chip, uint16_t reg, uint8_t value) {
  int high = (reg >> 8) & 1;
  int low = reg & 0xFF;
  auto op_at = [&](int offset) -> OplOperator* {
    int n = OFFSET_TO_OP[offset & 0x1F];
    return n < 0 ? nullptr : &chip->ops[18 * high + n];
  };
  int channel_local = low & 0x0F;
  int c = 9 * high + channel_local;
  switch (low & 0xF0) {
    case 0x00:
      if (high && low == 0x04) {
        chip->pair_bits = value & 0x3F;
        opl3_update_4op_pairs(chip);
      } else if (high && low == 0x05) {
        chip->opl3_mode = value & 1;
        opl3_update_4op_pairs(chip);
        for (int i = 0; i < OPL3_CHANNELS; ++i) opl3_update_algorithm(chip, i);
      } else if (!high && low == 0x08) {
        chip->note_select = (value >> 6) & 1;
      }
      break;
    case 0x20:
    case 0x30:
      if (OplOperator* op = op_at(low - 0x20)) {
        op->am = (value >> 7) & 1;
        op->vib = (value >> 6) & 1;
        op->egt = (value >> 5) & 1;
        op->ksr = (value >> 4) & 1;
        op->mult = value & 0x0F;
        chip->trem_mask[op->number] = op->am ? 0xFFFF : 0;
        unsettle(chip, *op);
        update_phase_inc(chip, *op);
      }
      break;
    case 0x40:
    case 0x50:
      if (OplOperator* op = op_at(low - 0x40)) {
        op->ksl = (value >> 6) & 3;
        op->tl = value & 0x3F;
        update_att_base(chip, *op);
      }
      break;
    case 0x60:
    case 0x70:
      if (OplOperator* op = op_at(low - 0x60)) {
        op->ar = value >> 4;
        op->dr = value & 0x0F;
        unsettle(chip, *op);
      }
      break;
    case 0x80:
    case 0x90:
      if (OplOperator* op = op_at(low - 0x80)) {
        op->sl = value >> 4;
        if (op->sl == 0x0F) op->sl = 0x1F;
        op->rr = value & 0x0F;
        unsettle(chip, *op);
      }
      break;
    case 0xE0:
    case 0xF0:
      if (OplOperator* op = op_at(low - 0xE0)) {
        op->wave = value & (chip->opl3_mode ? 7 : 3);
        op->wave_code = WAVE_CODES.code[op->wave];
        chip->wave_codes[op->number] = op->wave_code;
      }
      break;
    case 0xA0:
      if (channel_local < 9) {
        OplChannel& ch = chip->channels[c];
        ch.own_fnum = static_cast<uint16_t>((ch.own_fnum & 0x300) | value);
        refresh_frequency(chip, c);
        if (ch.kind == OPL3_KIND_PAIR_FIRST) refresh_frequency(chip, ch.partner);
      }
      break;
    case 0xB0:
      if (!high && low == 0xBD) {
        chip->tremolo_shift = (value & 0x80) ? 2 : 4;
        chip->vibrato_shift = (value & 0x40) ? 0 : 1;
        for (OplOperator& op : chip->ops) update_phase_inc(chip, op);
        opl3_update_rhythm(chip, value);
      } else if (channel_local < 9) {
        OplChannel& ch = chip->channels[c];
        ch.own_fnum = static_cast<uint16_t>((ch.own_fnum & 0xFF) | ((value & 3) << 8));
        ch.own_block = (value >> 2) & 7;
        refresh_frequency(chip, c);
        if (ch.kind == OPL3_KIND_PAIR_FIRST) refresh_frequency(chip, ch.partner);
        key_channel(chip, c, value & 0x20);
      }
      break;
    case 0xC0:
      if (channel_local < 9) {
        OplChannel& ch = chip->channels[c];
        ch.c0 = value;
        ch.feedback = (value >> 1) & 7;
        ch.connection = value & 1;
        for (uint8_t n : ch.op) {
          chip->ops[n].fb_mask = ch.feedback != 0 ? -1 : 0;
          chip->ops[n].fb_shift = static_cast<uint8_t>(9 - ch.feedback);
        }
        // The staged loop computes feedback only where it is on; elsewhere the value is 0.
        chip->signal[OPL3_SIGNAL_FEEDBACK + ch.op[0]] = 0;
        chip->fb_mul[ch.op[0]] = static_cast<int16_t>(ch.feedback ? 1 << (7 + ch.feedback) : 0);
        opl3_update_algorithm(chip, c);
      }
      break;
    default:
      break;
  }
}

// One native sample; compiled twice below, for the baseline and for AVX2, with identical results.
static inline INLINE void generate_sample(OplChip* chip, int16_t out[4]) {
  out[1] = clip16(chip->mix[1]);
  out[3] = clip16(chip->mix[3]);

  // Outside rhythm mode no operator's feedback, envelope or phase depends on another's, so those run
  // first for all 36; the outputs then follow in the chip's order, which the modulation needs.
  const bool one_by_one = (chip->rhythm & 0x20) || chip->sequential;
  if (!one_by_one) {
    prepare_all_operators(chip);
    for (int i = 0; i < 4; ++i) {  // 36 noise steps, nine at a time (the taps are 14 bits apart)
      uint32_t noise = chip->noise;
      uint32_t fresh = (noise ^ (noise >> 14)) & 0x1FF;
      chip->noise = (noise >> 9) | (fresh << 14);
    }
  }
  if (one_by_one) {
    const int16_t* sig = chip->signal;  // operators not run yet still hold the sample before's outputs
    for (int n = 0; n < 15; ++n) process_operator(chip, n);
    chip->mix[0] = mix_output(chip, 0, sig);
    chip->mix[2] = mix_output(chip, 2, sig);
    for (int n = 15; n < 33; ++n) process_operator(chip, n);
    chip->mix[1] = mix_output(chip, 1, sig);
    chip->mix[3] = mix_output(chip, 3, sig);
    for (int n = 33; n < 36; ++n) process_operator(chip, n);
  } else {
    // prev_out holds the sample before's outputs for the operators a sum has not reached yet.
#pragma GCC unroll 36
    for (int n = 0; n < OPL3_OPERATORS; ++n) output_operator(chip, n);
    chip->mix[0] = mix_output(chip, 0, chip->prev_out);
    chip->mix[2] = mix_output(chip, 2, chip->prev_out);
    chip->mix[1] = mix_output(chip, 1, chip->prev_out);
    chip->mix[3] = mix_output(chip, 3, chip->prev_out);
  }
  out[0] = clip16(chip->mix[0]);
  out[2] = clip16(chip->mix[2]);

  if ((chip->timer & 0x3F) == 0x3F) chip->tremolo_pos = static_cast<uint8_t>((chip->tremolo_pos + 1) % 210);
  chip->tremolo = static_cast<uint8_t>(
      chip->tremolo_pos > 104 ? (210 - chip->tremolo_pos) >> chip->tremolo_shift : chip->tremolo_pos >> chip->tremolo_shift);
  if ((chip->timer & 0x3FF) == 0x3FF) {
    chip->vibrato_pos = (chip->vibrato_pos + 1) & 7;
    for (OplOperator& op : chip->ops)
      if (op.vib) update_phase_inc(chip, op);
  }
  chip->timer++;

  if (chip->eg_state) {
    uint64_t t = chip->eg_timer;
    if ((t & 0x1FFF) == 0) chip->eg_step = 0;
    else chip->eg_step = static_cast<uint8_t>(1 + __builtin_ctzll(t));
    chip->eg_timer_lo = static_cast<uint8_t>(t & 3);
  }
  if (chip->eg_state || chip->eg_timer_wrapped) {
    if (chip->eg_timer == 0xFFFFFFFFFull) {
      chip->eg_timer = 0;
      chip->eg_timer_wrapped = 1;
    } else {
      chip->eg_timer++;
      chip->eg_timer_wrapped = 0;
    }
  }
  chip->eg_state ^= 1;
}

// (previous x (ratio - counter) + latest x counter) / ratio, truncated toward zero as C++ divides.
static inline INLINE int16_t interpolate(const OplChip* chip, int32_t previous, int32_t latest, int32_t counter) {
  int32_t ratio = chip->rate_ratio;
  int64_t n = static_cast<int64_t>(previous) * (ratio - counter) + static_cast<int64_t>(latest) * counter;
  if (!chip->ratio_magic) return static_cast<int16_t>(n / ratio);
  uint64_t magnitude = static_cast<uint64_t>(n < 0 ? -n : n);
  int64_t q = static_cast<int64_t>((magnitude * chip->ratio_magic) >> chip->ratio_shift);
  return static_cast<int16_t>(n < 0 ? -q : q);
}

static inline INLINE void advance_native(OplChip* chip) {
  while (chip->rate_counter >= chip->rate_ratio) {
    std::memcpy(chip->prev_sample, chip->last_sample, sizeof chip->prev_sample);
    generate_sample(chip, chip->last_sample);
    chip->rate_counter -= chip->rate_ratio;
  }
}

// The same as opl3_generate_resampled per frame, interpolating only the two outputs kept.
static inline INLINE void generate_frames(OplChip* chip, int16_t* frames, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    advance_native(chip);
    frames[2 * i] = interpolate(chip, chip->prev_sample[0], chip->last_sample[0], chip->rate_counter);
    frames[2 * i + 1] = interpolate(chip, chip->prev_sample[1], chip->last_sample[1], chip->rate_counter);
    chip->rate_counter += 1024;
  }
}

// The per-operator sweeps gain from wider lanes; the arithmetic is integer, so both builds agree bit
// for bit.
static void generate_sample_base(OplChip* chip, int16_t out[4]) { generate_sample(chip, out); }
static void generate_frames_base(OplChip* chip, int16_t* frames, int32_t count) { generate_frames(chip, frames, count); }
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) static void generate_sample_avx2(OplChip* chip, int16_t out[4]) {
  generate_sample(chip, out);
}
__attribute__((target("avx2"))) static void generate_frames_avx2(OplChip* chip, int16_t* frames, int32_t count) {
  generate_frames(chip, frames, count);
}
static const bool HAS_AVX2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#else
static void generate_sample_avx2(OplChip* chip, int16_t out[4]) { generate_sample(chip, out); }
static void generate_frames_avx2(OplChip* chip, int16_t* frames, int32_t count) { generate_frames(chip, frames, count); }
static const bool HAS_AVX2 = false;
#endif

void opl3_generate(OplChip* chip, int16_t out[4]) {
  if (HAS_AVX2 && !chip->baseline) generate_sample_avx2(chip, out);
  else generate_sample_base(chip, out);
}

void opl3_generate_resampled(OplChip* chip, int16_t out[4]) {
  while (chip->rate_counter >= chip->rate_ratio) {
    std::memcpy(chip->prev_sample, chip->last_sample, sizeof chip->prev_sample);
    opl3_generate(chip, chip->last_sample);
    chip->rate_counter -= chip->rate_ratio;
  }
  for (int i = 0; i < 4; ++i) out[i] = interpolate(chip, chip->prev_sample[i], chip->last_sample[i], chip->rate_counter);
  chip->rate_counter += 1024;
}

void opl3_generate_stream(OplChip* chip, int16_t* frames, int32_t count) {
  if (HAS_AVX2 && !chip->baseline) generate_frames_avx2(chip, frames, count);
  else generate_frames_base(chip, frames, count);
}
