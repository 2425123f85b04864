// SPDX-License-Identifier: MIT
// The headless driver with walkers: a year of the town spreads coverage along its roads, repeatably.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string run(const std::string& args) {
  const std::string command = std::string(PELLAX_BUILD_DIR) + "/tools/simrun " + args + " 2>/dev/null";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

int field(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + " ");
  return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + name.size() + 2);
}

TEST(SimrunWalkers, AYearOfTheTown) {
  const std::string a = run("--city town --seed 3 --months 12");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, run("--city town --seed 3 --months 12"));
  const size_t end = a.find_last_not_of('\n');
  const std::string last = a.substr(a.rfind('\n', end) + 1);
  EXPECT_GT(field(last, "population"), 0) << last;
  EXPECT_GT(field(last, "walkers"), 0) << last;
  EXPECT_GT(field(last, "forum"), 0) << last;
  EXPECT_GT(field(last, "security"), 0) << last;
  EXPECT_GT(field(last, "market"), 0) << last;
  // The first line is before any walker went out.
  const std::string first = a.substr(a.find('\n') + 1, a.find('\n', a.find('\n') + 1) - a.find('\n') - 1);
  EXPECT_EQ(field(first, "forum"), 0) << first;
}

}  // namespace
