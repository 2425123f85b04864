// SPDX-License-Identifier: MIT
// Fuzz target: a ZIP archive's end record, central directory, classification and entry streams.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/import/zip_reader.h"

namespace {
// Writes each input to one scratch file, since the archive calls take a path, then classifies it,
// opens it and reads a few entries as streams. The file is overwritten by each input and removed
// at exit.
std::string scratch_file() {
  const char* dir = std::getenv("TMPDIR");
  // Static, so the exit handler can still reach the path; the process id keeps parallel runs
  // apart.
  static std::string path = std::string(dir && *dir ? dir : "/tmp") + "/pellax-fuzz-zip-" + std::to_string(getpid()) + ".zip";
  std::atexit([] { unlink(path.c_str()); });
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = scratch_file();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  char err[256];
  int32_t kind = 0;
  char name[512];
  zip_classify(path.c_str(), &kind, name, sizeof name, err, sizeof err);
  ZipArchive* archive = zip_open(path.c_str(), err, sizeof err);
  if (!archive) return 0;
  size_t tried = 0;
  for (const ZipEntry& e : archive->entries) {
    // Directories are skipped without being counted, and only the first four other entries are
    // tried, which bounds the work per input.
    if (e.is_directory || ++tried > 4) continue;
    char safe[512];
    zip_sanitize_name(e.name.c_str(), safe, sizeof safe);
    ZipStream stream;
    if (!zip_stream_open(&stream, path.c_str(), e.name.c_str(), err, sizeof err)) continue;
    ByteSource src;
    zip_stream_make_source(&stream, &src);
    uint8_t buf[4096];
    uint64_t got = 0;
    src.read(src.user, src.size / 2, buf, sizeof buf, &got);
    src.read(src.user, 0, buf, sizeof buf, &got);  // backward: inflated again
    // Only entries with a stated size below 1 MiB are verified, to keep a run short.
    if (src.size < (1u << 20)) zip_stream_verify(&stream, err, sizeof err);
    zip_stream_close(&stream);
  }
  zip_close(archive);
  return 0;
}
