// SPDX-License-Identifier: MIT
// The sounds and music mkdata writes are what the sound driver and the recorded music accept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/audio/sound_driver.h"
#include "host/audio/wav_image.h"
#include "host/music/xmidi_sequencer.h"
#include "tests/audio/fake_audio.h"

namespace {

namespace fs = std::filesystem;

// Runs mkdata into a temporary folder and feeds its output to the code that has to read it. WAV
// files go through the PCM reader and the sample driver, XMI files through the sequencer's size
// check, and the raw files are checked by size. One effect is also read by sox as an independent
// opinion.
TEST(MkdataSounds, EveryFileFitsItsReader) {
  AudioTempDir data;
  ASSERT_EQ(std::system((std::string(PELLAX_BUILD_DIR "/tools/mkdata ") + data.path + " >/dev/null").c_str()), 0);
  int wavs = 0, clips = 0;
  for (const auto& entry : fs::directory_iterator(data.path)) {
    const std::string name = entry.path().filename().string();
    const std::vector<uint8_t> bytes = read_file_bytes(entry.path().string());
    if (entry.path().extension() == ".wav") {
      ++wavs;
      WavPcm pcm{};
      EXPECT_EQ(wav_read_pcm(bytes.data(), static_cast<int64_t>(bytes.size()), &pcm), 1) << name;
      sample_init(1);
      // Handle 1 is slot 0 of sample_slots, which is why the size is checked there.
      EXPECT_EQ(sample_set_wav(1, bytes.data(), static_cast<int64_t>(bytes.size())), 1) << name;
      EXPECT_EQ(sample_slots[0].size, bytes.size()) << name;
    } else if (entry.path().extension() == ".raw" && name.size() == 7 && name[0] >= 'a' && name[0] <= 'c') {
      ++clips;
      EXPECT_EQ(bytes.size(), 11024u) << name;
    }
  }
  // The loop checks only files it finds, so these counts are what catches a missing one.
  EXPECT_EQ(wavs, 77);
  EXPECT_EQ(clips, 104);
  EXPECT_EQ(fs::file_size(data.path + "/poscl.wav"), 532u);
  EXPECT_EQ(fs::file_size(data.path + "/negcl2.wav"), 624u);
  // 44100 bytes are two seconds at the recorded music's 22050 bytes a second.
  for (const char* track : {"citypro0.raw", "citypro1.raw", "citypro2.raw", "forum0.raw", "forum1.raw",
                            "forum2.raw", "battle0.raw"})
    EXPECT_EQ(fs::file_size(data.path + "/" + track), 44100u) << track;
  for (const char* xmi : {"cityprov.xmi", "forum1.xmi", "forum2.xmi", "forum3.xmi", "batest2.xmi"}) {
    const std::vector<uint8_t> bytes = read_file_bytes(data.path + "/" + xmi);
    // Equality means the sequence data fills the file, with no bytes left over.
    EXPECT_EQ(xmidi_image_size(bytes.data(), static_cast<int64_t>(bytes.size())), static_cast<int64_t>(bytes.size()))
        << xmi;
  }
  // sox reads the effects as what they claim to be.
  const std::string info = data.path + "/info.txt";
  // info.txt is created after the folder was walked. Errors from sox land in it too and would fail
  // the comparison below.
  ASSERT_EQ(std::system(("sox --i -r " + data.path + "/fire.wav > " + info + " 2>&1").c_str()), 0);
  const std::vector<uint8_t> rate = read_file_bytes(info);
  EXPECT_EQ(std::string(rate.begin(), rate.end()), "22050\n");
}

}  // namespace
