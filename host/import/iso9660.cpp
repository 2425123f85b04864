// SPDX-License-Identifier: MIT
// ISO-9660 reader over a ByteSource: the primary volume's directory tree, walked with limits.
#include "host/import/iso9660.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Lists the files of an ISO-9660 image and reads their bytes through a ByteSource. iso9660_open
// searches for the primary volume descriptor and passes its root directory to iso9660_walk, which
// recurses into folders and fills one shared IsoFileList, including the sets that catch loops and
// duplicate names. Image reads go through iso9660_read, which checks the range and insists on the
// full length. A successful open leaves the list sorted for iso9660_read_file; a failed walk
// leaves it empty.
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

std::string fold(const std::string& path) {
  std::string f = path;
  for (char& c : f) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c == '\\') c = '/';
  }
  return f;
}

// The false becomes 0 in the int functions, so one return statement both records the text and
// fails.
bool fail(char* out, size_t size, const char* text) {
  import_set_error(out, size, text);
  return false;
}

// The identifier as a file name: cut at ";", printable, upper case, without trailing dots.
bool iso_name(const uint8_t* id, size_t length, std::string* name) {
  size_t n = 0;
  while (n < length && id[n] != ';') ++n;
  if (n > 255) return false;
  name->clear();
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = id[i];
    if (c < 32 || c > 126 || c == '/' || c == '\\') return false;
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
    name->push_back(static_cast<char>(c));
  }
  while (!name->empty() && name->back() == '.') name->pop_back();
  // "README.;1" ends up as "README", while an identifier made only of dots is refused.
  return !name->empty();
}

}  // namespace

int iso9660_read(const ByteSource* source, uint64_t offset, void* buffer, uint64_t size) {
  // Subtracting from the source size, once offset is known to be within it, avoids the wrap that
  // offset + size could suffer.
  if (!source || !source->read || offset > source->size || size > source->size - offset) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  uint64_t done = 0;
  while (done < size) {
    uint64_t got = 0;
    // Short reads are continued, but a read that delivers nothing is a failure, or the loop would
    // not end.
    if (!source->read(source->user, offset + done, out + done, size - done, &got) || got == 0)
      return 0;
    // The cap keeps done from passing size if a callback reports more than was asked.
    done += std::min(got, size - done);
  }
  return 1;
}

