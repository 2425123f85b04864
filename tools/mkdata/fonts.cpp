// SPDX-License-Identifier: MIT
// The two font sheets, converted from a console bitmap font at generation time.
#include "tools/mkdata/fonts.h"

#include <zlib.h>

#include <map>
#include <memory>

namespace mkdata {

namespace {

// A console font as read from a PSF1 or PSF2 file.
struct BitmapFont {
  int width = 0;
  int height = 0;
  // Distance in bytes from one glyph to the next in the file. It may exceed row_bytes * height;
  // the surplus bytes of a glyph are copied but never drawn.
  int glyph_bytes = 0;
  int row_bytes = 0;
  std::vector<Bytes> glyphs;
  std::map<char32_t, int> by_char;  // empty when the font has no character table

  // Rows are padded to whole bytes with the leftmost pixel in the top bit: x = 10 reads byte 1 of
  // the row, shifted right by 5. Nothing is range-checked, so callers must pass a valid glyph, x
  // and y.
  bool pixel(int glyph, int x, int y) const {
    const Bytes& g = glyphs[size_t(glyph)];
    return (g[size_t(y * row_bytes + x / 8)] >> (7 - x % 8)) & 1;
  }
  int find(char32_t c) const {
    // Without a character table the code itself is the glyph index. A result of -1 means the font
    // lacks c, which makes build_font try the base letter.
    if (by_char.empty()) return c < glyphs.size() ? int(c) : -1;
    auto it = by_char.find(c);
    return it == by_char.end() ? -1 : it->second;
  }
};

// Appends to out, so the caller passes an empty buffer. gzread hands uncompressed data through
// unchanged, so a plain .psf works as well.
bool read_gzip(const std::string& path, Bytes& out) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::unique_ptr<gzFile_s, int (*)(gzFile)> closer(f, gzclose);
  uint8_t buf[16384];
  for (;;) {
    int n = gzread(f, buf, sizeof buf);
    if (n < 0) return false;
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
    // Caps the unpacked size at 8 MiB; the test follows the append, so out can pass the cap by at
    // most one buffer.
    if (out.size() > (8u << 20)) return false;
  }
  return true;
}

unsigned le32(const Bytes& b, size_t at) {
  return unsigned(b[at]) | unsigned(b[at + 1]) << 8 | unsigned(b[at + 2]) << 16 | unsigned(b[at + 3]) << 24;
}

// Decodes one UTF-8 character of a PSF2 table at p; returns its length or 0.
size_t utf8_char(const Bytes& b, size_t p, char32_t& c) {
  uint8_t lead = b[p];
  size_t len = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (len == 0 || p + len > b.size()) return 0;
  // Strips the length marker from the lead byte, then each further byte adds six bits. For C3 A4:
  // 0xC3 & 0x1F = 3, and (3 << 6) | 0x24 = 0xE4, which is 'ä'.
  c = len == 1 ? lead : lead & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) c = (c << 6) | (b[p + k] & 0x3F);
  return len;
}

