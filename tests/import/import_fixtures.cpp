// SPDX-License-Identifier: MIT
// Fixtures of the importer's tests.
#include "tests/import/import_fixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace fixtures {

// Makes the inputs the importer's tests run on: temporary folders and files, archives and images
// built by external tools, and ISO sectors laid down byte by byte in memory. write_file, make_iso
// and make_zip pass their result on to seed, which does nothing unless the seed folder is set in
// the environment. A failed ASSERT in these helpers leaves just the helper, so the calling test
// carries on with whatever was made up to then.
TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "pellax-import-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  // mkdtemp overwrites the X's in place and needs a writable, zero-terminated buffer, so path is
  // taken from buf and not from pattern.
  buf.push_back(0);
  if (!mkdtemp(buf.data())) ADD_FAILURE() << "mkdtemp failed";
  path = buf.data();
}

TempDir::~TempDir() {
  // The error_code overload reports a failed removal through ec; an exception leaving a destructor
  // would end the test program.
  std::error_code ec;
  fs::remove_all(path, ec);
}

void write_file(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
  // seed reads the file back by its path, so the buffered bytes must have reached it first.
  out.close();
  seed(path);
}

// For images that exist just in memory: the caller names the kind, since there is no file name to
// judge by.
void seed_bytes(const std::string& kind, const std::vector<uint8_t>& bytes) {
  const char* dir = std::getenv("PELLAX_FUZZ_SEEDS");
  if (!dir || !*dir) return;
  static int count = 0;
  // The process id keeps test programs running side by side apart, the counter separates calls
  // within one, and "-mem-" avoids the names that seed gives.
  fs::path target = fs::path(dir) / kind / (std::to_string(getpid()) + "-mem-" + std::to_string(count++));
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  std::ofstream(target, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

void seed(const std::string& path) {
  const char* dir = std::getenv("PELLAX_FUZZ_SEEDS");
  if (!dir || !*dir) return;
  std::string name = fs::path(path).filename().string(), kind;
  std::string lower = name;
  // tolower is undefined for negative values other than EOF, hence the cast through unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto ends = [&](const char* tail) {
    size_t n = std::strlen(tail);
    return lower.size() >= n && lower.compare(lower.size() - n, n, tail) == 0;
  };
  // The name alone decides the kind: "A.ISO" is lowered to "a.iso" and goes to iso, while a .wav
  // file matches nothing and is skipped.
  if (ends(".zip") || ends(".q7assets")) kind = "zip";
  else if (ends(".iso")) kind = "iso";
  else if (ends(".cue")) kind = "cue";
  else if (lower == "q7pack.idx") kind = "pack";
  else return;
  std::error_code ec;
  // Exactly 1 MiB still passes. On an error file_size returns the largest uintmax_t, so an
  // unreadable file is skipped too.
  if (fs::file_size(path, ec) > (1u << 20) || ec) return;  // the fuzzers work on small inputs
  static int count = 0;
  fs::path target = fs::path(dir) / kind / (std::to_string(getpid()) + "-" + std::to_string(count++) + "-" + name);
  fs::create_directories(target.parent_path(), ec);
  fs::copy_file(path, target, fs::copy_options::overwrite_existing, ec);
}

// A missing file reads as an empty string, just like an empty one; exists tells them apart.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string quote(const std::string& text) {
  std::string q = "'";
  for (char c : text) {
    // A single quote cannot be escaped inside single quotes, so the string is closed, an escaped
    // quote added and the string reopened: it's becomes 'it'\''s'.
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

int run(const std::string& command) {
  int status = std::system((command + " >/dev/null 2>&1").c_str());
  // A shell that did not exit normally gives -1, so comparing with 0 fails for it as well.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::set<std::string> list_tree(const std::string& root) {
  std::set<std::string> files;
  // A root that cannot be opened gives an empty set, and an error on the way ends the walk with
  // the files found so far.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file()) files.insert(fs::relative(it->path(), root).generic_string());
  return files;
}

namespace {
std::string pattern_bytes(size_t n, uint32_t seed) {
  std::string s(n, 0);
  // The same n and seed give the same bytes on each run. A xorshift state of zero would stay zero;
  // the + 1 makes seed 0 start from 1.
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    s[i] = static_cast<char>(x);
  }
  return s;
}
}  // namespace

void make_game_tree(const std::string& root) {
  write_file(root + "/Q7.ENG", "Textfile sample text of the game\n");
  write_file(root + "/HELP.ENG", "Textfile help pages\n");
  write_file(root + "/PL8/CITY.PL8", pattern_bytes(5000, 1));
  write_file(root + "/SMK/INTRO.SMK", pattern_bytes(200000, 2));  // several 64 KiB chunks
  write_file(root + "/SOUND/CLICK.WAV", pattern_bytes(3000, 3));
  write_file(root + "/EMPTY.DAT", "");
  write_file(root + "/SETUP.EXE", "MZ not wanted");
  write_file(root + "/README", "not wanted");
}

// Must be kept in step with make_game_tree: SETUP.EXE and README are missing here because an
// import is expected to leave them out.
std::set<std::string> game_files() {
  return {"EMPTY.DAT", "HELP.ENG", "PL8/CITY.PL8", "Q7.ENG", "SMK/INTRO.SMK", "SOUND/CLICK.WAV"};
}

void make_iso(const std::string& folder, const std::string& iso) {
  ASSERT_EQ(run("xorriso -as mkisofs -quiet -o " + quote(iso) + " " + quote(folder)), 0) << "xorriso failed";
  seed(iso);
}

void make_bin(const std::string& iso, const std::string& bin, int mode) {
  std::string tool = std::string(PELLAX_BUILD_DIR) + "/tools/mkbin";
  ASSERT_EQ(run(quote(tool) + " --mode " + std::to_string(mode) + " " + quote(iso) + " " + quote(bin)), 0);
}

void make_zip(const std::string& folder, const std::string& zip, const std::string& options) {
  // Changing into folder first makes the stored names relative to it, so zip has to be an absolute
  // path. options stays unquoted so that the shell splits it into separate flags.
  ASSERT_EQ(run("cd " + quote(folder) + " && zip " + options + " " + quote(zip) + " ."), 0) << "zip failed";
  seed(zip);
}

namespace {
int memory_read(void* user, uint64_t offset, void* buffer, uint64_t length, uint64_t* out_count) {
  auto* m = static_cast<MemorySource*>(user);
  *out_count = 0;
  // Reading at the exact end succeeds with a count of 0; past it the read fails. The check also
  // keeps the subtraction below from wrapping: with 10 bytes, offset 8 and length 5 give 2.
  if (offset > m->bytes.size()) return 0;
  uint64_t n = std::min<uint64_t>(length, m->bytes.size() - offset);
  std::memcpy(buffer, m->bytes.data() + offset, n);
  *out_count = n;
  return 1;
}

// Writes eight bytes, the value in little-endian and then in big-endian order, as ISO-9660 stores
// its numbers: 2048 becomes 00 08 00 00 00 00 08 00.
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i)), p[7 - i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

// The source points at this object and takes the size as it is now, so the object must outlive it,
// stay in place and keep its length.
ByteSource MemorySource::source() { return ByteSource{this, bytes.size(), memory_read}; }

uint8_t* IsoImage::sector(uint32_t s) {
  if ((static_cast<size_t>(s) + 1) * 2048 > bytes.size()) {
    ADD_FAILURE() << "sector " << s << " lies past the image's " << bytes.size() / 2048 << " sectors";
    static uint8_t scratch[2048];  // where a refused write goes, so the test carries on
    return scratch;
  }
  return bytes.data() + static_cast<size_t>(s) * 2048;
}

void IsoImage::descriptor(uint32_t s, uint8_t type, uint32_t root_extent, uint32_t root_size) {
  uint8_t* d = sector(s);
  d[0] = type;
  std::memcpy(d + 1, "CD001", 5);
  d[6] = 1;
  if (type == 1) {
    put32(d + 80, static_cast<uint32_t>(bytes.size() / 2048));
    // The root record is embedded at offset 156. Its identifier is a single zero byte, which needs
    // the counted constructor: a plain "\0" would convert to an empty string.
    record(d + 156, root_extent, root_size, true, std::string(1, '\0'));
  }
}

size_t IsoImage::record(uint8_t* at, uint32_t extent, uint32_t size, bool directory, const std::string& id) {
  // The fixed part is 33 bytes and the total is rounded up to even: "A.DAT" takes 38, "A.DAT;1"
  // takes 40. The length is stored in one byte, so an identifier may have at most 221 bytes.
  size_t length = 33 + id.size();
  if (length & 1) ++length;
  at[0] = static_cast<uint8_t>(length);
  put32(at + 2, extent);
  put32(at + 10, size);
  at[25] = directory ? 2 : 0;
  at[32] = static_cast<uint8_t>(id.size());
  std::memcpy(at + 33, id.data(), id.size());
  return length;
}

void IsoImage::directory(uint32_t s, uint32_t parent, const std::vector<Child>& children) {
  size_t pos = 0;
  uint8_t* base = sector(s);
  // The "." and ".." records take 34 bytes each, so the first child starts at offset 68; tests
  // that patch a record count on that.
  pos += record(base + pos, s, 2048, true, std::string(1, '\0'));
  pos += record(base + pos, parent, 2048, true, std::string(1, '\1'));
  for (const Child& c : children) {
    // Must match the length that record computes, because the place is chosen before the record is
    // written.
    size_t length = 33 + c.id.size() + ((33 + c.id.size()) & 1);
    // A record may not straddle two sectors: at 2030, a 38-byte one moves to 2048. The image needs
    // room for the sectors a long list spills into.
    if (pos % 2048 + length > 2048) pos = (pos / 2048 + 1) * 2048;
    pos += record(base + pos, c.extent, c.size, c.directory, c.id);
  }
}

}  // namespace fixtures