int iso9660_add_file(IsoFileList* list, const std::string& path, uint64_t offset, uint64_t size) {
  if (list->files.size() >= ISO_MAX_FILES) return 0;
  try {
    // The folded name goes in first, so a path differing only in case or slash direction is
    // refused before the list grows.
    if (!list->folded_paths.insert(fold(path)).second) return 0;
    list->files.push_back(IsoFileEntry{path, offset, size});
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

bool iso9660_compare_files(const IsoFileEntry& a, const IsoFileEntry& b) {
  // Offset order lets a copy move forward through the image; the path settles ties, which
  // std::sort would otherwise leave in unspecified order.
  if (a.offset != b.offset) return a.offset < b.offset;
  return a.path < b.path;
}

int iso9660_walk(const ByteSource* source, IsoFileList* list, uint32_t extent, uint32_t size,
                 const std::string& parent, int32_t depth, char* err, size_t err_size) {
  if (depth > ISO_MAX_DEPTH || size > ISO_MAX_DIRECTORY)
    return fail(err, err_size, "ISO directory exceeds safety limits");
  uint64_t start = static_cast<uint64_t>(extent) * ISO_SECTOR;
  if (start > source->size || size > source->size - start)
    return fail(err, err_size, "ISO directory extent is outside the image");
  // A folder reached twice (a loop, or folders sharing one extent) would make the walk grow
  // with every level; each extent is walked once, and all folders together are bounded.
  if (!list->walked_extents.insert(extent).second ||
      list->directory_bytes + size > ISO_MAX_DIRECTORY_TOTAL)
    return fail(err, err_size, "ISO directory exceeds safety limits");
  list->directory_bytes += size;
  if (size == 0) return 1;
  std::unique_ptr<uint8_t[]> dir(new (std::nothrow) uint8_t[size]);
  if (!dir) return fail(err, err_size, "out of memory reading ISO directory");
  if (!iso9660_read(source, start, dir.get(), size))
    return fail(err, err_size, "could not read ISO directory");
  std::string name;
  uint64_t pos = 0;
  while (pos < size) {
    const uint8_t* rec = dir.get() + pos;
    uint32_t length = rec[0];
    if (length == 0) {  // records never cross a sector end: continue at the next one
      // With 2048-byte sectors, a zero length at pos 2000 moves on to 2048, and one at 2048 moves
      // to 4096.
      pos = (pos / ISO_SECTOR + 1) * ISO_SECTOR;
      continue;
    }
    // The fixed part takes 33 bytes and the identifier at least one, hence 34; this check also
    // makes the reads up to rec[33] stay inside the buffer.
    if (length < 34 || pos + length > size) return fail(err, err_size, "invalid ISO directory record");
    uint32_t id_length = rec[32];
    if (length < 33 + id_length) return fail(err, err_size, "invalid ISO filename record");
    // Single-byte identifiers 0 and 1 stand for the folder itself and its parent. Following them
    // would meet an extent already walked and fail the whole walk.
    if (id_length == 1 && (rec[33] == 0 || rec[33] == 1)) {
      pos += length;
      continue;
    }
    if (id_length == 0 || !iso_name(rec + 33, id_length, &name))
      return fail(err, err_size, "unsupported ISO filename");
    std::string path = parent.empty() ? name : parent + "/" + name;
    if (path.size() > 511) return fail(err, err_size, "ISO path is too long");
    // ISO-9660 stores these numbers in both byte orders; the little-endian copies sit at offsets 2
    // and 10.
    uint32_t child_extent = le32(rec + 2);
    uint32_t child_size = le32(rec + 10);
    uint64_t child_start = static_cast<uint64_t>(child_extent) * ISO_SECTOR;
    bool is_dir = (rec[25] & 2) != 0;
    if (child_start > source->size || child_size > source->size - child_start) {
      list->beyond_image.push_back({path, is_dir});  // left out of the list; the extraction decides
    } else if (is_dir) {
      // This level's buffer stays allocated during the recursion, because the loop resumes in it
      // afterwards.
      if (!iso9660_walk(source, list, child_extent, child_size, path, depth + 1, err, err_size))
        return 0;
    } else if (!iso9660_add_file(list, path, child_start, child_size)) {
      return fail(err, err_size, "too many ISO files or out of memory");
    }
    pos += length;
  }
  return 1;
}

void iso9660_free_list(IsoFileList* list) {
  if (!list) return;
  list->files.clear();
  list->files.shrink_to_fit();
  list->beyond_image.clear();
  list->folded_paths.clear();
  list->walked_extents.clear();
  list->directory_bytes = 0;
}

int iso9660_open(const ByteSource* source, IsoFileList* list, char* err, size_t err_size) {
  iso9660_free_list(list);
  // Sector 16 must be complete: 17 sectors of 2048 bytes are 34816, one more than this limit.
  if (!source || !source->read || source->size <= 34815)
    return fail(err, err_size, "source is too small for ISO-9660");
  uint8_t sector[ISO_SECTOR];
  for (uint64_t s = 16; s <= 255 && (s + 1) * ISO_SECTOR <= source->size; ++s) {
    if (!iso9660_read(source, s * ISO_SECTOR, sector, ISO_SECTOR)) break;
    if (std::memcmp(sector + 1, "CD001", 5) != 0 || sector[6] != 1) continue;
    // Type 255 ends the descriptor set, so no primary volume can follow it.
    if (sector[0] == 255) break;
    if (sector[0] != 1) continue;
    const uint8_t* root = sector + 156;
    if (root[0] < 34 || root[32] != 1 || root[33] != 0 || !(root[25] & 2))
      return fail(err, err_size, "invalid ISO-9660 root directory");
    bool ok = false;
    try {
      ok = iso9660_walk(source, list, le32(root + 2), le32(root + 10), std::string(), 0, err, err_size);
    } catch (const std::bad_alloc&) {
      import_set_error(err, err_size, "too many ISO files or out of memory");
    }
    if (!ok) {
      iso9660_free_list(list);
      return 0;
    }
    std::sort(list->files.begin(), list->files.end(), iso9660_compare_files);
    // These sets serve only the walk; beyond_image stays for the caller to judge.
    list->folded_paths.clear();
    list->walked_extents.clear();
    return 1;
  }
  return fail(err, err_size, "ISO-9660 primary volume descriptor not found");
}

int iso9660_read_file(const ByteSource* source, const IsoFileEntry* entry, uint64_t offset,
                      void* buffer, uint64_t length, uint64_t* out_count) {
  if (out_count) *out_count = 0;
  if (!entry || offset > entry->size) return 0;
  if (length > entry->size - offset) length = entry->size - offset;
  // A read exactly at the end of the entry succeeds with a count of 0, unlike one past it.
  if (length == 0) return 1;
  if (!iso9660_read(source, entry->offset + offset, buffer, length)) return 0;
  if (out_count) *out_count = length;
  return 1;
}
