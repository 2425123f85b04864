// SPDX-License-Identifier: MIT
// ZIP archives: the central directory (ZIP64 included), entry reads through raw inflate,
// the import of game files with quotas and CRC-32 checks, and seekable entry streams.
#include "host/import/zip_reader.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_set>

namespace {

// Parses ZIP archives and delivers entry bytes into a buffer, into a folder, or as a seekable
// stream. zip_open locates the end record and turns the central directory into a list of entries;
// readers and entry pointers refer into that archive, so zip_close must come after their last use.
// An entry is read with zip_entry_open, repeated zip_entry_read and a final zip_entry_end. Inflate
// can only move forward, so ZipStream adds a position, restarts and a running CRC-32 on top to
// serve reads at arbitrary offsets.
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint64_t le64(const uint8_t* p) { return le32(p) | static_cast<uint64_t>(le32(p + 4)) << 32; }

int fail(char* out, size_t size, const char* text) {
  import_set_error(out, size, text);
  return 0;
}

// Exactly length bytes at offset, or 0.
int read_exact(const ImportFile* file, uint64_t offset, void* buffer, uint64_t length) {
  // file_source_read succeeds with a short count at the end of the file, so the count has to be
  // compared as well. The cast only satisfies its untyped parameter; the read does not change the
  // object.
  uint64_t got = 0;
  return file_source_read(const_cast<ImportFile*>(file), offset, buffer, length, &got) && got == length;
}

// Keeps zlib's state and its input buffer in one heap block, because next_in points into input
// between calls and unconsumed bytes must still be there for the next one.
struct Inflater {
  z_stream z;
  uint8_t input[IMPORT_CHUNK];
};

// Only s is folded, so tail has to be given in lower case.
bool ends_with_nocase(const char* s, const char* tail) {
  size_t n = std::strlen(s), m = std::strlen(tail);
  if (n < m) return false;
  for (size_t i = 0; i < m; ++i) {
    char c = s[n - m + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != tail[i]) return false;
  }
  return true;
}

// The key under which two names collide: lower case, backslashes as "/".
std::string fold_name(const char* name) {
  std::string f(name);
  for (char& c : f) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c == '\\') c = '/';
  }
  return f;
}

// Adds to the CRC only those bytes that directly continue the part already covered, so re-reads
// and jumps cannot count a byte twice or out of order.
void stream_feed_crc(ZipStream* stream, uint64_t at, const uint8_t* data, uint64_t n) {
  // With crc_position 100, a block of 100 bytes at 60 skips 40, feeds 60 and moves the position to
  // 160. A block at 120 would leave a gap and is ignored, as is one that ends at or before 100.
  if (at > stream->crc_position || at + n <= stream->crc_position) return;
  uint64_t skip = stream->crc_position - at;
  const uint8_t* p = data + skip;
  uint64_t left = n - skip;
  while (left) {
    uInt piece = left > (1u << 30) ? (1u << 30) : static_cast<uInt>(left);
    stream->crc = static_cast<uint32_t>(crc32(stream->crc, p, piece));
    p += piece;
    left -= piece;
  }
  stream->crc_position = at + n;
}

}  // namespace

