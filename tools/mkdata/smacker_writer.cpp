// SPDX-License-Identifier: MIT
// Smacker films of solid blocks: the SMK2 header, the frame table, one Huffman tree of block
// types (solid 4 x 4 fills with the colour in the high byte; the other three trees absent),
// then per frame a palette chunk where the palette changes, track 0's PCM and the block codes.
#include "tools/mkdata/smacker_writer.h"

#include <algorithm>
#include <map>

namespace mkdata {

namespace {

constexpr int BLOCK = 4;
constexpr uint8_t FRAME_PALETTE = 0x01, FRAME_TRACK0 = 0x02;  // frame flags
constexpr uint32_t KEY_FRAME = 0x01;                          // low bit of a frame's size
constexpr uint8_t TRACK_PRESENT = 0x40, TRACK_16_BITS = 0x20, TRACK_STEREO = 0x10;
constexpr uint32_t BLOCK_SOLID = 3;  // block type in the low two bits of a type code
constexpr uint16_t ESCAPES[3] = {0, 1, 2};  // no solid-block code ends in 0, 1 or 2

// Run lengths a type code can give, by its 6-bit run index.
int run_length(int index) { return index < 59 ? index + 1 : 128 << (index - 59); }

// Bits packed from the lowest bit of each byte up, as the Smacker reader takes them.
struct BitWriter {
  Bytes bytes;
  size_t count = 0;
  void put(uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
      if (count % 8 == 0) bytes.push_back(0);
      if ((value >> i) & 1) bytes.back() = uint8_t(bytes.back() | 1 << (count % 8));
      ++count;
    }
  }
  void put_path(const Bytes& path) {
    for (uint8_t bit : path) put(bit, 1);
  }
};

// A balanced tree over sorted symbols: its shape in the Smacker form (1 node, 0 leaf; the
// left branch first) and the path of every leaf (0 left, 1 right), which is its code.
template <typename Leaf>
void put_tree(BitWriter& w, size_t lo, size_t hi, Bytes& path, std::vector<Bytes>& paths, const Leaf& leaf) {
  if (hi - lo == 1) {
    w.put(0, 1);
    paths[lo] = path;
    leaf(lo);
    return;
  }
  w.put(1, 1);
  const size_t mid = lo + (hi - lo) / 2;
  path.push_back(0);
  put_tree(w, lo, mid, path, paths, leaf);
  path.back() = 1;
  put_tree(w, mid, hi, path, paths, leaf);
  path.pop_back();
}

// A tree of byte values for the type codes' low or high byte; the codes' paths by value.
std::map<uint8_t, Bytes> put_byte_tree(BitWriter& w, const std::vector<uint8_t>& values) {
  std::vector<Bytes> paths(values.size());
  Bytes path;
  w.put(1, 1);  // the tree is present
  put_tree(w, 0, values.size(), path, paths, [&](size_t i) { w.put(values[i], 8); });
  w.put(0, 1);  // the bit the reader skips after a tree
  std::map<uint8_t, Bytes> by_value;
  for (size_t i = 0; i < values.size(); ++i) by_value[values[i]] = paths[i];
  return by_value;
}

// The type codes of one frame: runs of equal block colours in raster order, each cut into
// the run lengths a code can give, longest first.
std::vector<uint16_t> block_codes(const FilmFormat& f, const Bytes& pixels) {
  const int bw = f.width / BLOCK, bh = f.height / BLOCK;
  std::vector<uint8_t> colours;
  for (int by = 0; by < bh; ++by)
    for (int bx = 0; bx < bw; ++bx) colours.push_back(pixels[size_t(by * BLOCK) * size_t(f.width) + size_t(bx * BLOCK)]);
  std::vector<uint16_t> codes;
  for (size_t at = 0; at < colours.size();) {
    size_t run = 1;
    while (at + run < colours.size() && colours[at + run] == colours[at]) ++run;
    for (size_t left = run; left > 0;) {
      int index = 63;
      while (size_t(run_length(index)) > left) --index;
      codes.push_back(uint16_t(colours[at] << 8 | index << 2 | BLOCK_SOLID));
      left -= size_t(run_length(index));
    }
    at += run;
  }
  return codes;
}

bool blocks_are_solid(const FilmFormat& f, const Bytes& pixels) {
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const size_t corner = size_t(y / BLOCK * BLOCK) * size_t(f.width) + size_t(x / BLOCK * BLOCK);
      if (pixels[size_t(y) * size_t(f.width) + size_t(x)] != pixels[corner]) return false;
    }
  return true;
}

// A palette chunk: entries equal to the previous palette's are skipped in runs of up to 128,
// the others given as new 6-bit colours; its first byte is its length in 4-byte units.
Bytes palette_chunk(const Bytes& palette, const Bytes* previous) {
  Bytes c{0};
  for (int i = 0; i < 256;) {
    int same = 0;
    while (previous && i + same < 256 && same < 128 &&
           std::equal(palette.begin() + 3 * (i + same), palette.begin() + 3 * (i + same) + 3,
                      previous->begin() + 3 * (i + same)))
      ++same;
    if (same > 0) {
      c.push_back(uint8_t(0x80 | (same - 1)));
      i += same;
      continue;
    }
    c.insert(c.end(), palette.begin() + 3 * i, palette.begin() + 3 * i + 3);
    ++i;
  }
  c.resize((c.size() + 3) / 4 * 4, 0);
  c[0] = uint8_t(c.size() / 4);
  return c;
}

void put32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

