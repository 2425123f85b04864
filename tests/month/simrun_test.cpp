// SPDX-License-Identifier: MIT
// The headless driver: the same seed gives the same monthly digests, and the calendar comes out right.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct SimrunOutput {
  std::string out;
  int status;
};

SimrunOutput simrun(const std::string& args) {
  const std::string command = std::string(PELLAX_BUILD_DIR) + "/tools/simrun " + args + " 2>/dev/null";
  SimrunOutput run{"", -1};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string last_line(const std::string& text) {
  const size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return "";
  const size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

TEST(Simrun, TwoYearsOfTheTownRepeatExactly) {
  const SimrunOutput a = simrun("--city town --seed 7 --months 24");
  const SimrunOutput b = simrun("--city town --seed 7 --months 24");
  ASSERT_EQ(a.status, 0) << a.out;
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.out.rfind("year 100 month 0 ", 0), std::string::npos);  // the first line names the run
  EXPECT_NE(a.out.find("\nyear 100 month 0 "), std::string::npos);
  EXPECT_EQ(last_line(a.out).rfind("year 102 month 0 ", 0), 0u) << last_line(a.out);
  int lines = 0;
  for (char c : a.out) lines += c == '\n';
  EXPECT_EQ(lines, 1 + 1 + 24);
}

TEST(Simrun, TheSeedAndTheCityChangeTheDigest) {
  const SimrunOutput seven = simrun("--city town --seed 7 --months 6");
  const SimrunOutput eight = simrun("--city town --seed 8 --months 6");
  const SimrunOutput dense = simrun("--city dense --seed 7 --months 6");
  EXPECT_NE(last_line(seven.out), last_line(eight.out));
  EXPECT_NE(last_line(seven.out), last_line(dense.out));
  EXPECT_EQ(dense.out, simrun("--city dense --seed 7 --months 6").out);
}

TEST(Simrun, BadOptionsAreRefused) {
  for (const char* args : {"--months", "--months -3", "--seed 99999999999", "--city rome", "--speed 4"}) {
    const SimrunOutput r = simrun(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
  }
  EXPECT_EQ(simrun("--steps 214").out.find("month 1 "), std::string::npos);
  EXPECT_NE(simrun("--steps 215").out.find("month 1 "), std::string::npos);
}

}  // namespace
