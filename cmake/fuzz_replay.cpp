// SPDX-License-Identifier: MIT
// The main of a fuzz target's replayer: runs the target once on an empty input and then on
// every file of the folders (or files) named on the command line, so the tests replay the seed
// corpus and every crash reproducer in any build, without libFuzzer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

namespace {

// The inputs a command-line argument names: a file, or the regular files of a folder in name
// order. A folder that does not exist names none (a target may have no reproducers yet).
std::vector<fs::path> inputs_of(const fs::path& where) {
  std::vector<fs::path> found;
  std::error_code ec;
  if (fs::is_regular_file(where, ec)) {
    found.push_back(where);
  } else if (fs::is_directory(where, ec)) {
    for (const fs::directory_entry& e : fs::directory_iterator(where, ec)) {
      if (e.is_regular_file(ec)) found.push_back(e.path());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

// One run on a buffer of exactly the input's size, so a read past its end is a read past a
// heap block that the sanitizers see.
bool replay(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), exact.get());
  std::printf("%s\n", file.c_str());
  std::fflush(stdout);
  LLVMFuzzerTestOneInput(exact.get(), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  const uint8_t nothing = 0;
  LLVMFuzzerTestOneInput(&nothing, 0);
  size_t count = 1;
  for (int i = 1; i < argc; ++i) {
    for (const fs::path& file : inputs_of(argv[i])) {
      if (!replay(file)) {
        std::fprintf(stderr, "could not read %s\n", file.c_str());
        return 1;
      }
      ++count;
    }
  }
  std::printf("replayed %zu inputs\n", count);
  return 0;
}
