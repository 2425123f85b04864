// SPDX-License-Identifier: MIT
// CD-ROM drive access on Linux: drives from /proc/sys/dev/cdrom/info (or /dev/sr*), a media
// check by reading sector 16, and whole-sector reads with pread.
#include "host/import/cdrom.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <climits>
#include <new>
#include <cstring>
#include <string>
#include <vector>

#include "host/import/iso9660.h"

namespace {

// Turns a drive path into a stream of disc data that the importer can read like a file. A path is
// first checked against the drives the system knows, then opened as a device, then searched for
// the ISO-9660 descriptor that gives the disc's size and key. Later reads go through a CdromDrive,
// which owns the device handle from then on, so the drive must stay open and in place while a
// ByteSource points at it. The device wants whole sectors, and cdrom_read hides that from its
// callers.
constexpr uint64_t SECTOR = 2048;
constexpr uint64_t DIRECT_MAX = 131072;

int fail(char* out, size_t size, const char* text) {
  import_set_error(out, size, text);
  return 0;
}

struct FdHandle {
  int fd;
};

int fd_read_at(void* handle, uint64_t offset, void* buffer, uint64_t length, uint64_t* out_count) {
  ImportFile file;  // borrows the descriptor for the read, then lets it go
  file.fd = static_cast<FdHandle*>(handle)->fd;
  int ok = file_source_read(&file, offset, buffer, length, out_count);
  file.fd = -1;
  return ok;
}

void fd_close(void* handle) {
  auto* h = static_cast<FdHandle*>(handle);
  ::close(h->fd);
  delete h;
}

// The kernel's names of its CD-ROM drives ("sr0"), from /proc, else the /dev/sr* nodes.
std::vector<std::string> drive_names() {
  std::vector<std::string> names;
  if (FILE* f = std::fopen("/proc/sys/dev/cdrom/info", "r")) {
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, "drive name:", 11) != 0) continue;
      char* p = line + 11;
      while (*p) {
        while (*p == ' ' || *p == '\t') ++p;
        char* start = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n') ++p;
        if (p > start) names.emplace_back(start, static_cast<size_t>(p - start));
        // Neither scan above moves past a newline, so without this break the loop would stay on it
        // for good.
        if (*p == '\n') break;
      }
    }
    std::fclose(f);
    // /proc lists the newest drive first; the player expects the first drive first.
    std::vector<std::string> ordered(names.rbegin(), names.rend());
    names.swap(ordered);
  }
  if (names.empty()) {
    if (DIR* d = opendir("/dev")) {
      while (dirent* e = readdir(d)) {
        const char* n = e->d_name;
        if (n[0] == 's' && n[1] == 'r' && n[2] >= '0' && n[2] <= '9') names.emplace_back(n);
      }
      closedir(d);
      std::sort(names.begin(), names.end());
    }
  }
  return names;
}

// A name that starts with "sr" is judged by its shape alone: "sr7" passes even when no such drive
// exists, and "sr0x" fails. Names that start otherwise must be in the drive list.
bool is_drive_name(const char* base) {
  if (base[0] == 's' && base[1] == 'r' && base[2]) {
    for (const char* p = base + 2; *p; ++p)
      if (*p < '0' || *p > '9') return false;
    return true;
  }
  for (const std::string& n : drive_names())
    if (n == base) return true;
  return false;
}

}  // namespace

int cdrom_get_device_path(const char* path, char* out, size_t out_size) {
  if (!path || std::strncmp(path, "/dev/", 5) != 0 || std::strlen(path) >= IMPORT_PATH_MAX) return 0;
  const char* base = path + 5;
  bool ok = !std::strchr(base, '/') && is_drive_name(base);
  if (!ok) {
    // A link such as /dev/cdrom names the drive it points at.
    char resolved[PATH_MAX];
    if (realpath(path, resolved) && std::strncmp(resolved, "/dev/", 5) == 0 &&
        !std::strchr(resolved + 5, '/') && is_drive_name(resolved + 5))
      ok = true;
  }
  if (!ok) return 0;
  // The caller gets the path as given, not the target of a link, and 0 when it does not fit.
  int n = std::snprintf(out, out_size, "%s", path);
  return n >= 0 && static_cast<size_t>(n) < out_size;
}

int cdrom_is_drive_path(const char* path) {
  char device[IMPORT_PATH_MAX];
  return cdrom_get_device_path(path, device, sizeof device);
}

int cdrom_list_drives(char (*out_slots)[128], int max_count) {
  int count = 0;
  for (const std::string& n : drive_names()) {
    if (count >= max_count) break;
    std::snprintf(out_slots[count++], 128, "/dev/%s", n.c_str());
  }
  return count;
}

int cdrom_open_file_device(const char* path, CdromDevice* out) {
  // On Linux O_NONBLOCK lets a CD-ROM drive open with no disc in it, so a missing disc shows at
  // the first read and not here.
  int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return 0;
  auto* h = new (std::nothrow) FdHandle{fd};
  if (!h) {
    ::close(fd);
    return 0;
  }
  *out = CdromDevice{h, fd_read_at, fd_close};
  return 1;
}

