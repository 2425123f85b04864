// SPDX-License-Identifier: MIT
// The golden-image helper itself: PNG round trip, a readable diff, and a clear word when the file is missing.
#include "tests/support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/gfx/graphics.h"

namespace {

// Runs a comparison with the update switch off, so a self-test can never rewrite an expectation.
class GoldenTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    const char* v = std::getenv("PELLAX_UPDATE_GOLDEN");
    if (v != nullptr) saved = v;
    unsetenv("PELLAX_UPDATE_GOLDEN");
  }
  void TearDown() override {
    if (!saved.empty()) setenv("PELLAX_UPDATE_GOLDEN", saved.c_str(), 1);
    FrameTest::TearDown();
  }
  std::string saved;
};

TEST_F(GoldenTest, PaletteImageRoundTrip) {
  IndexImage image;
  image.width = 5;
  image.height = 3;
  for (int i = 0; i < 15; ++i) image.pixels.push_back(static_cast<uint8_t>(i * 17));
  for (int i = 0; i < 768; ++i) image.palette.push_back(static_cast<uint8_t>(i * 7));
  const std::string path = (std::filesystem::temp_directory_path() / "pellax_golden_round_trip.png").string();
  std::string error;
  ASSERT_TRUE(write_index_png(path, image, error)) << error;
  IndexImage back;
  ASSERT_TRUE(read_index_png(path, back, error)) << error;
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.pixels, image.pixels);
  EXPECT_EQ(back.palette, image.palette);
  std::filesystem::remove(path);
  EXPECT_FALSE(read_index_png(path, back, error));
}

TEST_F(GoldenTest, MismatchIsDescribed) {
  // The stored arrow at the corner, compared with an empty frame.
  const ::testing::AssertionResult r = frame_matches_golden("gfx_cursor_corner", GoldenRect{608, 448, 32, 32});
  ASSERT_FALSE(r);
  const std::string message = r.message();
  EXPECT_NE(message.find("pixels differ within (630,470)"), std::string::npos) << message;
  EXPECT_NE(message.find("golden-actual"), std::string::npos) << message;
}

TEST_F(GoldenTest, MissingExpectationSaysHowToMakeIt) {
  const ::testing::AssertionResult r = frame_matches_golden("no_such_picture", GoldenRect{0, 0, 8, 8});
  ASSERT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("PELLAX_UPDATE_GOLDEN=1"), std::string::npos);
  EXPECT_FALSE(frame_matches_golden("x", GoldenRect{600, 0, 64, 8}));  // outside the frame
}

}  // namespace
