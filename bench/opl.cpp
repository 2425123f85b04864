// SPDX-License-Identifier: MIT
// Speed of the OPL3 emulation: seconds of audio rendered per wall second with all 18 channels keyed
// (two-operator and four-operator mixes), the worst music-pump-sized render, and, when another OPL
// emulator library is installed, our speed as a ratio to two of its emulators on the same register stream.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "host/music/music_player.h"
#include "host/music/opl3_synth.h"

#ifdef PELLAX_HAVE_ADPLUG
#include <adplug/nemuopl.h>
#include <adplug/wemuopl.h>
#endif

namespace {

// Builds one list of register writes that keys every channel, then measures how fast blocks of
// 2,048 frames come out of a chip programmed with it. Ours and Theirs take the list in their
// constructors and share the same render call, so run_realtime and seconds_per_second can drive
// either. The benchmark library's timings run first; main then times fresh chips with its own
// clock to print speeds and ratios. The pump benchmark goes another way, sending a small timbre
// bank and MIDI events through the music player.
constexpr int RATE = 44100;

struct RegWrite {
  uint16_t reg;
  uint8_t value;
};

// A busy chip: every channel keyed with a modulated voice, vibrato and tremolo on some operators.
// With four_op, the six pairs are enabled and run algorithm 1..3 mixes; the other six channels stay 2-op.
std::vector<RegWrite> busy_stream(bool four_op) {
  // Offset of each channel's first operator within a bank; the second lies 3 above it. Channel 4
  // has operators 9 and 12, and channel 13 has the same two plus 0x100.
  static constexpr uint8_t OP_OFFSET[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
  std::vector<RegWrite> w;
  // The OPL3 enable bit comes first, because the four-operator switches and the second bank's
  // channels belong to OPL3 mode.
  w.push_back({0x105, 0x01});
  w.push_back({0x104, static_cast<uint8_t>(four_op ? 0x3F : 0x00)});
  w.push_back({0x0BD, 0xC0});
  for (int c = 0; c < 18; ++c) {
    uint16_t bank = c >= 9 ? 0x100 : 0;
    int m = OP_OFFSET[c % 9];
    for (int k = 0; k < 2; ++k) {
      uint16_t op = static_cast<uint16_t>(bank + m + 3 * k);
      // Bit 0x20 holds the envelope at its sustain level while the key is on, so the voices do not
      // fade out during a long run. Odd channels add tremolo and c & 2 adds vibrato: channel 3
      // gets 0xE1.
      w.push_back({static_cast<uint16_t>(0x20 + op), static_cast<uint8_t>(0x21 | (c & 1 ? 0x80 : 0) | (c & 2 ? 0x40 : 0))});
      w.push_back({static_cast<uint16_t>(0x40 + op), static_cast<uint8_t>(k ? 0x08 : 0x18)});
      w.push_back({static_cast<uint16_t>(0x60 + op), 0xF4});
      w.push_back({static_cast<uint16_t>(0x80 + op), 0x24});
      w.push_back({static_cast<uint16_t>(0xE0 + op), static_cast<uint8_t>((c + k) & 7)});
    }
    w.push_back({static_cast<uint16_t>(bank + 0xC0 + c % 9), static_cast<uint8_t>(0x30 | 0x0A | (c % 3 == 0 ? 1 : 0))});
  }
  // Pitch and key-on go last, when every operator is already set up.
  for (int c = 0; c < 18; ++c) {
    uint16_t bank = c >= 9 ? 0x100 : 0;
    uint16_t fnum = static_cast<uint16_t>(500 + 23 * c);
    w.push_back({static_cast<uint16_t>(bank + 0xA0 + c % 9), static_cast<uint8_t>(fnum & 0xFF)});
    // Key-on, block and the top two bits of the frequency number share this register. Channel 17
    // has fnum 891 (0x37B) and block 3, so 0x7B goes to 0x1A8 and 0x2F to 0x1B8. The largest fnum,
    // 891, stays within its ten bits.
    w.push_back({static_cast<uint16_t>(bank + 0xB0 + c % 9), static_cast<uint8_t>(0x20 | (2 + c % 4) << 2 | fnum >> 8)});
  }
  return w;
}

struct Ours {
  std::unique_ptr<OplChip> chip = std::make_unique<OplChip>();
  explicit Ours(const std::vector<RegWrite>& w) {
    // The reset must precede the writes, or it would wipe the keyed voices.
    opl3_reset(chip.get(), RATE);
    for (RegWrite r : w) opl3_write_reg(chip.get(), r.reg, r.value);
  }
  void render(int16_t* frames, int n) { opl3_generate_stream(chip.get(), frames, n); }
};

#ifdef PELLAX_HAVE_ADPLUG
// Another emulator, used as a black box through its register-write and update calls.
template <class Emu>
struct Theirs {
  std::unique_ptr<Copl> emu;
  Theirs(std::unique_ptr<Copl> e, const std::vector<RegWrite>& w) : emu(std::move(e)) {
    emu->init();
    for (RegWrite r : w) {
      // The write call gets only the low eight bits, so the bank is chosen beforehand: 0x1A8
      // becomes chip 1, register 0xA8.
      emu->setchip(r.reg >> 8);
      emu->write(r.reg & 0xFF, r.value);
    }
    emu->setchip(0);
  }
  void render(int16_t* frames, int n) { emu->update(frames, n); }
};
std::unique_ptr<Copl> make_nuked() { return std::make_unique<CNemuopl>(RATE); }
std::unique_ptr<Copl> make_woody() { return std::make_unique<CWemuopl>(RATE, true, true); }
#endif

// The renderer arrives already programmed, so setup stays outside the timed loop, and each block
// continues the held voices where the last one stopped.
template <class Renderer>
void run_realtime(benchmark::State& state, Renderer& r) {
  std::vector<int16_t> frames(2 * 2048 * 2);
  int64_t rendered = 0;
  for (auto _ : state) {
    r.render(frames.data(), 2048);
    benchmark::DoNotOptimize(frames.data());
    rendered += 2048;
  }
  // The rate flag divides the seconds of audio by the measured time: 441 blocks are 20.48 seconds
  // of sound, and producing them in 0.1 seconds gives 204.8.
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(rendered) / RATE, benchmark::Counter::kIsRate);
}

void BM_Opl3_AllChannels2Op(benchmark::State& state) {
  Ours ours(busy_stream(false));
  run_realtime(state, ours);
}
BENCHMARK(BM_Opl3_AllChannels2Op);

void BM_Opl3_AllChannels4OpMix(benchmark::State& state) {
  Ours ours(busy_stream(true));
  run_realtime(state, ours);
}
BENCHMARK(BM_Opl3_AllChannels4OpMix);

#ifdef PELLAX_HAVE_ADPLUG
void BM_Other_A_AllChannels4OpMix(benchmark::State& state) {
  Theirs<CNemuopl> t(make_nuked(), busy_stream(true));
  run_realtime(state, t);
}
BENCHMARK(BM_Other_A_AllChannels4OpMix);
void BM_Other_B_AllChannels4OpMix(benchmark::State& state) {
  Theirs<CWemuopl> t(make_woody(), busy_stream(true));
  run_realtime(state, t);
}
BENCHMARK(BM_Other_B_AllChannels4OpMix);
#endif

// The music pump renders three 2,048-frame blocks at most per call: time that with 18 notes held.
void BM_MusicPumpThreeBlocks(benchmark::State& state) {
  MusicPlayer* player = music_player_create(RATE);
  // Two timbres of bank 0: patch 0 two-operator, patch 1 four-operator; directory, end marker, records.
  const uint8_t two_op[14] = {14, 0, 0, 0x21, 0x18, 0xF4, 0x24, 0x00, 0x0A, 0x21, 0x08, 0xF4, 0x24, 0x00};
  const uint8_t four_op[25] = {25,   0,    0,    0x21, 0x18, 0xF4, 0x24, 0x00, 0x8B, 0x21, 0x08, 0xF4, 0x24,
                               0x00, 0x21, 0x18, 0xF4, 0x24, 0x01, 0,    0x21, 0x08, 0xF4, 0x24, 0x02};
  // Directory entries take six bytes: patch, bank and a little-endian offset. Two entries and the
  // two-byte end marker fill 14 bytes, so the first record starts at 14 and the second at 14 + 14
  // = 28. Changing a record's length means changing the offsets too.
  std::vector<uint8_t> bank = {0, 0, 14, 0, 0, 0, 1, 0, 28, 0, 0, 0, 0xFF, 0xFF};
  bank.insert(bank.end(), two_op, two_op + 14);
  bank.insert(bank.end(), four_op, four_op + 25);
  music_player_load_bank(player, bank.data(), static_cast<int64_t>(bank.size()));
  MidiHub* hub = music_player_hub(player);
  // Channels 0 to 2 select patch 1 and start two notes each, channels 3 to 5 select patch 0 and
  // start four: 6 + 12 = 18. No note-off follows, so the keys stay down throughout the timing.
  for (int ch = 0; ch < 6; ++ch) {
    hub->sink(hub->sink_data, static_cast<uint8_t>(0xC0 | ch), ch < 3 ? 1 : 0, 0);
    for (int k = 0; k < (ch < 3 ? 2 : 4); ++k) hub->sink(hub->sink_data, static_cast<uint8_t>(0x90 | ch), 48 + 7 * k + ch, 100);
  }
  std::vector<int16_t> frames(2 * 2048);
  for (auto _ : state) {
    // One iteration is 6,144 frames, about 139 ms of sound; the reported time is to be compared
    // with that.
    for (int b = 0; b < 3; ++b) music_player_render(player, frames.data(), 2048);
    benchmark::DoNotOptimize(frames.data());
  }
  music_player_destroy(player);
}
BENCHMARK(BM_MusicPumpThreeBlocks)->Unit(benchmark::kMicrosecond);

template <class Renderer>
double seconds_per_second(Renderer& r) {
  std::vector<int16_t> frames(2 * 2048 * 2);
  // The fastest of three rounds counts, which drops rounds slowed by other work on the machine. A
  // round is 204,800 frames, about 4.64 seconds of sound, so a wall time of 0.02 seconds gives
  // about 232.
  double best = 0;
  for (int round = 0; round < 3; ++round) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) r.render(frames.data(), 2048);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    best = std::max(best, 100.0 * 2048 / RATE / wall);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (bool four : {false, true}) {
    Ours ours(busy_stream(four));
    double us = seconds_per_second(ours);
    std::printf("%s: ours %.0fx real time", four ? "4-op mix" : "2-op", us);
#ifdef PELLAX_HAVE_ADPLUG
    Theirs<CNemuopl> a(make_nuked(), busy_stream(four));
    Theirs<CWemuopl> b(make_woody(), busy_stream(four));
    double ta = seconds_per_second(a), tb = seconds_per_second(b);
    // A ratio above 1 means ours is faster: 200x against 100x prints 2.00.
    std::printf("; other emulator A %.0fx (ratio %.2f), B %.0fx (ratio %.2f)", ta, us / ta, tb, us / tb);
#endif
    std::printf("\n");
  }
  return 0;
}
