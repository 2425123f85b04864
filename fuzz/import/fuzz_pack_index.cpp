// SPDX-License-Identifier: MIT
// Fuzz target: an asset pack's index, activated with the default profile and a named one.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/import/asset_pack.h"

namespace fs = std::filesystem;

namespace {
std::string make_pack() {
  const char* dir = std::getenv("TMPDIR");
  static fs::path pack = fs::path(dir && *dir ? dir : "/tmp") / ("pellax-fuzz-pack-" + std::to_string(getpid()));
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(pack, ignored);
  });
  fs::create_directories(pack / "OBJECTS");
  for (const char* o : {"O1", "O2", "a", "b"}) std::fclose(std::fopen((pack / "OBJECTS" / o).c_str(), "wb"));
  return pack.string();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string pack = make_pack();
  FILE* f = std::fopen((pack + "/Q7PACK.IDX").c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  char folder[4096], err[256];
  if (assetpack_activate(pack.c_str(), nullptr, folder, sizeof folder, err, sizeof err) ||
      assetpack_activate(pack.c_str(), "EN", folder, sizeof folder, err, sizeof err)) {
    // Activation writes inside the pack only.
    if (fs::path(folder).parent_path() != fs::path(pack)) std::abort();
  }
  // Keep the pack small: remove the views made by this input.
  for (const auto& e : fs::directory_iterator(pack))
    if (e.path().filename().string().rfind("ACTIVE-", 0) == 0) fs::remove_all(e.path());
  return 0;
}