int cdrom_media_present(const char* path) {
  char device_path[IMPORT_PATH_MAX];
  CdromDevice device;
  if (!cdrom_get_device_path(path, device_path, sizeof device_path) || !cdrom_open_file_device(device_path, &device))
    return 0;
  uint8_t sector[SECTOR];
  uint64_t got = 0;
  // Sector 16 is where the ISO-9660 descriptors start; a short read counts as no disc.
  int ok = device.read_at(device.handle, 16 * SECTOR, sector, SECTOR, &got) && got == SECTOR;
  device.close(device.handle);
  return ok;
}

// Takes over the device: a failure closes it through cdrom_close, and after success the caller
// must close the drive.
int cdrom_open_device(CdromDevice device, CdromDrive* out, char* err, size_t err_size) {
  *out = CdromDrive{};
  out->device = device;
  uint8_t sector[SECTOR];
  for (uint64_t s = 16; s <= 255; ++s) {
    uint64_t done = 0;
    while (done < SECTOR) {
      uint64_t got = 0;
      if (!device.read_at(device.handle, s * SECTOR + done, sector + done, SECTOR - done, &got) || got == 0) break;
      done += got;
    }
    if (done < SECTOR) break;
    if (std::memcmp(sector + 1, "CD001", 5) != 0 || sector[6] != 1) continue;
    // Type 255 ends the descriptor set, and type 1 is the primary descriptor, the one whose size
    // field is read here.
    if (sector[0] == 255) break;
    if (sector[0] != 1) continue;
    uint64_t blocks = static_cast<uint64_t>(sector[80]) | static_cast<uint64_t>(sector[81]) << 8 |
                      static_cast<uint64_t>(sector[82]) << 16 | static_cast<uint64_t>(sector[83]) << 24;
    out->volume_size = blocks * SECTOR;
    // 34815 is one byte less than 17 sectors, so a volume must reach past its own descriptor in
    // sector 16: 16 blocks give 32768 and are refused, 17 give 34816 and pass.
    if (out->volume_size <= 34815) {
      cdrom_close(out);
      return fail(err, err_size, "the disc reports an invalid volume size");
    }
    // The key covers this one descriptor sector, so a disc keeps its key in whichever drive it is
    // read.
    out->key = import_key_bytes(IMPORT_KEY_BASIS, sector, SECTOR);
    return 1;
  }
  cdrom_close(out);
  return fail(err, err_size, "no ISO-9660 data track was found on the disc");
}

int cdrom_open(const char* path, CdromDrive* out, char* err, size_t err_size) {
  *out = CdromDrive{};
  char device_path[IMPORT_PATH_MAX];
  CdromDevice device;
  if (!cdrom_get_device_path(path, device_path, sizeof device_path) || !cdrom_open_file_device(device_path, &device))
    return fail(err, err_size, "could not open the CD-ROM drive");
  return cdrom_open_device(device, out, err, err_size);
}

void cdrom_make_source(CdromDrive* drive, ByteSource* out) {
  out->user = drive;
  out->size = drive->volume_size;
  out->read = cdrom_read;
}

// Gives 1 only when the whole length, cut to the volume's end, has arrived. With offset 1000 and
// length 5000 it copies 1048 bytes from sector 0, reads sector 1 straight into the buffer and
// copies the last 1904 bytes from sector 2. An offset equal to the volume size succeeds with 0
// bytes.
int cdrom_read(void* user, uint64_t offset, void* buffer, uint64_t length, uint64_t* out_count) {
  if (out_count) *out_count = 0;
  auto* drive = static_cast<CdromDrive*>(user);
  if (!drive || !drive->device.handle || offset > drive->volume_size) return 0;
  if (length > drive->volume_size - offset) length = drive->volume_size - offset;
  auto* out = static_cast<uint8_t*>(buffer);
  uint8_t bounce[SECTOR];
  uint64_t done = 0;
  while (done < length) {
    uint64_t pos = offset + done, left = length - done, got = 0;
    if (pos % SECTOR != 0 || left < SECTOR) {
      uint64_t start = pos / SECTOR * SECTOR, filled = 0;
      while (filled < SECTOR) {
        if (!drive->device.read_at(drive->device.handle, start + filled, bounce + filled, SECTOR - filled, &got) ||
            got == 0)
          return 0;
        filled += got;
      }
      uint64_t piece = SECTOR - (pos - start);
      if (piece > left) piece = left;
      std::memcpy(out + done, bounce + (pos - start), piece);
      done += piece;
    } else {
      uint64_t run = left / SECTOR * SECTOR;
      if (run > DIRECT_MAX) run = DIRECT_MAX;
      if (!drive->device.read_at(drive->device.handle, pos, out + done, run, &got) || got == 0) return 0;
      done += got;
    }
  }
  if (out_count) *out_count = length;
  return 1;
}

void cdrom_close(CdromDrive* drive) {
  if (!drive) return;
  // The reset below clears the handle, so closing the same drive a second time does nothing.
  if (drive->device.handle && drive->device.close) drive->device.close(drive->device.handle);
  *drive = CdromDrive{};
}
