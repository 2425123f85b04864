// SPDX-License-Identifier: MIT
// The headless driver: the same seed gives the same monthly digests, and the calendar comes out right.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/host_harness.h"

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

// The month lines of a run (every line after the first), split into their "name value" pairs.
std::vector<std::map<std::string, std::string>> month_lines(const std::string& out) {
  std::vector<std::map<std::string, std::string>> lines;
  std::istringstream text(out);
  std::string line;
  std::getline(text, line);  // the run's own line
  while (std::getline(text, line)) {
    std::istringstream words(line);
    std::map<std::string, std::string> fields;
    std::string name, value;
    while (words >> name >> value) fields[name] = value;
    lines.push_back(fields);
  }
  return lines;
}

int32_t changes(const std::vector<std::map<std::string, std::string>>& lines, const std::string& field) {
  int32_t n = 0;
  for (size_t i = 1; i < lines.size(); ++i) n += lines[i].at(field) != lines[i - 1].at(field);
  return n;
}

TEST(Simrun, TheTownLivesMonthByMonth) {
  const SimrunOutput run = simrun("--city town --seed 7 --months 24");
  ASSERT_EQ(run.status, 0);
  const auto lines = month_lines(run.out);
  ASSERT_EQ(lines.size(), 25u);
  // Salary and welfare leave the treasury every month; houses rise and fall with their services.
  EXPECT_EQ(changes(lines, "treasury"), 24);
  EXPECT_GE(changes(lines, "population"), 18);
  EXPECT_GE(changes(lines, "levels"), 18);
  EXPECT_GE(changes(lines, "ratings"), 4);
  EXPECT_EQ(lines.front().at("population"), "0");  // the census, not the driver, counts the people
  EXPECT_NE(lines[1].at("population"), "0");
  EXPECT_EQ(lines[1].at("messages"), "104");  // "Good Going!" at 200 people
  for (const auto& line : lines) EXPECT_EQ(line.at("mode"), "0");
}

TEST(Simrun, TheDenseCitysBusinessesProduce) {
  const auto lines = month_lines(simrun("--city dense --seed 7 --months 24").out);
  ASSERT_EQ(lines.size(), 25u);
  int32_t best = 0;
  for (const auto& line : lines) best = std::max(best, std::stoi(line.at("output")));
  EXPECT_GT(best, 0);
}

TEST(Simrun, ATownInDebtIsWarnedAndDismissed) {
  const SimrunOutput run = simrun("--city debt --seed 7 --months 36");
  ASSERT_EQ(run.status, 0);
  const auto lines = month_lines(run.out);
  ASSERT_EQ(lines.size(), 1u + 25u) << "the run stops at the 25th month end";
  EXPECT_EQ(lines[0].at("treasury"), "-5000");
  auto posted = [&lines](size_t month_end, const char* kind) {
    const std::string list = "," + lines[month_end].at("messages") + ",";
    return list.find(std::string(",") + kind + ",") != std::string::npos;
  };
  EXPECT_TRUE(posted(1, "98"));   // "No Denarii!"
  EXPECT_TRUE(posted(13, "99"));  // "Stern Warning"
  for (size_t m = 2; m < lines.size(); ++m) EXPECT_FALSE(posted(m, "98")) << m;
  for (size_t m = 0; m + 1 < lines.size(); ++m) EXPECT_EQ(lines[m].at("mode"), "0") << m;
  EXPECT_EQ(lines.back().at("mode"), "1");  // dismissed
}

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  std::string part;
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}

