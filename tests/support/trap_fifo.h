// SPDX-License-Identifier: MIT
// A FIFO left where a file is expected, for the tests of code that must open only regular files.
#pragma once

#include <atomic>
#include <string>
#include <thread>

// Code that opens the FIFO as a file would block for ever; after a few seconds the trap opens
// the other end, which frees such a reader and marks it as blocked.
class TrapFifo {
 public:
  explicit TrapFifo(const std::string& path);
  ~TrapFifo();
  TrapFifo(const TrapFifo&) = delete;
  TrapFifo& operator=(const TrapFifo&) = delete;
  bool blocked() const { return blocked_.load(); }

 private:
  std::string path_;
  std::atomic<bool> done_{false}, blocked_{false};
  std::thread watcher_;
};
