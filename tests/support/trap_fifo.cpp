// SPDX-License-Identifier: MIT
// The FIFO trap: frees a reader that blocked in its open and remembers that it did.
#include "tests/support/trap_fifo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

TrapFifo::TrapFifo(const std::string& path) : path_(path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  if (mkfifo(path.c_str(), 0644) != 0) ADD_FAILURE() << "could not make a FIFO at " << path;
  watcher_ = std::thread([this] {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!done_.load() && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Opening the writing end succeeds only while a reader waits in its open.
    while (!done_.load()) {
      const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        blocked_ = true;
        close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
}

TrapFifo::~TrapFifo() {
  done_ = true;
  watcher_.join();
}