TEST(Simrun, TheProvinceGrowsAroundTheTown) {
  const SimrunOutput run = simrun("--city province --seed 7 --months 12");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out, simrun("--city province --seed 7 --months 12").out);
  const auto lines = month_lines(run.out);
  ASSERT_EQ(lines.size(), 13u);
  std::vector<int> farm, heavy;
  int32_t stored = -1;
  for (size_t m = 0; m < lines.size(); ++m) {
    const std::vector<std::string> sites = split(lines[m].at("sites"), '/');
    ASSERT_EQ(sites.size(), 6u);
    farm.push_back(std::stoi(sites[4]));
    heavy.push_back(std::stoi(split(lines[m].at("troops"), '/')[2]));
    const int32_t units = std::stoi(lines[m].at("warehouses"));
    if (m > 0) {
      if (stored < 15) {
        EXPECT_GT(units, stored) << "month " << m;  // the farm's produce, every month until full
      } else {
        EXPECT_EQ(units, 15) << "month " << m;
      }
    }
    stored = units;
    EXPECT_EQ(lines[m].at("mode"), "0");
  }
  EXPECT_EQ(farm, (std::vector<int>{0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
  EXPECT_EQ(stored, 15);
  EXPECT_EQ(heavy[9], 180);
  EXPECT_EQ(heavy[10], 200);  // wages of 10 at difficulty 1
  EXPECT_EQ(heavy[12], 200);
  EXPECT_NE(lines[12].at("cohorts"), "0");
  // The city-only town has no province to grow.
  const auto town = month_lines(simrun("--city town --seed 7 --months 1").out);
  EXPECT_EQ(town.back().at("sites"), "-/-/-/-/-/-");
  EXPECT_EQ(town.back().at("troops"), "0/0/0/0");
}

// The province's armies: the ship docks and leaves, the raiders wreck a farm and take a town
// site, the walled-in enemy army besieges its walls for nine months and breaks out; a year on,
// it meets the fort's legion, and the battle ends the run.
TEST(Simrun, TheProvincesArmiesMarchMonthByMonth) {
  const SimrunOutput run = simrun("--city province --seed 7 --months 12");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out, simrun("--city province --seed 7 --months 12").out);
  const auto lines = month_lines(run.out);
  ASSERT_EQ(lines.size(), 13u);
  std::string posted;
  for (const auto& line : lines) {
    posted += line.at("messages") + ",";
    EXPECT_EQ(line.at("mode"), "0");
  }
  for (const char* kind : {"95,", "114,", "113,", "96,"}) EXPECT_NE(posted.find(kind), std::string::npos) << kind;
  EXPECT_GE(changes(lines, "armies"), 4);
  EXPECT_GE(changes(lines, "peace"), 6);
  EXPECT_EQ(lines[0].at("armies"), "1:3,3:1,11:1");  // waiting to appear, the patrol, the ship
  EXPECT_NE(lines[1].at("armies").find("9:1"), std::string::npos);  // the siege
  EXPECT_NE(lines[12].at("armies").find("7:1"), std::string::npos);  // marching on the city
  EXPECT_LT(std::stoi(lines[3].at("peace")), std::stoi(lines[2].at("peace")));  // the town site taken

  const auto longer = month_lines(simrun("--city province --seed 7 --months 24").out);
  ASSERT_GT(longer.size(), 13u);
  ASSERT_LT(longer.size(), 25u);
  EXPECT_EQ(longer.back().at("mode"), "4");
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
  for (const char* args : {"--months", "--months -3", "--seed 99999999999", "--city rome", "--speed 4", "--city"}) {
    const SimrunOutput r = simrun(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
  }
  EXPECT_EQ(simrun("--steps 214").out.find("month 1 "), std::string::npos);
  EXPECT_NE(simrun("--steps 215").out.find("month 1 "), std::string::npos);
}

// The lines after the first n of a run.
std::vector<std::string> lines_after(const std::string& out, size_t n) {
  std::vector<std::string> lines;
  std::istringstream text(out);
  std::string line;
  while (std::getline(text, line)) lines.push_back(line);
  return lines.size() > n ? std::vector<std::string>(lines.begin() + long(n), lines.end()) : std::vector<std::string>{};
}

// A game saved after a year and loaded goes on month by month exactly as the run that never
// stopped; each run keeps its saves in a folder of its own.
TEST(Simrun, AYearSavedAndLoadedGoesOnAsTheUninterruptedRun) {
  for (const char* city : {"town", "province"}) {
    TempDir whole, halves;
    const SimrunOutput full =
        simrun(std::string("--city ") + city + " --seed 5 --months 24 --save " + whole.file("full.sav"));
    const SimrunOutput first =
        simrun(std::string("--city ") + city + " --seed 5 --months 12 --save " + halves.file("year.sav"));
    const SimrunOutput second = simrun("--load " + halves.file("year.sav") + " --months 12");
    ASSERT_EQ(full.status, 0) << city;
    ASSERT_EQ(first.status, 0) << city;
    ASSERT_EQ(second.status, 0) << city;
    EXPECT_EQ(read_file(halves.file("year.sav")).size(), 225745u);
    ASSERT_EQ(lines_after(first.out, 0).size(), 2u + 12u) << city;  // the run's line, month 0, months 1..12
    // The province's run ends early when its armies bring on a battle: the loaded run ends alike.
    const std::vector<std::string> tail = lines_after(full.out, 2 + 12);
    ASSERT_FALSE(tail.empty()) << city;
    EXPECT_EQ(lines_after(second.out, 2), tail) << city;
  }
}

TEST(Simrun, AFileThatIsNoSavedGameIsRefused) {
  TempDir folder;
  folder.write("short.sav", std::string(225744, '\0'));
  const SimrunOutput run = simrun("--load " + folder.file("short.sav") + " --months 1");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
}

}  // namespace