// Searches backwards from the end of the file, because the end record is followed by a comment of
// variable length. The outputs are written only on success.
int zip_find_end_record(const ImportFile* file, uint64_t file_size, uint64_t* out_offset,
                        uint64_t* out_size, uint64_t* out_count) {
  if (file_size <= 21) return 0;
  // The record's fixed part is 22 bytes and its comment at most 65535, so its start lies within
  // the last 65557 bytes; the window covers that and one byte more.
  uint64_t window = file_size < 65558 ? file_size : 65558;
  std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[window]);
  if (!buf || !read_exact(file, file_size - window, buf.get(), window)) return 0;
  int64_t found = -1;
  // The index is signed so that the loop can end below zero. A signature whose stated comment
  // would run past the end of the file is taken for chance data and passed over.
  for (int64_t i = static_cast<int64_t>(window) - 22; i >= 0; --i) {
    const uint8_t* p = buf.get() + i;
    if (p[0] == 'P' && p[1] == 'K' && p[2] == 5 && p[3] == 6 &&
        static_cast<uint64_t>(i) + 22 + le16(p + 20) <= window) {
      found = i;
      break;
    }
  }
  if (found < 0) return 0;
  const uint8_t* rec = buf.get() + found;
  uint64_t count = le16(rec + 10), size = le32(rec + 12), offset = le32(rec + 16);
  // A field at its maximum means the real value is in the ZIP64 record. The 20-byte locator just
  // before the end record holds that record's position at its offset 8.
  if (count == 0xFFFF || size == 0xFFFFFFFF || offset == 0xFFFFFFFF) {
    uint64_t record_at = file_size - window + static_cast<uint64_t>(found);
    uint8_t locator[20], end64[56];
    if (record_at < 20 || !read_exact(file, record_at - 20, locator, 20)) return 0;
    if (std::memcmp(locator, "PK\x06\x07", 4) != 0) return 0;
    uint64_t end64_at = le64(locator + 8);
    if (end64_at > file_size || file_size - end64_at < 56 || !read_exact(file, end64_at, end64, 56))
      return 0;
    if (std::memcmp(end64, "PK\x06\x06", 4) != 0) return 0;
    count = le64(end64 + 32);
    size = le64(end64 + 40);
    offset = le64(end64 + 48);
  }
  *out_offset = offset;
  *out_size = size;
  *out_count = count;
  return 1;
}

// Replaces 32-bit values that are at their maximum with the 64-bit ones from the extra field with
// id 1. Other fields are stepped over by their 4-byte header plus length, so one of length 5 moves
// pos by 9.
void zip_apply_zip64_extra(ZipEntry* entry, const uint8_t* extra, size_t length) {
  size_t pos = 0;
  while (pos + 4 <= length) {
    uint16_t id = le16(extra + pos), n = le16(extra + pos + 2);
    if (pos + 4 + n > length) return;
    if (id == 1) {
      const uint8_t* d = extra + pos + 4;
      size_t left = n;
      // The 64-bit values have a fixed order but appear only for fields at their maximum, so each
      // one used shifts the next. If only header_offset is at its maximum, the first 8 bytes
      // belong to it.
      if (entry->size == 0xFFFFFFFF && left >= 8) entry->size = le64(d), d += 8, left -= 8;
      if (entry->compressed_size == 0xFFFFFFFF && left >= 8)
        entry->compressed_size = le64(d), d += 8, left -= 8;
      if (entry->header_offset == 0xFFFFFFFF && left >= 8) entry->header_offset = le64(d);
      return;
    }
    pos += 4 + n;
  }
}

ZipArchive* zip_open(const char* path, char* err, size_t err_size) {
  std::unique_ptr<ZipArchive> archive(new (std::nothrow) ZipArchive);
  if (!archive) return nullptr;
  if (!archive->file.open(path)) {
    fail(err, err_size, "could not open ZIP");
    return nullptr;
  }
  uint64_t file_size = archive->file.size, offset = 0, size = 0, count = 0;
  if (!zip_find_end_record(&archive->file, file_size, &offset, &size, &count)) {
    fail(err, err_size, "not a ZIP archive (no central directory)");
    return nullptr;
  }
  // The limits come before the allocation, so a false size cannot request huge memory. Testing
  // size against file_size first keeps the subtraction from wrapping.
  if (size > ZIP_MAX_DIRECTORY || count > ZIP_MAX_ENTRIES || size > file_size || offset > file_size - size) {
    fail(err, err_size, "ZIP central directory is too large");
    return nullptr;
  }
  try {
    std::vector<uint8_t> dir(size);
    if (size && !read_exact(&archive->file, offset, dir.data(), size)) {
      fail(err, err_size, "could not read ZIP central directory");
      return nullptr;
    }
    archive->entries.reserve(count);
    uint64_t pos = 0;
    while (archive->entries.size() < count) {
      // A malformed record just leaves the loop; the count comparison after it reports the damage.
      // pos cannot pass size, because total is checked before it is added.
      if (size - pos < 46) break;
      const uint8_t* r = dir.data() + pos;
      if (std::memcmp(r, "PK\x01\x02", 4) != 0) break;
      uint64_t name_length = le16(r + 28), extra_length = le16(r + 30), comment_length = le16(r + 32);
      uint64_t total = 46 + name_length + extra_length + comment_length;
      if (total > size - pos) break;
      ZipEntry e;
      e.flags = le16(r + 8);
      e.method = le16(r + 10);
      e.crc32 = le32(r + 16);
      e.compressed_size = le32(r + 20);
      e.size = le32(r + 24);
      e.header_offset = le32(r + 42);
      e.name.assign(reinterpret_cast<const char*>(r + 46), name_length);
      e.name = e.name.c_str();  // a stored NUL ends the name, as it would for any C reader
      e.is_directory = (!e.name.empty() && e.name.back() == '/') || (r[38] & 0x10) ? 1 : 0;
      // This must follow the 32-bit assignments, since it looks for 0xFFFFFFFF in them to decide
      // what to replace.
      zip_apply_zip64_extra(&e, r + 46 + name_length, extra_length);
      archive->entries.push_back(std::move(e));
      pos += total;
    }
    if (archive->entries.size() != count) {
      fail(err, err_size, "ZIP central directory is corrupt");
      return nullptr;
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Ownership passes to the caller, who frees the archive with zip_close; earlier returns free it
  // through the unique_ptr.
  return archive.release();
}

void zip_close(ZipArchive* archive) { delete archive; }

// Compares under the same folding as fold_name but without allocating. A string that is a prefix
// of the other differs at its NUL.
int zip_names_equal(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x == '\\') x = '/';
    if (y == '\\') y = '/';
    if (x != y) return 0;
    if (!x) return 1;
  }
}