// Expects a fresh font, because glyphs and characters are added to what is there. After a false
// result the font may be partly filled and must be dropped.
bool parse_psf(const Bytes& b, BitmapFont& font) {
  size_t count = 0, table = 0, data = 0;
  bool psf2 = false, has_table = false;
  // PSF1 glyphs are 8 pixels wide, one byte a row, so the height byte is also the glyph size. The
  // mode byte selects 512 glyphs and tells whether a table follows.
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    count = (b[2] & 1) ? 512 : 256;
    has_table = (b[2] & 2) != 0;
    font.width = 8;
    font.height = b[3];
    font.glyph_bytes = b[3];
    data = 4;
  } else if (b.size() >= 32 && le32(b, 0) == 0x864ab572u) {
    psf2 = true;
    data = le32(b, 8);
    has_table = (le32(b, 12) & 1) != 0;
    count = le32(b, 16);
    font.glyph_bytes = int(le32(b, 20));
    font.height = int(le32(b, 24));
    font.width = int(le32(b, 28));
  } else {
    return false;
  }
  if (font.width < 1 || font.width > 64 || font.height < 1 || font.height > 64 || count == 0 || count > 4096)
    return false;
  font.row_bytes = (font.width + 7) / 8;
  if (font.glyph_bytes < font.row_bytes * font.height) return false;
  // Every bitmap must lie inside the file; the copies below rely on this and do no checks of their
  // own.
  if (data + count * size_t(font.glyph_bytes) > b.size()) return false;
  for (size_t g = 0; g < count; ++g) {
    auto at = b.begin() + long(data + g * size_t(font.glyph_bytes));
    font.glyphs.emplace_back(at, at + font.glyph_bytes);
  }
  if (!has_table) return true;
  table = data + count * size_t(font.glyph_bytes);
  size_t p = table;
  // The table holds one list of characters per glyph, in glyph order, each closed by a terminator.
  // If it ends early, the remaining glyphs stay without characters but the font is still accepted.
  for (size_t g = 0; g < count && p < b.size(); ++g) {
    bool in_sequence = false;
    while (p < b.size()) {
      if (psf2) {
        if (b[p] == 0xFF) {
          ++p;
          break;
        }
        // What follows this mark are sequences of combining characters, which name no single
        // character, so they are skipped up to the glyph's terminator.
        if (b[p] == 0xFE) {
          in_sequence = true;
          ++p;
          continue;
        }
        char32_t c = 0;
        size_t len = utf8_char(b, p, c);
        if (len == 0) return true;
        p += len;
        // emplace keeps the earlier entry, so a character listed under two glyphs maps to the
        // first.
        if (!in_sequence) font.by_char.emplace(c, int(g));
      } else {
        if (p + 1 >= b.size()) return true;
        unsigned v = b[p] | unsigned(b[p + 1]) << 8;
        p += 2;
        if (v == 0xFFFF) break;
        if (v == 0xFFFE) {
          in_sequence = true;
          continue;
        }
        if (!in_sequence) font.by_char.emplace(char32_t(v), int(g));
      }
    }
  }
  return true;
}

// The glyph cut to its ink, with the rows above the ink in byte 13.
Sprite glyph_sprite(const BitmapFont& font, int index, uint8_t ink) {
  // The box starts inside out, so the first ink pixel sets all four sides and x1 stays -1 when
  // there is none. An index of -1 never reaches pixel() and ends up as the blank glyph.
  int x0 = font.width, x1 = -1, y0 = font.height, y1 = -1;
  for (int y = 0; y < font.height; ++y)
    for (int x = 0; x < font.width; ++x)
      if (index >= 0 && font.pixel(index, x, y)) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  Sprite s;
  if (x1 < 0) {  // no ink: a one-pixel transparent glyph
    s.width = 1;
    s.height = 1;
    s.pixels.assign(1, 0);
    return s;
  }
  s.width = uint16_t(x1 - x0 + 1);
  s.height = uint16_t(y1 - y0 + 1);
  // Cutting the top loses the glyph's vertical position, so it is kept here: ink in rows 3 to 10
  // gives height 8 and byte13 = 3.
  s.byte13 = uint8_t(y0);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) s.pixels.push_back(font.pixel(index, x, y) ? ink : 0);
  return s;
}

// Falls back from an accented letter to its base letter when a font lacks it.
char32_t base_letter(char32_t c) {
  static const std::map<char32_t, char32_t> BASE = {
      {U'ä', U'a'}, {U'á', U'a'}, {U'à', U'a'}, {U'â', U'a'}, {U'ë', U'e'}, {U'é', U'e'},
      {U'è', U'e'}, {U'ê', U'e'}, {U'ï', U'i'}, {U'í', U'i'}, {U'ì', U'i'}, {U'î', U'i'},
      {U'ö', U'o'}, {U'ó', U'o'}, {U'ò', U'o'}, {U'ô', U'o'}, {U'ü', U'u'}, {U'ú', U'u'},
      {U'ù', U'u'}, {U'û', U'u'}, {U'ç', U'c'}, {U'ñ', U'n'}, {U'æ', U'a'}, {U'ß', U's'},
  };
  auto it = BASE.find(c);
  return it == BASE.end() ? U'?' : it->second;
}