bool check_frames(const FilmFormat& f, const std::vector<FilmFrame>& frames, std::string& error) {
  if (f.width <= 0 || f.height <= 0 || f.width % BLOCK || f.height % BLOCK || frames.empty()) {
    error = "a film needs frames and a size in whole 4 x 4 blocks";
    return false;
  }
  const size_t sample_bytes = size_t(f.audio_channels * f.audio_bits / 8);
  for (const FilmFrame& fr : frames) {
    if (fr.pixels.size() != size_t(f.width) * size_t(f.height) || !blocks_are_solid(f, fr.pixels)) {
      error = "a film frame is not made of solid 4 x 4 blocks";
      return false;
    }
    if (fr.palette.size() != 768 || std::any_of(fr.palette.begin(), fr.palette.end(), [](uint8_t v) { return v > 63; })) {
      error = "a film palette is not 256 colours of 6 bits";
      return false;
    }
    // The demuxer wants at least 4 bytes in an 8-bit track's chunk.
    if (f.audio_rate > 0 && (fr.audio.size() < 4 || sample_bytes == 0 || fr.audio.size() % sample_bytes)) {
      error = "a film frame's sound is not whole samples";
      return false;
    }
  }
  return true;
}

}  // namespace

bool write_smacker(const FilmFormat& f, const std::vector<FilmFrame>& frames, Bytes& out, std::string& error) {
  if (!check_frames(f, frames, error)) return false;

  // The one header tree: every type code the film uses.
  std::vector<std::vector<uint16_t>> frame_codes;
  std::map<uint16_t, Bytes> code_paths;
  for (const FilmFrame& fr : frames) {
    frame_codes.push_back(block_codes(f, fr.pixels));
    for (uint16_t c : frame_codes.back()) code_paths[c];
  }
  std::vector<uint16_t> codes;
  std::vector<uint8_t> lows, highs;
  for (const auto& entry : code_paths) {
    codes.push_back(entry.first);
    lows.push_back(uint8_t(entry.first));
    highs.push_back(uint8_t(entry.first >> 8));
  }
  for (auto* v : {&lows, &highs}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  BitWriter trees;
  trees.put(0, 3);  // no mono-block map, no mono-block colour and no full-block tree
  trees.put(1, 1);  // the type tree
  const auto low_paths = put_byte_tree(trees, lows);
  const auto high_paths = put_byte_tree(trees, highs);
  for (uint16_t e : ESCAPES) trees.put(e, 16);
  std::vector<Bytes> paths(codes.size());
  Bytes path;
  put_tree(trees, 0, codes.size(), path, paths, [&](size_t i) {
    trees.put_path(low_paths.at(uint8_t(codes[i])));
    trees.put_path(high_paths.at(uint8_t(codes[i] >> 8)));
  });
  trees.put(0, 1);
  for (size_t i = 0; i < codes.size(); ++i) code_paths[codes[i]] = paths[i];
  // Room for the tree's entries and the three recent-value slots the decoder adds.
  const uint32_t type_table_bytes = uint32_t(4 * (2 * codes.size() + 2));

  // The frames: palette chunk, sound chunk, block codes; each a whole number of 4 bytes.
  std::vector<Bytes> bodies;
  std::vector<uint8_t> flags;
  uint32_t largest_sound = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    Bytes body;
    uint8_t flag = 0;
    if (i == 0 || frames[i].palette != frames[i - 1].palette) {
      const Bytes chunk = palette_chunk(frames[i].palette, i == 0 ? nullptr : &frames[i - 1].palette);
      body.insert(body.end(), chunk.begin(), chunk.end());
      flag |= FRAME_PALETTE;
    }
    if (f.audio_rate > 0) {
      put32(body, uint32_t(4 + frames[i].audio.size()));
      body.insert(body.end(), frames[i].audio.begin(), frames[i].audio.end());
      largest_sound = std::max(largest_sound, uint32_t(frames[i].audio.size()));
      flag |= FRAME_TRACK0;
    }
    BitWriter blocks;
    for (uint16_t c : frame_codes[i]) blocks.put_path(code_paths[c]);
    // The decoder takes a frame without block data as broken, even when one code fills it.
    if (blocks.bytes.empty()) blocks.bytes.push_back(0);
    body.insert(body.end(), blocks.bytes.begin(), blocks.bytes.end());
    body.resize((body.size() + 3) / 4 * 4, 0);
    bodies.push_back(std::move(body));
    flags.push_back(flag);
  }

  out = Bytes{'S', 'M', 'K', '2'};
  put32(out, uint32_t(f.width));
  put32(out, uint32_t(f.height));
  put32(out, uint32_t(frames.size()));
  put32(out, uint32_t(f.rate));
  put32(out, 0);  // no ring frame, no interlacing
  for (int t = 0; t < 7; ++t) put32(out, t == 0 ? largest_sound : 0);
  put32(out, uint32_t(trees.bytes.size()));
  put32(out, 0);  // the absent trees' table sizes
  put32(out, 0);
  put32(out, 0);
  put32(out, type_table_bytes);
  for (int t = 0; t < 7; ++t) {
    uint32_t track = 0;
    if (t == 0 && f.audio_rate > 0) {
      const uint32_t bits = TRACK_PRESENT | (f.audio_bits == 16 ? TRACK_16_BITS : 0) | (f.audio_channels == 2 ? TRACK_STEREO : 0);
      track = uint32_t(f.audio_rate) | bits << 24;
    }
    put32(out, track);
  }
  put32(out, 0);
  for (size_t i = 0; i < bodies.size(); ++i) put32(out, uint32_t(bodies[i].size()) | (i == 0 ? KEY_FRAME : 0));
  out.insert(out.end(), flags.begin(), flags.end());
  out.insert(out.end(), trees.bytes.begin(), trees.bytes.end());
  for (const Bytes& b : bodies) out.insert(out.end(), b.begin(), b.end());
  return true;
}

}  // namespace mkdata