// The first match in directory order wins, and the pointer is valid only while the archive is
// open.
const ZipEntry* zip_find_entry(const ZipArchive* archive, const char* name) {
  if (!archive || !name) return nullptr;
  for (const ZipEntry& e : archive->entries)
    if (!e.is_directory && zip_names_equal(e.name.c_str(), name)) return &e;
  return nullptr;
}

// Rebuilds the name from its components, so "a\b//c" becomes "a/b/c" and a trailing separator
// disappears. A name that is absolute, holds a colon, a non-printable byte or a "." or ".."
// component, or does not fit is refused with out left untouched.
int zip_sanitize_name(const char* name, char* out, size_t out_size) {
  if (!name || !*name || *name == '/' || *name == '\\' || std::strchr(name, ':') || !out || !out_size)
    return 0;
  std::string result;
  const char* p = name;
  while (*p) {
    while (*p == '/' || *p == '\\') ++p;
    if (!*p) break;
    const char* start = p;
    while (*p && *p != '/' && *p != '\\') {
      unsigned char c = static_cast<unsigned char>(*p);
      if (c < 32 || c > 126) return 0;
      ++p;
    }
    size_t n = static_cast<size_t>(p - start);
    if ((n == 1 && start[0] == '.') || (n == 2 && start[0] == '.' && start[1] == '.')) return 0;
    if (!result.empty()) result.push_back('/');
    result.append(start, n);
  }
  if (result.empty() || result.size() + 1 > out_size) return 0;
  std::memcpy(out, result.c_str(), result.size() + 1);
  return 1;
}

int zip_is_wanted_file(const char* name) { return gamedata_is_wanted_file(name); }

// Gives null on success, otherwise a constant phrase for the caller to report. It first ends
// whatever the reader still holds, so the reader's inflate field must be null or live on entry.
const char* zip_entry_open(ZipEntryReader* reader, ZipArchive* archive, const ZipEntry* entry) {
  zip_entry_end(reader);
  *reader = ZipEntryReader{};
  if (entry->flags & 1) return "encrypted ZIP entries are not supported";
  if (entry->method != 0 && entry->method != 8) return "ZIP entry uses an unsupported compression method";
  uint8_t local[30];
  if (entry->header_offset > archive->file.size || !read_exact(&archive->file, entry->header_offset, local, 30) ||
      std::memcmp(local, "PK\x03\x04", 4) != 0)
    return "ZIP local header is corrupt";
  // The name and extra lengths come from the local header because its extra field may differ in
  // length from the central one. With the header at 0, a 9-byte name and no extra, the data starts
  // at 39.
  uint64_t data = entry->header_offset + 30 + le16(local + 26) + le16(local + 28);
  if (data > archive->file.size || entry->compressed_size > archive->file.size - data)
    return "ZIP local header is corrupt";
  reader->archive = archive;
  reader->entry = entry;
  reader->data_offset = data;
  if (entry->method == 8) {
    auto* inf = new (std::nothrow) Inflater;
    if (!inf) return "out of memory";
    std::memset(&inf->z, 0, sizeof inf->z);
    // Negative window bits select raw deflate, as ZIP stores it without a zlib header; 15 allows
    // the full 32 KiB window.
    if (inflateInit2(&inf->z, -15) != Z_OK) {
      delete inf;
      return "could not initialize inflate";
    }
    // The state is attached only once initialised, so zip_entry_end cannot call inflateEnd on a
    // half-made one.
    reader->inflate = inf;
  }
  return nullptr;
}

