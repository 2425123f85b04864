// SPDX-License-Identifier: MIT
// xmi2wav XMI BANK OUT.wav [--sequence N] [--rate HZ] [--seconds S]: plays one sequence of an XMI file
// with a timbre bank through the music player and writes the result as a 16-bit stereo WAV file.
// Rendering stops one second after the sequence ends, or after S seconds (default 600).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/music/music_player.h"
#include "host/music/wav_file.h"

namespace {

// Loads both inputs whole, gives the bank to a player, starts a sequence made on that player's
// hub, and pulls blocks of samples until the sequence and its tail are over or the frame limit is
// reached. All samples stay in memory, and the WAV is written only after the player is destroyed.
// Failures go through fail, whose 1 main returns; a wrong number of paths returns 2.
int fail(const std::string& message) {
  std::fprintf(stderr, "xmi2wav: %s\n", message.c_str());
  return 1;
}

// An empty file counts as read and leaves out empty.
bool read_file(const char* path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool parse_int(const char* text, long min, long max, long* out) {
  char* end = nullptr;
  // Parsing must stop at the terminator, so "12x" is refused; empty text needs its own test
  // because end would point at a terminator there too. On failure out keeps its old value.
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < min || v > max) return false;
  *out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> paths;
  long sequence = 0, rate = 44100, seconds = 600;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    long* target = a == "--sequence" ? &sequence : a == "--rate" ? &rate : a == "--seconds" ? &seconds : nullptr;
    if (target) {
      long max = target == &rate ? 192000 : 100000;
      long min = target == &rate ? 120 : 0;
      if (i + 1 >= argc || !parse_int(argv[i + 1], min, max, target)) return fail("bad value for " + a);
      ++i;
    } else if (a.rfind("--", 0) == 0) {
      return fail("unknown option " + a);
    } else {
      // Options may stand between the paths, whose order alone tells them apart.
      paths.push_back(argv[i]);
    }
  }
  if (paths.size() != 3) {
    std::fprintf(stderr, "usage: xmi2wav XMI BANK OUT.wav [--sequence N] [--rate HZ] [--seconds S]\n");
    return 2;
  }
  std::vector<uint8_t> xmi, bank;
  if (!read_file(paths[0], &xmi)) return fail(std::string("could not read ") + paths[0]);
  if (!read_file(paths[1], &bank)) return fail(std::string("could not read ") + paths[1]);

  MusicPlayer* player = music_player_create(static_cast<int32_t>(rate));
  if (!player) return fail("could not create the music player");
  if (music_player_load_bank(player, bank.data(), static_cast<int64_t>(bank.size())) <= 0) {
    music_player_destroy(player);
    return fail(std::string("the timbre bank ") + paths[1] + " was refused");
  }
  XmidiSequence* seq = xmidi_sequence_new(music_player_hub(player));
  // Stays 0 without a sequence, so the test below stops before xmidi_sequence_init.
  int64_t size = seq ? xmidi_image_size(xmi.data(), static_cast<int64_t>(xmi.size())) : 0;
  if (!seq || size == 0 || !xmidi_sequence_init(seq, xmi.data(), size, static_cast<int32_t>(sequence))) {
    music_player_destroy(player);
    return fail(std::string("no sequence ") + std::to_string(sequence) + " in " + paths[0]);
  }
  xmidi_start(seq);

  constexpr int32_t BLOCK = 2048;
  // Widened before multiplying: 100000 seconds at 192000 Hz is 19200000000 frames.
  const int64_t max_frames = static_cast<int64_t>(seconds) * rate;
  // -1 while the sequence plays, then the frames still to render, and 0 when done. At 44100 Hz the
  // tail takes 21 full blocks and one of 1092.
  int64_t tail = -1;
  std::vector<int16_t> frames;
  while (static_cast<int64_t>(frames.size() / 2) < max_frames && tail != 0) {
    int64_t n = std::min<int64_t>(BLOCK, max_frames - static_cast<int64_t>(frames.size() / 2));
    if (tail > 0) n = std::min(n, tail);
    size_t at = frames.size();
    // Two samples a frame. Resizing may move the buffer, so the write pointer is taken afterwards.
    frames.resize(at + 2 * n);
    music_player_render(player, frames.data() + at, static_cast<int32_t>(n));
    if (tail > 0) tail -= n;
    else if (xmidi_status(seq) != XMIDI_PLAYING) tail = rate;
  }
  music_player_destroy(player);
  std::string error;
  if (!write_wav_stereo16(paths[2], frames.data(), static_cast<int64_t>(frames.size() / 2),
                          static_cast<int32_t>(rate), &error))
    return fail(error);
  return 0;
}
