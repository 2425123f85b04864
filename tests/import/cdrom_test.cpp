// SPDX-License-Identifier: MIT
// CD-ROM drive access through a plain file standing in for a drive, and a strict fake device
// that, like a real drive, refuses reads that do not cover whole sectors.
#include "host/import/cdrom.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/import/iso9660.h"
#include "tests/import/import_fixtures.h"

namespace {

// Tests the layer that turns whole-sector device reads into a byte source, with a disc held in
// memory as the device. sample_disc builds a small ISO image, StrictDevice passes it to
// cdrom_open_device through the callbacks from device(), and read_at logs the reads it accepts so
// that a test can compare offsets and lengths. The CdromDevice carries a bare pointer to its
// StrictDevice, so that object must outlive the drive opened on it. The later tests cover the disc
// key, refused discs and drive paths.
struct StrictDevice {
  std::vector<uint8_t> disc;
  std::vector<std::pair<uint64_t, uint64_t>> reads;  // offset, length
  static int read_at(void* handle, uint64_t offset, void* buffer, uint64_t length, uint64_t* out_count) {
    auto* d = static_cast<StrictDevice*>(handle);
    *out_count = 0;
    // The count is already 0 here, so a refused read delivers nothing and leaves no log entry.
    // Offset 1000 fails on its own, and so does length 5000 at offset 0.
    if (offset % 2048 || length % 2048 || offset + length > d->disc.size()) return 0;
    d->reads.emplace_back(offset, length);
    std::memcpy(buffer, d->disc.data() + offset, length);
    *out_count = length;
    return 1;
  }
  static void close(void*) {}
  CdromDevice device() { return CdromDevice{this, read_at, close}; }
};

std::vector<uint8_t> sample_disc(uint32_t sectors) {
  fixtures::IsoImage img(sectors);
  img.descriptor(16, 1, 18, 2048);
  img.descriptor(17, 255);
  img.directory(18, 18, {{"Q7.ENG", 19, 10, false}});
  // The descriptors and the root directory lie below sector 19, so the pattern must start after
  // them.
  for (size_t i = 19 * 2048; i < img.bytes.size(); ++i) img.bytes[i] = static_cast<uint8_t>(i * 13);
  return img.bytes;
}

}  // namespace

TEST(Cdrom, UnalignedReadsGoThroughOneSector) {
  StrictDevice dev{sample_disc(200), {}};
  CdromDrive drive;
  char err[128] = "";
  ASSERT_TRUE(cdrom_open_device(dev.device(), &drive, err, sizeof err)) << err;
  EXPECT_EQ(drive.volume_size, 200u * 2048);
  ByteSource src;
  cdrom_make_source(&drive, &src);
  // Opening reads the device too, and those reads would stand in front of the three expected
  // below.
  dev.reads.clear();
  std::vector<uint8_t> buf(5000);
  uint64_t got = 0;
  ASSERT_TRUE(src.read(src.user, 1000, buf.data(), 5000, &got));
  EXPECT_EQ(got, 5000u);
  EXPECT_EQ(std::memcmp(buf.data(), dev.disc.data() + 1000, 5000), 0);
  using R = std::pair<uint64_t, uint64_t>;
  EXPECT_EQ(dev.reads, (std::vector<R>{{0, 2048}, {2048, 2048}, {4096, 2048}}));  // 1048, 2048, 1904 bytes

  dev.reads.clear();
  std::vector<uint8_t> big(300000);
  // An aligned start needs no partial first sector. 300000 bytes are 146 whole sectors (299008)
  // and 992 more: reads of 131072, 131072 and 36864, then one sector for the tail.
  ASSERT_TRUE(src.read(src.user, 4096, big.data(), big.size(), &got));
  EXPECT_EQ(dev.reads.size(), 4u);  // 128 KiB, 128 KiB, the rest of the whole sectors, the tail
  EXPECT_EQ(dev.reads[0].second, 131072u);
  EXPECT_EQ(std::memcmp(big.data(), dev.disc.data() + 4096, big.size()), 0);

  // A position equal to the volume size is a valid end that yields 0 bytes; one byte further is an
  // error.
  ASSERT_TRUE(src.read(src.user, drive.volume_size, buf.data(), 10, &got));
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(src.read(src.user, drive.volume_size + 1, buf.data(), 10, &got));

  // The ISO reader lists the disc through the drive.
  IsoFileList list;
  ASSERT_TRUE(iso9660_open(&src, &list, err, sizeof err)) << err;
  ASSERT_EQ(list.files.size(), 1u);
  EXPECT_EQ(list.files[0].path, "Q7.ENG");
  cdrom_close(&drive);
}

TEST(Cdrom, SameDiscSameKeyAndBadDiscs) {
  fixtures::TempDir tmp;
  std::vector<uint8_t> disc = sample_disc(40);
  fixtures::write_file(tmp / "drive1", std::string(disc.begin(), disc.end()));
  fixtures::write_file(tmp / "drive2", std::string(disc.begin(), disc.end()));
  uint64_t keys[2];
  for (int i = 0; i < 2; ++i) {
    CdromDevice device;
    ASSERT_TRUE(cdrom_open_file_device((tmp / ("drive" + std::to_string(i + 1))).c_str(), &device));
    CdromDrive drive;
    char err[128] = "";
    ASSERT_TRUE(cdrom_open_device(device, &drive, err, sizeof err)) << err;
    keys[i] = drive.key;
    cdrom_close(&drive);
  }
  EXPECT_EQ(keys[0], keys[1]);
  // The key comes from the 2048 bytes of sector 16, so the path plays no part and two copies
  // agree.
  EXPECT_EQ(keys[0], import_key_bytes(IMPORT_KEY_BASIS, disc.data() + 16 * 2048, 2048));

  StrictDevice blank{std::vector<uint8_t>(40 * 2048, 0), {}};
  CdromDrive drive;
  char err[128] = "";
  EXPECT_FALSE(cdrom_open_device(blank.device(), &drive, err, sizeof err));
  EXPECT_STREQ(err, "no ISO-9660 data track was found on the disc");
  StrictDevice tiny{sample_disc(40), {}};
  // Bytes 80 and 81 are the low end of the little-endian volume size. A volume of 16 sectors ends
  // with sector 15, before its own descriptor.
  tiny.disc[16 * 2048 + 80] = 16;  // a volume of 16 sectors claimed
  tiny.disc[16 * 2048 + 81] = 0;
  EXPECT_FALSE(cdrom_open_device(tiny.device(), &drive, err, sizeof err));
  EXPECT_STREQ(err, "the disc reports an invalid volume size");
}

TEST(Cdrom, DrivePaths) {
  struct Case {
    const char* path;
    int drive;
  } cases[] = {{"/dev/sr0", 1}, {"/dev/sr12", 1}, {"/dev/sda", 0}, {"/dev/sr0x", 0}, {"D:", 0},
               {"/dev/sub/sr0", 0}, {"sr0", 0}, {"", 0}, {nullptr, 0}};
  for (const Case& c : cases) EXPECT_EQ(cdrom_is_drive_path(c.path), c.drive) << (c.path ? c.path : "null");
  CdromDrive drive;
  char err[128] = "";
  EXPECT_FALSE(cdrom_open("/tmp", &drive, err, sizeof err));
  EXPECT_STREQ(err, "could not open the CD-ROM drive");
  char slots[2][128];
  // The number of drives depends on the machine, so only the slot limit can be checked.
  EXPECT_LE(cdrom_list_drives(slots, 2), 2);
}