// Frees the inflate state alone and clears the pointer, so a second call does nothing. The archive
// stays open.
void zip_entry_end(ZipEntryReader* reader) {
  if (!reader) return;
  if (reader->inflate) {
    auto* inf = static_cast<Inflater*>(reader->inflate);
    inflateEnd(&inf->z);
    delete inf;
    reader->inflate = nullptr;
  }
}

// Starts a deflated entry again from its first byte; 0 when inflate cannot be reset.
static int zip_entry_restart(ZipEntryReader* reader) {
  reader->compressed_read = 0;
  reader->produced = 0;
  if (!reader->inflate) return 1;
  auto* inf = static_cast<Inflater*>(reader->inflate);
  // Discarding leftover input makes the next read load compressed data from the start of the entry
  // again, in step with the zeroed counter.
  inf->z.avail_in = 0;
  inf->z.next_in = inf->input;
  return inflateReset(&inf->z) == Z_OK;
}

// Delivers up to length bytes and gives 0 at the end or on failure, so callers compare totals. For
// a deflated entry, offset only limits the length: bytes come from wherever inflate stands, so the
// caller must pass exactly that position.
uint64_t zip_entry_read(ZipEntryReader* reader, uint64_t offset, void* buffer, uint64_t length) {
  const ZipEntry* e = reader->entry;
  if (!e || offset >= e->size) return 0;
  if (length > e->size - offset) length = e->size - offset;
  // zlib counts in 32-bit uInt, so one call is capped at 1 GiB and longer requests need a loop.
  if (length > (1u << 30)) length = 1u << 30;
  if (!reader->inflate) {  // stored
    // Stored data ends at compressed_size even if size claims more; reading on would return bytes
    // of whatever follows in the archive.
    if (offset >= e->compressed_size) return 0;
    if (length > e->compressed_size - offset) length = e->compressed_size - offset;
    uint64_t got = 0;
    file_source_read(&reader->archive->file, reader->data_offset + offset, buffer, length, &got);
    return got;
  }
  auto* inf = static_cast<Inflater*>(reader->inflate);
  inf->z.next_out = static_cast<Bytef*>(buffer);
  inf->z.avail_out = static_cast<uInt>(length);
  for (;;) {
    // Input is refilled only when used up, as loading earlier would overwrite bytes inflate has
    // not consumed.
    if (inf->z.avail_in == 0) {
      uint64_t left = e->compressed_size - reader->compressed_read;
      if (left == 0) break;
      uint64_t want = left < IMPORT_CHUNK ? left : IMPORT_CHUNK, got = 0;
      file_source_read(&reader->archive->file, reader->data_offset + reader->compressed_read, inf->input,
                       want, &got);
      if (got == 0) break;
      reader->compressed_read += got;
      inf->z.next_in = inf->input;
      inf->z.avail_in = static_cast<uInt>(got);
    }
    int ret = inflate(&inf->z, Z_NO_FLUSH);
    // The end of the stream and a data error both stop here with what was produced; callers tell
    // them apart by size and CRC.
    if (ret != Z_OK || inf->z.avail_out == 0) break;
  }
  uint64_t produced = length - inf->z.avail_out;
  reader->produced += produced;
  return produced;
}

