// SPDX-License-Identifier: MIT
// The shared file primitives: regular-file opens, bounded reads, and files replaced through
// unique temporary files, also with two writers at once.
#include "host/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/host_harness.h"

namespace {

// Exercises the file primitives on real files, in a temporary folder that each test makes for
// itself. A regular file opens and reads in full, while a folder, a FIFO and a missing path are
// turned away, the FIFO without waiting for a writer. Replacement is then judged by what it leaves
// on disk: the target's bytes and mode, and the number of entries in the folder.
TEST(FileIoTest, OnlyRegularFilesOpen) {
  TempDir dir;
  const std::string file = dir.write("file", "abc");
  dir.mkdir("folder");
  TrapFifo fifo(dir.file("fifo"));
  const int fd = open_regular_fd(file.c_str());
  ASSERT_GE(fd, 0);
  char bytes[4] = {};
  EXPECT_EQ(read(fd, bytes, sizeof bytes), 3);  // a blocking descriptor again
  close(fd);
  EXPECT_EQ(open_regular_fd(dir.file("folder").c_str()), -1);
  EXPECT_EQ(open_regular_fd(dir.file("fifo").c_str()), -1);
  EXPECT_EQ(open_regular_fd(dir.file("missing").c_str()), -1);
  EXPECT_EQ(open_regular_file(dir.file("fifo").c_str()), nullptr);
  EXPECT_FALSE(fifo.blocked());
  std::string text;
  EXPECT_EQ(read_small_file(dir.file("fifo").c_str(), 100, &text), SmallFile::missing);
  EXPECT_EQ(read_small_file(file.c_str(), 3, &text), SmallFile::read);
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(read_small_file(file.c_str(), 2, &text), SmallFile::too_large);
  EXPECT_EQ(text, "");
}

TEST(FileIoTest, ReplacedFileKeepsItsModeAndAnAbandonedOneLeavesNothing) {
  TempDir dir;
  const std::string target = dir.write("target", "old");
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  ASSERT_TRUE(replace_file(target.c_str(), "new", 3));
  EXPECT_EQ(read_file(target), "new");
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  {
    // Nothing commits this file, so the end of the block destroys it with its bytes still apart
    // from the target. The folder must then hold one entry; a leftover temporary file would make
    // it two.
    ReplacingFile file;
    ASSERT_TRUE(file.open(target.c_str()));
    std::fputs("never committed", file.stream());
  }
  EXPECT_EQ(read_file(target), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
  EXPECT_FALSE(replace_file(dir.file("no/such/folder/x").c_str(), "x", 1));
}

TEST(FileIoTest, TwoWritersNeverMixTheirBytes) {
  TempDir dir;
  const std::string target = dir.file("shared");
  const std::string a(65536, 'a'), b(65536, 'b');
  std::atomic<bool> mixed{false};
  // Each pass replaces the file before reading it, and the other thread may replace it in between,
  // so either writer's 65,536 bytes are a good answer. A blend or a short file equals neither
  // string and sets mixed.
  auto writer = [&](const std::string& bytes) {
    for (int i = 0; i < 100; ++i) {
      replace_file(target.c_str(), bytes.data(), bytes.size());
      const std::string now = read_file(target);
      if (now != a && now != b) mixed = true;
    }
  };
  std::thread first(writer, std::cref(a)), second(writer, std::cref(b));
  first.join();
  second.join();
  EXPECT_FALSE(mixed.load());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

}  // namespace
