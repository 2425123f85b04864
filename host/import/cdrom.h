// SPDX-License-Identifier: MIT
// CD-ROM drives: naming, listing and media checks, and a drive's data as a ByteSource.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/import/import_common.h"

// The device a drive is read through. The Linux block device is one; tests put a plain file
// (or a stricter fake) in its place. Reads start and end on 2048-byte sector boundaries.
struct CdromDevice {
  void* handle;
  // Non-zero on success; *out_count receives the bytes read (0 at the end of the medium).
  int (*read_at)(void* handle, uint64_t offset, void* buffer, uint64_t length, uint64_t* out_count);
  void (*close)(void* handle);
};

// An open drive: its device, the volume size and the disc's key.
struct CdromDrive {
  CdromDevice device;  // handle null when closed
  uint64_t volume_size;
  uint64_t key;
};

// Called by the drive checks: 1 with the device to open for a drive path.
int cdrom_get_device_path(const char* path, char* out_device, size_t device_size);
// Called by the classification and the launcher: 1 when the path names a CD-ROM drive.
int cdrom_is_drive_path(const char* path);
// Called by the launcher's drive scan: the drives written, at most max_count, into 128-byte slots.
int cdrom_list_drives(char (*out_slots)[128], int max_count);
// Called by the launcher's drive scan: 1 when the drive holds a readable disc.
int cdrom_media_present(const char* path);
// Called by the driver: 1 with the drive open, its volume size and its key.
int cdrom_open(const char* path, CdromDrive* out, char* out_error, size_t error_size);
// Called by cdrom_open, and by tests with a device of their own: 1 with the disc identified.
int cdrom_open_device(CdromDevice device, CdromDrive* out, char* out_error, size_t error_size);
// Called after cdrom_open: a source of the volume size whose read is cdrom_read.
void cdrom_make_source(CdromDrive* drive, ByteSource* out);
// The ByteSource read of a drive: unaligned ends pass through one sector, runs go straight.
int cdrom_read(void* user, uint64_t offset, void* buffer, uint64_t length, uint64_t* out_count);
// Called by whoever opened the drive; null is fine.
void cdrom_close(CdromDrive* drive);
// Called by tests and cdrom_open: a plain file or block device opened read-only as a device.
int cdrom_open_file_device(const char* path, CdromDevice* out);
