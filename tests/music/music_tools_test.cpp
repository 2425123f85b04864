// SPDX-License-Identifier: MIT
// The music tools as programs: oplrender on register scripts and xmi2wav on generated XMI files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/music/music_fixtures.h"

namespace {

// Runs the built command-line tools through the shell and checks their exit codes, error text and
// WAV output. Each test works in its own TempDir: it writes the input files, calls run, then reads
// back the result with read_file and parse_wav. Failures are expected as exit code 1 with a
// message on stderr, which run captures in a file in the same folder.
const std::string TOOLS = std::string(PELLAX_BUILD_DIR) + "/tools/";

int run(const std::string& command, const std::string& dir, std::string* err = nullptr) {
  std::string err_path = dir + "/stderr.txt";
  int rc = std::system((command + " 2>" + err_path).c_str());
  if (err) {
    std::vector<uint8_t> e = read_file(err_path);
    err->assign(e.begin(), e.end());
  }
  // A tool killed by a signal has no exit code and yields -1, so a crash cannot pass for the
  // expected refusal code 1.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

struct Wav {
  int rate = 0, channels = 0, bits = 0;
  std::vector<int16_t> frames;
};

// Accepts just the plain layout with a 44-byte header and the data chunk at byte 36. The size
// check comes first because the fields are read at fixed offsets.
bool parse_wav(const std::vector<uint8_t>& b, Wav* w) {
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) return false;
  auto u16 = [&](size_t at) { return b[at] | b[at + 1] << 8; };
  auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | u16(at + 2) << 16); };
  w->channels = u16(22);
  w->rate = static_cast<int>(u32(24));
  w->bits = u16(34);
  uint32_t n = u32(40);
  if (std::memcmp(b.data() + 36, "data", 4) || n + 44 > b.size()) return false;
  w->frames.resize(n / 2);
  // The samples are copied as raw bytes, so the host must be little-endian like the WAV data.
  std::memcpy(w->frames.data(), b.data() + 44, n);
  return true;
}

// The temporary stream closes at the end of the statement, so the file is complete before a tool
// opens it.
void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(OplRender, RendersAScriptAtTheNativeRate) {
  TempDir tmp;
  const std::string& dir = tmp.path;
  // F-number 580 is 0x244: 44 goes to register 0A0, and 0B0 gets 0x20 | 4 << 2 | 2 = 0x32. Writing
  // 12 after 49716 samples, one second, clears the key-on bit; the end comes at one and a half
  // seconds.
  write_text(dir + "/a.txt",
             "# a 440 Hz sine on channel 0\n"
             "0 105 01\n0 040 3F\n0 023 01\n0 043 00\n0 063 F0\n0 083 00\n0 0C0 30\n"
             "0 0A0 44\n0 0B0 32   # key on, block 4, F-number 580\n"
             "49716 0B0 12\n"
             "74574 end\n");
  ASSERT_EQ(run(TOOLS + "oplrender " + dir + "/a.txt " + dir + "/a.wav", dir), 0);
  Wav w;
  ASSERT_TRUE(parse_wav(read_file(dir + "/a.wav"), &w));
  EXPECT_EQ(w.rate, 49716);
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.bits, 16);
  ASSERT_EQ(w.frames.size(), 2u * 74574);
  std::vector<int16_t> left = left_channel(w.frames);
  // This is exactly the second with the key on, so the count of crossings reads directly as hertz.
  std::vector<int16_t> first(left.begin(), left.begin() + 49716);
  EXPECT_NEAR(rising_zero_crossings(first), 440, 1);
  EXPECT_EQ(*std::max_element(first.begin(), first.end()), 4084);
}

TEST(OplRender, RefusesBadScriptsWithOneLine) {
  TempDir tmp;
  const std::string& dir = tmp.path;
  const char* bad[] = {"0 105 01\n",                 // no end line
                       "0 200 01\n10 end\n",         // register out of range
                       "0 105 1FF\n10 end\n",        // value out of range
                       "5 105 01\n2 105 00\n9 end\n", // going back in time
                       "x 105 01\n9 end\n",
                       "9 end\n10 105 01\n"};
  for (const char* script : bad) {
    write_text(dir + "/bad.txt", script);
    std::string err;
    EXPECT_EQ(run(TOOLS + "oplrender " + dir + "/bad.txt " + dir + "/bad.wav", dir, &err), 1) << script;
    // rfind with position 0 matches only at the start of the text.
    EXPECT_EQ(err.rfind("oplrender: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

TEST(Xmi2Wav, RendersAGeneratedSequenceStably) {
  TempDir tmp;
  const std::string& dir = tmp.path;
  EventWriter w;
  w.program(0, 0).controller(0, 7, 120).program(1, 1);
  // Channel 0 notes end 4 ticks before the next step, while the 40-tick notes on channel 1 overlap
  // their successors.
  for (int i = 0; i < 8; ++i) w.note(0, 60 + 2 * i, 100, 20).note(1, 48 + i, 90, 40).delay(24);
  w.note(9, 36, 110, 10).delay(60).end();
  ASSERT_TRUE(write_file(dir + "/song.xmi", xmi_file({xmid_form(w)})));
  Timbre drum = simple_timbre(127, 36);
  // Byte 2 is the transpose, right after the two length bytes.
  drum.record[2] = 40;
  ASSERT_TRUE(write_file(dir + "/bank.opl", bank_image({simple_timbre(0, 0), simple_timbre(0, 1, true), drum})));
  std::string base = TOOLS + "xmi2wav " + dir + "/song.xmi " + dir + "/bank.opl ";
  ASSERT_EQ(run(base + dir + "/one.wav", dir), 0);
  ASSERT_EQ(run(base + dir + "/two.wav", dir), 0);
  std::vector<uint8_t> one = read_file(dir + "/one.wav"), two = read_file(dir + "/two.wav");
  // Comparing hashes keeps a failure message short where whole files would be printed.
  EXPECT_EQ(fnv1a_hex(one), fnv1a_hex(two));
  Wav wav;
  ASSERT_TRUE(parse_wav(one, &wav));
  EXPECT_EQ(wav.rate, 44100);
  // 8 x 24 + 60 ticks of music and a second of tail.
  EXPECT_NEAR(static_cast<double>(wav.frames.size() / 2), (8 * 24 + 60) * 44100.0 / 120 + 44100, 2048 + 368);
  EXPECT_GT(peak(wav.frames), 1000);

  std::string err;
  // Read as a directory entry, these bytes give patch 1, bank 2 and offset 0x06050403, far beyond
  // the seven-byte file.
  ASSERT_TRUE(write_file(dir + "/junk.opl", {1, 2, 3, 4, 5, 6, 7}));
  // Cutting the command before the bank path keeps the tool and the song and swaps in the junk
  // bank.
  EXPECT_EQ(run(base.substr(0, base.find(dir + "/bank.opl")) + dir + "/junk.opl " + dir + "/x.wav", dir, &err), 1);
  EXPECT_NE(err.find("refused"), std::string::npos) << err;
  // The bank is valid here, so the refusal must come from the bank file standing in as the song.
  EXPECT_EQ(run(TOOLS + "xmi2wav " + dir + "/bank.opl " + dir + "/bank.opl " + dir + "/x.wav", dir, &err), 1);
  EXPECT_NE(err.find("no sequence"), std::string::npos) << err;
}

}  // namespace
