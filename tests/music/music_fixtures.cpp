// SPDX-License-Identifier: MIT
// The XMI and timbre-bank writers of the music tests.
#include "tests/music/music_fixtures.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
// Writes XMI files and timbre banks byte by byte, and measures rendered audio, for the music
// tests. EventWriter gathers event bytes and marker offsets, xmid_form wraps them in chunks, and
// xmi_file joins such forms into a file. Timbre records are built first and then laid out by
// bank_image behind a directory of offsets. Byte order differs by place: chunk sizes go out high
// byte first, while marker entries and bank offsets go out low byte first.
void put_be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}
// Copies exactly four characters without the terminator, so a shorter name must be padded, as in
// "CAT ".
void put_id(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }
// The size field counts the body alone, not the eight bytes of name and size before it.
void chunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
  put_id(out, id);
  put_be32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
}
}  // namespace

// Splits the value into 7-bit groups, lowest first, then writes them highest first with bit 7 set
// on all but the last. 300 becomes 0x82 0x2C, and 0 still gives one byte.
void put_vlq(std::vector<uint8_t>& out, uint32_t value) {
  // 32 bits need at most five groups of seven.
  uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = value & 0x7F;
    value >>= 7;
  } while (value);
  while (n > 1) out.push_back(static_cast<uint8_t>(groups[--n] | 0x80));
  out.push_back(groups[0]);
}

