// SPDX-License-Identifier: MIT
// Integer emulation of the OPL3 FM chip at its native 49,716 Hz, with a linear resampler.
#pragma once

#include <cstdint>

constexpr int OPL3_NATIVE_RATE = 49716;  // the chip's sample rate (14.318 MHz / 288)
constexpr int OPL3_OPERATORS = 36;
constexpr int OPL3_CHANNELS = 18;

// Envelope states of an operator.
constexpr uint8_t OPL3_EG_ATTACK = 0;
constexpr uint8_t OPL3_EG_DECAY = 1;
constexpr uint8_t OPL3_EG_SUSTAIN = 2;
constexpr uint8_t OPL3_EG_RELEASE = 3;

// Channel kinds.
constexpr uint8_t OPL3_KIND_TWO_OP = 0;
constexpr uint8_t OPL3_KIND_PAIR_FIRST = 1;   // first half of an active four-operator pair
constexpr uint8_t OPL3_KIND_PAIR_SECOND = 2;  // second half: frequency and key come from the first
constexpr uint8_t OPL3_KIND_RHYTHM = 3;       // channels 6..8 while rhythm mode is on

// Index of the constant zero in OplChip::signal; 0..35 are the operators' outputs and
// 36..71 their feedback values, so a modulation input is one small index.
constexpr uint8_t OPL3_SIGNAL_ZERO = 72;
constexpr uint8_t OPL3_SIGNAL_FEEDBACK = 36;

struct OplOperator {
  uint8_t number;       // 0..35
  uint8_t mod;          // signal index of the modulation input
  uint8_t channel;      // the channel that owns this operator
  uint8_t eg_state;     // OPL3_EG_*
  uint8_t key;          // bit 0 channel key-on, bit 1 rhythm key
  uint8_t am, vib, egt, ksr, mult, ksl, tl, ar, dr, sl, rr, wave;  // register fields
  uint8_t ksl_value;    // key-scale-level value of the channel's frequency
  uint8_t steady;       // envelope cannot change until a register write: skip its step
  uint8_t fb_shift;     // 9 - channel feedback
  int16_t fb_mask;      // -1 when the channel's feedback is not 0, else 0
  const uint16_t* wave_code;  // the waveform's table by phase: log level, and 0x2000 when negative
};

struct OplChannel {
  uint8_t op[2];        // its two operators
  uint8_t partner;      // pair partner channel (255 = none)
  uint8_t kind;         // OPL3_KIND_*
  uint16_t fnum;        // 10-bit F-number in effect
  uint8_t block;        // block in effect
  uint8_t ksv;          // key-scale value: block << 1 | one F-number bit
  uint16_t own_fnum;    // as last written to this channel's own registers
  uint8_t own_block;
  uint8_t feedback;     // 0..7
  uint8_t connection;   // 0 or 1
  uint8_t c0;           // last value written to its 0xC0 register
  int32_t mask[4];      // outputs A..D: -1 on, 0 off
  uint8_t out[4];       // signal indices summed as the channel's output
};