bool build_font(const BitmapFont& font, size_t file_size, uint8_t ink, Bytes& out) {
  SheetBuilder sheet(FONT_GLYPHS);
  for (int g = 1; g <= FONT_GLYPHS; ++g) {
    char32_t c = glyph_character(g);
    int index = font.find(c);
    // If the base letter is missing too, index stays negative and glyph_sprite returns its blank
    // glyph, so the sheet still has every record.
    if (index < 0) index = font.find(base_letter(c));
    sheet.set(size_t(g - 1), glyph_sprite(font, index, ink));
  }
  // Fails when the sprites do not fit in file_size, which sends convert_first_fitting on to the
  // next candidate.
  return sheet.finish(file_size, out);
}

// Tries the candidate fonts in order and keeps the first whose sheet fits.
bool convert_first_fitting(const std::string& dir, const std::vector<const char*>& names, size_t size,
                           uint8_t ink, Bytes& out) {
  for (const char* name : names) {
    Bytes raw;
    BitmapFont font;
    if (!read_gzip(dir + "/" + name, raw) || !parse_psf(raw, font)) continue;
    if (font.find(U'A') < 0 || font.find(U'z') < 0) continue;
    if (build_font(font, size, ink, out)) return true;
  }
  return false;
}

}  // namespace

char32_t glyph_character(int glyph) {
  // Holds the 44 characters of glyphs 63 to 106, so glyph 83 is REST[20], 'ä'. Its length must
  // stay in step with FONT_GLYPHS, and a new accented letter needs an entry in base_letter to have
  // a fallback.
  static const char32_t REST[] = U"!\"%*()-+=:;'?&/,.<>@äáàâëéèêïíìîöóòôüúùûçñæß";
  if (glyph >= 1 && glyph <= 26) return char32_t(U'a' + glyph - 1);
  if (glyph >= 27 && glyph <= 52) return char32_t(U'A' + glyph - 27);
  if (glyph >= 53 && glyph <= 61) return char32_t(U'1' + glyph - 53);
  if (glyph == 62) return U'0';
  if (glyph >= 63 && glyph <= FONT_GLYPHS) return REST[glyph - 63];
  return U'?';
}

bool make_fonts(FileSet& files, const std::string& font_dir, std::string& error) {
  // Dark ink (colour 16) like the game's text; callers that pass a colour repaint it.
  Bytes main_font, big_font;
  if (!convert_first_fitting(font_dir,
                             {"Lat15-Terminus14.psf.gz", "Uni2-Terminus14.psf.gz", "Lat15-Fixed13.psf.gz",
                              "Lat15-VGA14.psf.gz", "Lat15-Terminus12x6.psf.gz", "Lat15-VGA8.psf.gz"},
                             9460, 16, main_font)) {
    error = "no usable console font in " + font_dir + " (install console-setup-linux)";
    return false;
  }
  if (!convert_first_fitting(
          font_dir,
          {"Lat15-TerminusBold22x11.psf.gz", "Uni2-TerminusBold22x11.psf.gz",
           "Lat15-TerminusBold20x10.psf.gz", "Lat15-VGA16.psf.gz", "Lat15-Terminus16.psf.gz"},
          28248, 16, big_font)) {
    error = "no usable large console font in " + font_dir + " (install console-setup-linux)";
    return false;
  }
  // Both sheets are added only once both conversions have succeeded, so a failure leaves files
  // unchanged.
  add_file(files, "font_q7.pl8", std::move(main_font));
  add_file(files, "font3q7.pl8", std::move(big_font));
  return true;
}

}  // namespace mkdata