// Opens the archive for this one entry and closes it again. The buffer may already hold data when
// the size or CRC check fails, but *out_size is then still 0.
int zip_read_entry(const char* path, const char* name, void* buffer, uint64_t capacity, uint64_t* out_size,
                   char* err, size_t err_size) {
  if (out_size) *out_size = 0;
  std::unique_ptr<ZipArchive, void (*)(ZipArchive*)> archive(zip_open(path, err, err_size), zip_close);
  if (!archive) return 0;
  const ZipEntry* e = zip_find_entry(archive.get(), name);
  if (!e) return fail(err, err_size, "ZIP entry was not found");
  if (e->size > capacity) return fail(err, err_size, "ZIP entry is too large");
  ZipEntryReader reader;
  if (const char* why = zip_entry_open(&reader, archive.get(), e)) return fail(err, err_size, why);
  uint64_t done = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < e->size) {
    uint64_t got = zip_entry_read(&reader, done, out + done, e->size - done);
    if (got == 0) break;
    done += got;
  }
  zip_entry_end(&reader);
  uint32_t crc = static_cast<uint32_t>(crc32(0, out, static_cast<uInt>(done)));
  if (done != e->size || crc != e->crc32) return fail(err, err_size, "could not read ZIP entry");
  if (out_size) *out_size = done;
  return 1;
}

// Succeeds for any archive that opens, with kind 0 when nothing is recognised. A single game file
// settles it as kind 1; otherwise a CUE sheet gives 3 and an ISO image 2.
int zip_classify(const char* path, int32_t* out_kind, char* out_name, size_t name_size, char* err,
                 size_t err_size) {
  if (out_kind) *out_kind = 0;
  if (out_name && name_size) out_name[0] = 0;
  std::unique_ptr<ZipArchive, void (*)(ZipArchive*)> archive(zip_open(path, err, err_size), zip_close);
  if (!archive) return 0;
  const ZipEntry* cue = nullptr;
  const ZipEntry* iso = nullptr;
  char safe[512];
  for (const ZipEntry& e : archive->entries) {
    // Names that cannot be sanitised are skipped here, whereas zip_import rejects the archive
    // because of them.
    if (e.is_directory || !zip_sanitize_name(e.name.c_str(), safe, sizeof safe)) continue;
    if (zip_is_wanted_file(safe)) {
      if (out_kind) *out_kind = 1;
      return 1;
    }
    if (!cue && ends_with_nocase(e.name.c_str(), ".cue")) cue = &e;
    if (!iso && ends_with_nocase(e.name.c_str(), ".iso")) iso = &e;
  }
  // A sheet is preferred to an image whatever their order in the archive.
  const ZipEntry* chosen = cue ? cue : iso;
  if (chosen) {
    if (out_kind) *out_kind = cue ? 3 : 2;
    // The name is passed on as stored, not sanitised, so that zip_find_entry can match it later.
    if (out_name && name_size) std::snprintf(out_name, name_size, "%.511s", chosen->name.c_str());
  }
  return 1;
}