// A delay of 300 becomes 127, 127, 46. Keeping bit 7 clear tells delay bytes from status bytes;
// zero or less writes nothing.
EventWriter& EventWriter::delay(int ticks) {
  while (ticks > 0) {
    int d = ticks > 127 ? 127 : ticks;
    bytes.push_back(static_cast<uint8_t>(d));
    ticks -= d;
  }
  return *this;
}
// The length follows the velocity as a variable-length number, in place of a later note-off:
// note(0, 60, 100, 4) gives 90 3C 64 04. The channel is ORed into the status byte, so it must be 0
// to 15.
EventWriter& EventWriter::note(int channel, int key, int velocity, uint32_t duration) {
  bytes.insert(bytes.end(), {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)});
  put_vlq(bytes, duration);
  return *this;
}
EventWriter& EventWriter::controller(int channel, int number, int value) {
  return raw({static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(number), static_cast<uint8_t>(value)});
}
EventWriter& EventWriter::program(int channel, int p) {
  return raw({static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(p)});
}
EventWriter& EventWriter::bend(int channel, int lsb, int msb) {
  return raw({static_cast<uint8_t>(0xE0 | channel), static_cast<uint8_t>(lsb), static_cast<uint8_t>(msb)});
}
EventWriter& EventWriter::sysex(const std::vector<uint8_t>& data) {
  bytes.push_back(0xF0);
  put_vlq(bytes, static_cast<uint32_t>(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
  return *this;
}
// The three data bytes 07 A1 20 are 500,000 microseconds per quarter note, which is 120 beats a
// minute.
EventWriter& EventWriter::tempo() { return raw({0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}); }
EventWriter& EventWriter::end() { return raw({0xFF, 0x2F, 0x00}); }
// Adds no event bytes; it notes the current offset, so call it just before the event a branch
// should land on.
EventWriter& EventWriter::marker(uint16_t id) {
  markers.push_back({id, static_cast<uint32_t>(bytes.size())});
  return *this;
}
EventWriter& EventWriter::raw(std::initializer_list<uint8_t> data) {
  bytes.insert(bytes.end(), data);
  return *this;
}

std::vector<uint8_t> xmid_form(const EventWriter& events, bool with_timb) {
  std::vector<uint8_t> body;
  put_id(body, "XMID");
  if (with_timb) chunk(body, "TIMB", {1, 0, 0, 0});
  if (!events.markers.empty()) {
    std::vector<uint8_t> rbrn;
    uint16_t n = static_cast<uint16_t>(events.markers.size());
    rbrn.push_back(static_cast<uint8_t>(n));
    rbrn.push_back(static_cast<uint8_t>(n >> 8));
    // Each entry takes six bytes: a 16-bit id and a 32-bit offset counted from the first event
    // byte.
    for (auto [id, offset] : events.markers) {
      rbrn.push_back(static_cast<uint8_t>(id));
      rbrn.push_back(static_cast<uint8_t>(id >> 8));
      for (int s = 0; s < 32; s += 8) rbrn.push_back(static_cast<uint8_t>(offset >> s));
    }
    chunk(body, "RBRN", rbrn);
  }
  chunk(body, "EVNT", events.bytes);
  std::vector<uint8_t> out;
  chunk(out, "FORM", body);
  return out;
}

std::vector<uint8_t> xmi_file(const std::vector<std::vector<uint8_t>>& forms) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> xdir;
  put_id(xdir, "XDIR");
  // The count is written as one byte and a zero, so it holds up to 255 forms.
  chunk(xdir, "INFO", {static_cast<uint8_t>(forms.size()), 0});
  chunk(out, "FORM", xdir);
  std::vector<uint8_t> cat;
  put_id(cat, "XMID");
  // The forms already carry their own chunk headers and are joined as they are.
  for (const auto& f : forms) cat.insert(cat.end(), f.begin(), f.end());
  chunk(out, "CAT ", cat);
  return out;
}

std::vector<uint8_t> xmi_single_form(const EventWriter& events) { return xmid_form(events); }

// The 14 bytes are a two-byte length, the transpose, five modulator bytes, the feedback/connection
// byte and five carrier bytes. A negative transpose is stored as two's complement.
Timbre timbre_2op(int bank, int patch, int transpose, const uint8_t mod[5], const uint8_t car[5], uint8_t fb_con) {
  Timbre t{static_cast<uint8_t>(bank), static_cast<uint8_t>(patch), {14, 0, static_cast<uint8_t>(transpose)}};
  t.record.reserve(25);  // room for a four-operator record (and no false -Warray-bounds of GCC 12 at -O3)
  t.record.insert(t.record.end(), mod, mod + 5);
  t.record.push_back(fb_con);
  t.record.insert(t.record.end(), car, car + 5);
  return t;
}

Timbre timbre_4op(int bank, int patch, int transpose, const uint8_t op1[5], const uint8_t op2[5], uint8_t fb_con,
                  const uint8_t op3[5], const uint8_t op4[5]) {
  Timbre t = timbre_2op(bank, patch, transpose, op1, op2, fb_con);
  // Eleven more bytes follow, 5 + 1 + 5, so the low length byte changes from 14 to 25.
  t.record[0] = 25;
  t.record.insert(t.record.end(), op3, op3 + 5);
  t.record.push_back(0);
  t.record.insert(t.record.end(), op4, op4 + 5);
  return t;
}

Timbre simple_timbre(int bank, int patch, bool four_op, int transpose) {
  static constexpr uint8_t MOD[5] = {0x01, 0x10, 0xF2, 0x44, 0x00};
  static constexpr uint8_t CAR[5] = {0x01, 0x00, 0xF2, 0x44, 0x00};
  if (!four_op) return timbre_2op(bank, patch, transpose, MOD, CAR, 0x06);
  return timbre_4op(bank, patch, transpose, MOD, MOD, 0x06, MOD, CAR);
}

std::vector<uint8_t> bank_image(const std::vector<Timbre>& timbres, bool end_marker) {
  std::vector<uint8_t> out;
  // Offsets count from the start of the image, so the end marker must be included here. Two
  // 14-byte records with a marker give a 14-byte directory and offsets 14 and 28.
  size_t directory = 6 * timbres.size() + (end_marker ? 2 : 0);
  uint32_t offset = static_cast<uint32_t>(directory);
  for (const Timbre& t : timbres) {
    // The patch comes before the bank here, the reverse of the field order in Timbre.
    out.insert(out.end(), {t.patch, t.bank});
    for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(offset >> s));
    offset += static_cast<uint32_t>(t.record.size());
  }
  if (end_marker) out.insert(out.end(), {0xFF, 0xFF});
  // The records must follow in directory order, or the offsets above would point at the wrong
  // ones.
  for (const Timbre& t : timbres) out.insert(out.end(), t.record.begin(), t.record.end());
  return out;
}

std::vector<int16_t> left_channel(const std::vector<int16_t>& frames) {
  std::vector<int16_t> out;
  for (size_t i = 0; i + 1 < frames.size(); i += 2) out.push_back(frames[i]);
  return out;
}

int32_t peak(const std::vector<int16_t>& samples) {
  int32_t p = 0;
  // Widening before abs lets -32768 count as 32768.
  for (int16_t s : samples) p = std::max(p, std::abs(static_cast<int32_t>(s)));
  return p;
}

// Counts steps from below zero to zero or above, one per period of a plain tone: -5, 0, 3, -2, 4
// gives 2.
int32_t rising_zero_crossings(const std::vector<int16_t>& samples) {
  int32_t n = 0;
  for (size_t i = 1; i < samples.size(); ++i)
    if (samples[i - 1] < 0 && samples[i] >= 0) ++n;
  return n;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/music-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, terminated copy. If it
  // fails, path stays empty and the destructor removes nothing.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const char* made = mkdtemp(buf.data());
  if (made) path = made;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A file that cannot be opened reads as an empty vector, not as an error.
std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string fnv1a_hex(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  // Sixteen hex digits and the terminator.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}