struct OplChip {
  OplOperator ops[OPL3_OPERATORS];
  // Per-operator values the sample loop sweeps every sample, as plain arrays so the sweeps vectorise.
  alignas(16) uint32_t phase[OPL3_OPERATORS];      // phase accumulators
  alignas(16) uint32_t phase_inc[OPL3_OPERATORS];  // accumulator steps, vibrato included
  alignas(16) uint32_t phase_out[OPL3_OPERATORS];  // phase of this sample, bits 9..0 used
  alignas(16) uint16_t eg_level[OPL3_OPERATORS];   // envelope level: 9 bits, 0 loudest, 0x1FF silent
  alignas(16) uint16_t eg_att[OPL3_OPERATORS];     // level + total level + key scaling + tremolo, at most 0x1FF
  alignas(16) uint16_t att_base[OPL3_OPERATORS];   // 4 x total level + scaled key-scale level
  alignas(16) uint16_t trem_mask[OPL3_OPERATORS];  // 0xFFFF with tremolo on
  alignas(16) int16_t prev_out[OPL3_OPERATORS + 4];  // outputs of the sample before, for feedback; padded with 0
  const uint16_t* wave_codes[OPL3_OPERATORS];      // copies of each operator's wave_code
  uint8_t mod_of[OPL3_OPERATORS];                  // copies of each operator's mod, taken at routing
  // Feedback multiplier of each operator: 2^(7 + feedback) on a channel's first operator with feedback
  // on, else 0, so (x * multiplier) >> 16 is x >> (9 - feedback) or 0 in one vector sweep.
  alignas(16) int16_t fb_mul[OPL3_OPERATORS];
  uint64_t unsteady;        // bit n: operator n's envelope must be stepped (its steady flag is 0)
  OplChannel channels[OPL3_CHANNELS];
  int16_t signal[73];       // operator outputs, feedback values, zero
  uint8_t opl3_mode;        // register 0x105 bit 0
  uint8_t note_select;      // register 0x08 bit 6
  uint8_t pair_bits;        // register 0x104, bits 0..5
  uint8_t rhythm;           // register 0xBD bits 5..0
  uint8_t tremolo_shift;    // 2 deep, 4 shallow
  uint8_t vibrato_shift;    // 0 deep, 1 shallow
  uint8_t tremolo_pos;      // 0..209
  uint8_t tremolo;          // current tremolo value
  uint8_t vibrato_pos;      // 0..7
  uint8_t hh_bit2, hh_bit3, hh_bit7, hh_bit8, tc_bit3, tc_bit5;  // rhythm phase bits
  uint32_t noise;           // 23-bit noise register
  uint32_t timer;           // sample timer
  uint64_t eg_timer;        // 36-bit envelope timer
  uint8_t eg_state;         // toggles every sample
  uint8_t eg_timer_wrapped; // the timer wrapped on the sample before
  uint8_t eg_step;          // envelope step of this sample pair
  uint8_t eg_timer_lo;      // the timer's low two bits, kept with the step
  int32_t mix[4];           // mixing sums of outputs A..D
  // Per output: how many times each operator's output is summed into it (0..2), rebuilt on routing.
  // Padded to whole vectors: the extra weights stay 0 (they face the first feedback values).
  // The weights split where the output is summed: operators before that point count with this
  // sample's outputs (mix_weight), the rest with the sample before's (mix_weight_old).
  alignas(16) int16_t mix_weight[4][OPL3_OPERATORS + 4];
  alignas(16) int16_t mix_weight_old[4][OPL3_OPERATORS + 4];
  uint8_t mix_on[4];        // the output has a weight that is not 0; else its sum is 0
  uint8_t sequential;       // tests: process operators one by one in the chip's order, as rhythm mode does
  uint8_t baseline;         // tests: run the baseline build of the sample loop even where AVX2 is present
  int32_t rate_ratio;       // (output rate << 10) / 49716
  int32_t rate_counter;
  uint64_t ratio_magic;     // exact division by the ratio as a multiply and a shift (0: divide)
  uint8_t ratio_shift;
  int16_t prev_sample[4];   // resampler: previous and latest native samples
  int16_t last_sample[4];
};

// Shared tables, built by rule at start-up; exposed for the tests.
const uint16_t* opl3_log_sine_table();  // 256 entries
const uint16_t* opl3_exp_table();       // 256 entries

void opl3_reset(OplChip* chip, int32_t output_rate);                      // the OPL driver, tools
void opl3_write_reg(OplChip* chip, uint16_t reg, uint8_t value);           // the OPL driver, tools
void opl3_generate(OplChip* chip, int16_t out[4]);                        // one native sample; tools
void opl3_generate_resampled(OplChip* chip, int16_t out[4]);              // one output-rate sample
void opl3_generate_stream(OplChip* chip, int16_t* frames, int32_t count);  // the OPL driver: A left, B right