// Works in two passes: names, quotas and collisions are settled for the whole archive before
// anything is created, then the entries are extracted one by one. A failure in the second pass
// returns at once and leaves the files already written.
int zip_import(const char* path, const char* out_folder, const ImportProgress* progress, char* err,
               size_t err_size) {
  std::unique_ptr<ZipArchive, void (*)(ZipArchive*)> archive(zip_open(path, err, err_size), zip_close);
  if (!archive) return 0;
  struct Kept {
    const ZipEntry* entry;
    std::string name;
  };
  std::vector<Kept> kept;
  uint64_t total = 0;
  bool wraps_disc = false, strip = true;
  std::string top;
  char safe[512];
  try {
    kept.reserve(128);
    for (const ZipEntry& e : archive->entries) {
      if (e.is_directory) continue;
      if (!zip_sanitize_name(e.name.c_str(), safe, sizeof safe))
        return fail(err, err_size, "ZIP contains an unsafe non-regular entry");
      if (!zip_is_wanted_file(safe)) {
        if (ends_with_nocase(safe, ".bin") || ends_with_nocase(safe, ".cue") || ends_with_nocase(safe, ".iso"))
          wraps_disc = true;
        continue;
      }
      // Checking e.size alone first keeps total + e.size from wrapping.
      if (e.size > IMPORT_MAX_BYTES || total + e.size > IMPORT_MAX_BYTES || kept.size() >= IMPORT_MAX_FILES)
        return fail(err, err_size, "ZIP exceeds import quotas");
      const char* slash = std::strchr(safe, '/');
      // The first kept file proposes its top folder, and strip survives only if the others share
      // it in any case. "Game/x" and "game/y" become "x" and "y"; one file at the top level keeps
      // all paths as they are.
      if (kept.empty()) {
        if (slash) top.assign(safe, static_cast<size_t>(slash - safe));
        else strip = false;
      } else if (strip) {
        if (!slash || static_cast<size_t>(slash - safe) != top.size() ||
            !zip_names_equal(std::string(safe, top.size()).c_str(), top.c_str()))
          strip = false;
      }
      kept.push_back(Kept{&e, safe});
      total += e.size;
    }
    if (kept.empty())
      return fail(err, err_size, wraps_disc ? "ZIP wraps a disc image; unzip it and select the ISO or CUE"
                                            : "ZIP contains no Pellax II game files");
    std::unordered_set<std::string> seen;
    seen.reserve(kept.size() * 2);
    for (Kept& k : kept) {
      if (strip) k.name.erase(0, top.size() + 1);
      if (k.name.empty()) return fail(err, err_size, "invalid outer ZIP directory");
      // Collisions are tested on the final, stripped names, since on a file system that ignores
      // case the later file would overwrite the earlier.
      if (!seen.insert(fold_name(k.name.c_str())).second)
        return fail(err, err_size, "ZIP contains case-colliding paths");
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const char* title = "Extracting asset archive";
  uint64_t files_total = kept.size(), files_done = 0, bytes_done = 0;
  import_report(progress, title, 0, total, 0, files_total);
  if (mkdir(out_folder, 0755) != 0 && errno != EEXIST)
    return fail(err, err_size, errno ? std::strerror(errno) : "archive error");
  std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[IMPORT_CHUNK]);
  if (!buf) return 0;
  char target[1024];
  for (const Kept& k : kept) {
    int n = std::snprintf(target, sizeof target, "%s/%s", out_folder, k.name.c_str());
    if (n < 0 || n >= static_cast<int>(sizeof target) || !import_is_safe_relative(k.name.c_str()) ||
        !gamedata_make_parent_dirs(target))
      return fail(err, err_size, "output path is invalid");
    ZipEntryReader reader;
    // The entry is opened before the target is created, so an unsupported one leaves no empty
    // file.
    if (const char* why = zip_entry_open(&reader, archive.get(), k.entry)) return fail(err, err_size, why);
    int fd = import_create_file(target);
    if (fd < 0) {
      zip_entry_end(&reader);
      return fail(err, err_size, "could not create imported file");
    }
    uint64_t done = 0;
    uint32_t crc = 0;
    bool written = true;
    while (done < k.entry->size) {
      uint64_t got = zip_entry_read(&reader, done, buf.get(), IMPORT_CHUNK);
      if (got == 0) break;
      if (!import_write_all(fd, buf.get(), got)) {
        written = false;
        break;
      }
      crc = static_cast<uint32_t>(crc32(crc, buf.get(), static_cast<uInt>(got)));
      done += got;
      bytes_done += got;
      import_report(progress, title, bytes_done, total, files_done, files_total);
    }
    zip_entry_end(&reader);
    // Closing comes before the checks so that each outcome releases the descriptor, and because
    // close itself can report a write error.
    int closed = ::close(fd) == 0;
    if (!written) return fail(err, err_size, "could not write imported file");
    if (!closed || done != k.entry->size || crc != k.entry->crc32) return fail(err, err_size, "ZIP entry is corrupt");
    ++files_done;
    import_report(progress, title, bytes_done, total, files_done, files_total);
  }
  return 1;
}

// Overwrites the struct without releasing anything, so a stream already in use must be closed
// first. On success the stream owns its archive and scratch buffer until zip_stream_close.
int zip_stream_open(ZipStream* stream, const char* path, const char* name, char* err, size_t err_size) {
  *stream = ZipStream{};
  stream->scratch = new (std::nothrow) uint8_t[IMPORT_CHUNK];
  if (!stream->scratch) return fail(err, err_size, "out of memory");
  stream->archive = zip_open(path, err, err_size);
  const ZipEntry* e = stream->archive ? zip_find_entry(stream->archive, name) : nullptr;
  const char* why = nullptr;
  if (stream->archive && !e) why = "ZIP entry was not found";
  else if (e) why = zip_entry_open(&stream->reader, stream->archive, e);
  // When the archive did not open, zip_open has dealt with the error text and why is null, so that
  // text is kept.
  if (!stream->archive || why) {
    if (why) import_set_error(err, err_size, why);
    zip_stream_close(stream);
    return 0;
  }
  stream->size = e->size;
  return 1;
}

// The source borrows the stream, which must stay open and at the same address while the source is
// in use.
void zip_stream_make_source(ZipStream* stream, ByteSource* out) {
  out->user = stream;
  out->size = stream->size;
  out->read = zip_stream_read;
}

// Cuts the request at the end of the entry and succeeds only if all of the rest arrived, so a read
// exactly at the end succeeds with 0 bytes.
int zip_stream_read(void* user, uint64_t offset, void* buffer, uint64_t length, uint64_t* out_count) {
  if (out_count) *out_count = 0;
  auto* s = static_cast<ZipStream*>(user);
  if (!s || !s->reader.entry || offset > s->size) return 0;
  if (length > s->size - offset) length = s->size - offset;
  auto* out = static_cast<uint8_t*>(buffer);
  uint64_t done = 0;
  if (!s->reader.inflate) {
    while (done < length) {
      uint64_t got = zip_entry_read(&s->reader, offset + done, out + done, length - done);
      if (got == 0) break;
      stream_feed_crc(s, offset + done, out + done, got);
      done += got;
    }
    s->position = offset + done;
  } else {
    // Inflate cannot step back, so an earlier offset means decoding again from the first byte;
    // reads in rising order avoid that cost.
    if (offset < s->position) {
      if (!zip_entry_restart(&s->reader)) return 0;
      s->position = 0;
    }
    // Skipped bytes are decoded into scratch and still feed the CRC. Going from 100000 to 250000
    // takes pieces of 65536, 65536 and 18928 when each read is full.
    while (s->position < offset) {
      uint64_t piece = offset - s->position < IMPORT_CHUNK ? offset - s->position : IMPORT_CHUNK;
      uint64_t got = zip_entry_read(&s->reader, s->position, s->scratch, piece);
      if (got == 0) return 0;
      stream_feed_crc(s, s->position, s->scratch, got);
      s->position += got;
    }
    while (done < length) {
      uint64_t got = zip_entry_read(&s->reader, s->position, out + done, length - done);
      if (got == 0) break;
      stream_feed_crc(s, s->position, out + done, got);
      s->position += got;
      done += got;
    }
  }
  if (out_count) *out_count = done;
  return done == length;
}

// Reads only what the CRC has not covered yet, then compares it with the stored value. After an
// in-order read of the whole entry, no data is read again.
int zip_stream_verify(ZipStream* stream, char* err, size_t err_size) {
  if (!stream || !stream->reader.entry) return fail(err, err_size, "ZIP entry is corrupt");
  std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[IMPORT_CHUNK]);
  if (!buf) return fail(err, err_size, "out of memory");
  while (stream->crc_position < stream->size) {
    uint64_t at = stream->crc_position, got = 0;
    uint64_t want = stream->size - at < IMPORT_CHUNK ? stream->size - at : IMPORT_CHUNK;
    // zip_stream_read advances crc_position itself; if it stands still, the loop stops and the
    // comparison below fails.
    if (!zip_stream_read(stream, at, buf.get(), want, &got) || stream->crc_position <= at) break;
  }
  if (stream->crc_position != stream->size || stream->crc != stream->reader.entry->crc32)
    return fail(err, err_size, "ZIP entry is corrupt");
  return 1;
}

// Also cleans up a partly opened stream, and the reset at the end makes a second call harmless.
void zip_stream_close(ZipStream* stream) {
  if (!stream) return;
  zip_entry_end(&stream->reader);
  zip_close(stream->archive);
  delete[] stream->scratch;
  *stream = ZipStream{};
}
