// SPDX-License-Identifier: MIT
// The crash reporter in child processes: an abort and a write through a bad pointer each leave a
// report and a minidump, and the next start finds the report.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "host/app.h"
#include "host/crash.h"
#include "tests/support/host_harness.h"

namespace {

volatile int* volatile bad_pointer = reinterpret_cast<int*>(0x10);

// Runs how in a child with the reporter installed over dir; the child's stderr goes to a file.
int crash_child(const TempDir& dir, void (*how)()) {
  const std::string err = dir.file("stderr.txt");
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(err.c_str(), "w", stderr)) _exit(100);
    crash_prepare_paths(dir.path().c_str());
    crash_install();
    how();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The report (or dump beside it) that the next start's crash notice names.
std::string find_file(const TempDir& dir, const char* suffix) {
  AppState app;
  std::snprintf(app.user_dir, sizeof app.user_dir, "%s", dir.path().c_str());
  const char* notice = app_find_crash_notice(&app);
  if (!notice) return {};
  const std::string shown = notice;
  const std::string name = shown.substr(shown.rfind("crash-"));
  return dir.file(name.substr(0, name.size() - 4) + suffix);
}

uint32_t u32_at(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// Checks the minidump's header and that its streams lie inside the file.
void expect_minidump(const std::string& dump, uint32_t signal_number) {
  ASSERT_GE(dump.size(), 32u);
  EXPECT_EQ(dump.substr(0, 4), "MDMP");
  const uint32_t streams = u32_at(dump, 8);
  const uint32_t directory = u32_at(dump, 12);
  ASSERT_EQ(streams, 6u);
  bool saw_thread = false, saw_exception = false, saw_modules = false;
  for (uint32_t i = 0; i < streams; ++i) {
    const uint32_t type = u32_at(dump, directory + 12 * i);
    const uint32_t size = u32_at(dump, directory + 12 * i + 4);
    const uint32_t rva = u32_at(dump, directory + 12 * i + 8);
    EXPECT_LE(static_cast<uint64_t>(rva) + size, dump.size());
    if (type == 3) {
      saw_thread = u32_at(dump, rva) == 1 && u32_at(dump, rva + 4 + 32) > 0;  // stack bytes present
    }
    if (type == 6) saw_exception = u32_at(dump, rva + 8) == signal_number;
    if (type == 4) {
      // Modules with their ELF build ids, so a reader finds their debug files.
      const uint32_t count = u32_at(dump, rva);
      uint32_t with_id = 0;
      for (uint32_t m = 0; m < count; ++m) {
        const uint32_t record = rva + 4 + 108 * m;
        if (u32_at(dump, record + 76) > 4 && u32_at(dump, u32_at(dump, record + 80)) == 0x4270454C) ++with_id;
      }
      saw_modules = count > 0 && with_id > 0;
    }
  }
  EXPECT_TRUE(saw_thread);
  EXPECT_TRUE(saw_exception);
  EXPECT_TRUE(saw_modules);
}

TEST(CrashTest, AbortExitsThreeWithReportAndDump) {
  TempDir dir;
  EXPECT_EQ(crash_child(dir, [] { std::abort(); }), 3);
  const std::string report_path = find_file(dir, ".txt");
  ASSERT_FALSE(report_path.empty()) << "no crash notice";
  const std::string report = read_file(report_path);
  EXPECT_EQ(report.rfind("\nPellax II 1.0.3 crashed: abort\n", 0), 0u) << report;
  EXPECT_NE(report.find("#0 0x"), std::string::npos);
  EXPECT_NE(report.find("A minidump was written to " + dir.path() + "/crash-"), std::string::npos);
  EXPECT_NE(report.find("Please report it"), std::string::npos);
  const std::string err = read_file(dir.file("stderr.txt"));
  EXPECT_NE(err.find("This report was also written to " + report_path), std::string::npos);
  EXPECT_EQ(report.find("This report was also written"), std::string::npos);
  expect_minidump(read_file(find_file(dir, ".dmp")), SIGABRT);
}

TEST(CrashTest, WriteThroughABadPointerNamesTheAccess) {
  TempDir dir;
  EXPECT_EQ(crash_child(dir, [] { *bad_pointer = 1; }), 128 + SIGSEGV);
  const std::string report = read_file(find_file(dir, ".txt"));
  EXPECT_NE(report.find("crashed: access violation (0x0000000b) at 0x"), std::string::npos) << report;
  EXPECT_NE(report.find(", writing address 0x10\n"), std::string::npos) << report;
  // The faulting frame is this test's lambda, symbolised with its source line.
  EXPECT_NE(report.find("#0 0x"), std::string::npos);
  EXPECT_NE(report.find("crash_test.cpp:"), std::string::npos) << report;
  expect_minidump(read_file(find_file(dir, ".dmp")), SIGSEGV);
}

volatile int recursion_limit = 1 << 30;  // never reached: the stack runs out first

int recurse(int depth) {
  volatile char pad[4096];
  pad[0] = static_cast<char>(depth);
  if (depth >= recursion_limit) return pad[0];
  return recurse(depth + 1) + pad[0];
}

TEST(CrashTest, StackOverflowOnAnotherThreadIsReported) {
  TempDir dir;
  const int status = crash_child(dir, [] {
    std::thread([] {
      crash_install_thread();
      recurse(0);
    }).join();
  });
  EXPECT_EQ(status, 128 + SIGSEGV);
  const std::string report = read_file(find_file(dir, ".txt"));
  EXPECT_NE(report.find("crashed: stack overflow"), std::string::npos) << report;
}

// Made before the thread's signal stack, so it goes after it and sees what the thread's end left.
struct SignalStackWitness {
  bool made = false;
  std::atomic<int>* flags_at_end = nullptr;
  ~SignalStackWitness() {
    stack_t current{};
    if (made && sigaltstack(nullptr, &current) == 0) flags_at_end->store(current.ss_flags);
  }
};

TEST(CrashTest, AThreadsSignalStackIsSwitchedOffBeforeItIsFreed) {
  std::atomic<int> flags{-1};
  std::thread([&flags] {
    thread_local SignalStackWitness witness;
    witness.made = true;
    witness.flags_at_end = &flags;
    crash_install_thread();
    stack_t current{};
    ASSERT_EQ(sigaltstack(nullptr, &current), 0);
    EXPECT_EQ(current.ss_flags & SS_DISABLE, 0);  // installed while the thread runs
  }).join();
  EXPECT_NE(flags.load() & SS_DISABLE, 0);
}

TEST(CrashTest, LongUserFolderKeepsItsReport) {
  TempDir dir;
  std::string deep = dir.path();
  while (deep.size() < 1200) deep += "/a-rather-long-folder-name-for-this-test";
  ASSERT_LT(deep.size() + 30, CRASH_PATH_MAX);
  crash_prepare_paths(deep.c_str());
  EXPECT_EQ(std::string(crash_report_name()).rfind(deep + "/crash-", 0), 0u);
  EXPECT_EQ(std::string(crash_dump_name()).substr(std::strlen(crash_dump_name()) - 4), ".dmp");
  struct stat st;
  EXPECT_EQ(stat(deep.c_str(), &st), 0);
  const std::string too_long(CRASH_PATH_MAX, 'x');
  crash_prepare_paths(too_long.c_str());
  EXPECT_STREQ(crash_report_name(), "");
  EXPECT_STREQ(crash_dump_name(), "");
}

}  // namespace
