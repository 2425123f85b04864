// SPDX-License-Identifier: MIT
// Import throughput: a 600 MB ISO image (made by xorriso from generated files) extracted by the
// disc importer against cp of the same files, and a ZIP archive extracted by the ZIP importer
// against unzip -p to /dev/null. Each benchmark reports the importer's speed as a ratio of the
// tool's ("ratio" above 1 means faster than the tool). Everything lives in a temporary folder.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/import/game_data.h"
#include "host/import/import_common.h"
#include "host/import/zip_reader.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t ISO_BYTES = 600ull << 20;
constexpr uint64_t ZIP_BYTES = 200ull << 20;
constexpr uint64_t FILE_BYTES = 4ull << 20;

int sh(const std::string& command) { return std::system(command.c_str()); }

// Files of the game's kinds: half noise, half text-like runs, so deflate has work to do.
void generate(const std::string& root, uint64_t total, uint32_t seed) {
  const char* const kinds[] = {"SMK/F%03u.SMK", "SOUND/F%03u.WAV", "PL8/F%03u.PL8", "F%03u.RAW"};
  std::vector<char> buf(FILE_BYTES);
  uint32_t x = seed;
  for (uint32_t i = 0; uint64_t(i) * FILE_BYTES < total; ++i) {
    for (size_t j = 0; j < buf.size(); j += 4) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      uint32_t v = (j / 4096) % 2 ? x : 0x20202020u + (x & 0x0F0F0F0Fu);
      std::memcpy(&buf[j], &v, 4);
    }
    char name[64];
    std::snprintf(name, sizeof name, kinds[i % 4], i);
    fs::path p = fs::path(root) / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(buf.data(), static_cast<std::streamsize>(buf.size()));
  }
}

struct Data {
  std::string dir, iso, zip;
  Data() {
    char pattern[] = "/tmp/pellax-bench-XXXXXX";
    dir = mkdtemp(pattern);
    generate(dir + "/isotree", ISO_BYTES, 12345);
    generate(dir + "/ziptree", ZIP_BYTES, 777);
    iso = dir + "/big.iso";
    zip = dir + "/big.zip";
    if (sh("xorriso -as mkisofs -quiet -o '" + iso + "' '" + dir + "/isotree' >/dev/null 2>&1") != 0 ||
        sh("cd '" + dir + "/ziptree' && zip -q -r '" + zip + "' .") != 0)
      std::fprintf(stderr, "could not make the benchmark's images\n");
  }
  ~Data() { fs::remove_all(dir); }
};

Data& data() {
  static Data d;
  return d;
}

double seconds_of(const std::function<void()>& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_IsoImportVsCp(benchmark::State& state) {
  Data& d = data();
  std::string out = d.dir + "/out", copy = d.dir + "/copy";
  double tool_total = 0, import_total = 0;
  for (auto _ : state) {
    fs::remove_all(out);
    fs::remove_all(copy);
    char err[256] = "";
    int ok = 1;
    double t = seconds_of([&] {
      ImportFile file;
      ok = file.open(d.iso.c_str());
      ByteSource src = file_source_make(&file);
      ok = ok && gamedata_extract_disc(&src, out.c_str(), nullptr, err, sizeof err);
    });
    if (!ok) state.SkipWithError(err);
    double c = seconds_of([&] { sh("cp -r '" + d.dir + "/isotree' '" + copy + "'"); });
    state.SetIterationTime(t);
    import_total += t;
    tool_total += c;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ISO_BYTES));
  state.counters["cp_s"] = tool_total / static_cast<double>(state.iterations());
  state.counters["ratio"] = tool_total / import_total;
}

void BM_ZipImportVsUnzip(benchmark::State& state) {
  Data& d = data();
  std::string out = d.dir + "/zout";
  double tool_total = 0, import_total = 0;
  for (auto _ : state) {
    fs::remove_all(out);
    char err[256] = "";
    int ok = 1;
    double t = seconds_of([&] { ok = zip_import(d.zip.c_str(), out.c_str(), nullptr, err, sizeof err); });
    if (!ok) state.SkipWithError(err);
    double u = seconds_of([&] { sh("unzip -p '" + d.zip + "' >/dev/null"); });
    state.SetIterationTime(t);
    import_total += t;
    tool_total += u;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ZIP_BYTES));
  state.counters["unzip_s"] = tool_total / static_cast<double>(state.iterations());
  state.counters["ratio"] = tool_total / import_total;
}

}  // namespace

BENCHMARK(BM_IsoImportVsCp)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipImportVsUnzip)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
