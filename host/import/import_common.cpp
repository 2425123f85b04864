// SPDX-License-Identifier: MIT
// Plain-file byte sources and the small helpers every importer shares.
#include "host/import/import_common.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/file_io.h"

// Presents plain files as byte sources and gives the importers their bounded error texts, progress
// calls, path check, key step and full-buffer writes. An ImportFile owns its descriptor, while a
// ByteSource made from it borrows the object and copies its size, so open the file first and keep
// it alive as long as the source is read.
ImportFile::~ImportFile() { close(); }

int ImportFile::open(const char* path) {
  // Dropping the previous descriptor first means a failed open leaves the object closed, with fd
  // -1 and size 0.
  close();
  if (!path || !*path) return 0;
  int f = open_regular_fd(path);
  if (f < 0) return 0;
  struct stat st;
  if (fstat(f, &st) != 0) {
    ::close(f);
    return 0;
  }
  fd = f;
  size = static_cast<uint64_t>(st.st_size);
  return 1;
}

void ImportFile::close() {
  if (fd >= 0) ::close(fd);
  fd = -1;
  size = 0;
}

int file_source_read(void* user, uint64_t offset, void* buffer, uint64_t length, uint64_t* out_count) {
  if (out_count) *out_count = 0;
  auto* file = static_cast<ImportFile*>(user);
  // off_t is signed, so a larger offset would turn negative in the cast for pread.
  if (!file || file->fd < 0 || offset > static_cast<uint64_t>(INT64_MAX)) return 0;
  uint64_t done = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < length) {
    uint64_t want = length - done;
    if (want > (1u << 30)) want = 1u << 30;
    ssize_t got = pread(file->fd, out + done, want, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      // Even a failed read tells the caller how many bytes arrived before the error.
      if (out_count) *out_count = done;
      return 0;
    }
    if (got == 0) break;  // the end of the file: what came is the answer
    done += static_cast<uint64_t>(got);
  }
  if (out_count) *out_count = done;
  return 1;
}

ByteSource file_source_make(ImportFile* file) {
  return ByteSource{file, file ? file->size : 0, file_source_read};
}

void import_set_error(char* out, size_t size, const char* text) {
  if (out && size) std::snprintf(out, size, "%s", text ? text : "");
}

void import_report(const ImportProgress* progress, const char* title, uint64_t bytes_done,
                   uint64_t bytes_total, uint64_t files_done, uint64_t files_total) {
  if (progress && progress->callback)
    progress->callback(progress->user, title, bytes_done, bytes_total, files_done, files_total);
}

int import_is_safe_relative(const char* path) {
  if (!path || !*path || *path == '/') return 0;
  const char* component = path;
  // The loop also visits the terminating NUL, so the last component gets the same checks; "a/"
  // fails because nothing follows its slash.
  for (const char* p = path;; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '/' || c == 0) {
      size_t n = static_cast<size_t>(p - component);
      if (n == 0) return 0;
      if (n == 1 && component[0] == '.') return 0;
      if (n == 2 && component[0] == '.' && component[1] == '.') return 0;
      if (c == 0) return 1;
      component = p + 1;
      continue;
    }
    if (c < 32 || c > 126 || c == ':' || c == '\\') return 0;
  }
}

// Feeding the result back in as h continues the key, so two pieces give the same value as one
// joined buffer.
uint64_t import_key_bytes(uint64_t h, const void* bytes, size_t length) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < length; ++i) h = (h ^ b[i]) * IMPORT_KEY_PRIME;
  return h;
}

int import_write_all(int fd, const void* data, size_t length) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (length) {
    ssize_t put = write(fd, p, length);
    if (put < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    // A write that takes nothing counts as failure, since retrying could loop forever.
    if (put == 0) return 0;
    p += put;
    length -= static_cast<size_t>(put);
  }
  return 1;
}

int import_create_file(const char* path) {
  return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
}
