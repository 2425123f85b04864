// SPDX-License-Identifier: MIT
// Regular-file opens, bounded small-file reads and files replaced through unique temporaries.
#include "host/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Commits a rename to the disk: the folder that holds the new name.
void sync_parent(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

}  // namespace

int open_regular_fd(const char* path) {
  if (!path || !*path) return -1;
  // Non-blocking, so that opening a FIFO returns at once; fstat then tells what it is.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st;
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::FILE* open_regular_file(const char* path) {
  const int fd = open_regular_fd(path);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "rb");
  if (!file) close(fd);
  return file;
}

SmallFile read_small_file(const char* path, size_t limit, std::string* out) {
  out->clear();
  const int fd = open_regular_fd(path);
  if (fd < 0) return SmallFile::missing;
  struct stat st;
  SmallFile result = SmallFile::read;
  if (fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) > limit) {
    result = SmallFile::too_large;
  } else {
    // Read in blocks up to one byte past the limit, so a file that grew meanwhile is caught too.
    char block[4096];
    for (;;) {
      const ssize_t n = read(fd, block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = SmallFile::missing;
        break;
      }
      if (n == 0) break;
      out->append(block, static_cast<size_t>(n));
      if (out->size() > limit) {
        result = SmallFile::too_large;
        break;
      }
    }
  }
  close(fd);
  if (result != SmallFile::read) out->clear();
  return result;
}

ReplacingFile::~ReplacingFile() { abandon(); }

bool ReplacingFile::open(const char* target) {
  abandon();
  if (!target || !*target) return false;
  target_ = target;
  temp_ = target_ + ".XXXXXX";
  // mkstemp creates the name exclusively (O_CREAT | O_EXCL): a link left at it is never followed.
  const int fd = mkostemp(temp_.data(), O_CLOEXEC);
  if (fd < 0) {
    temp_.clear();
    return false;
  }
  struct stat old_file;
  const mode_t mode = stat(target, &old_file) == 0 && S_ISREG(old_file.st_mode) ? (old_file.st_mode & 0777) : 0644;
  stream_ = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
  if (!stream_) {
    close(fd);
    unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  return true;
}

bool ReplacingFile::commit() {
  if (!stream_) return false;
  bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
  ok = fsync(fileno(stream_)) == 0 && ok;
  ok = std::fclose(stream_) == 0 && ok;
  stream_ = nullptr;
  if (ok && std::rename(temp_.c_str(), target_.c_str()) == 0) {
    temp_.clear();
    sync_parent(target_);
    return true;
  }
  abandon();
  return false;
}

void ReplacingFile::abandon() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

bool replace_file(const char* path, const void* data, size_t length) {
  if (length > 0 && !data) return false;
  ReplacingFile file;
  if (!file.open(path)) return false;
  if (length > 0 && std::fwrite(data, 1, length, file.stream()) != length) return false;
  return file.commit();
}
