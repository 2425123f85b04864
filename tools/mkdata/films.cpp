// SPDX-License-Identifier: MIT
// The films (.smk) and the still pictures that stand in for the news films, made by the rule
// of mkdata's README so that tests can recompute every pixel, colour and sample.
#include "tools/mkdata/films.h"

#include "tools/mkdata/smacker_writer.h"

namespace mkdata {

namespace {

struct Film {
  const char* base;
  int width, height;
  int fps;  // 10 or 15
  int frames;
  int audio_rate;  // 0: silent
  int channels;
  int bits;
  bool still;  // a .pl8 and .256 of the same name
};

// The news films of the message window, the titles' films and the opening film, with every
// kind of sound among them.
constexpr Film FILMS[] = {
    {"congrat", 320, 152, 10, 8, 22050, 1, 8, true},   {"sick", 320, 152, 10, 8, 22050, 2, 8, true},
    {"fire", 320, 152, 10, 8, 22050, 1, 16, true},     {"warning", 320, 152, 10, 8, 22050, 2, 16, true},
    {"robbery", 320, 152, 10, 8, 0, 1, 8, true},       {"rioters", 320, 152, 10, 8, 11025, 1, 8, true},
    {"armywarn", 320, 152, 10, 8, 22050, 1, 8, true},  {"message", 320, 152, 10, 8, 22050, 1, 16, true},
    {"promote", 320, 200, 15, 15, 22050, 1, 8, false}, {"wingame", 320, 200, 15, 15, 22050, 2, 16, false},
    {"losegame", 320, 200, 15, 15, 22050, 2, 8, false}, {"battwon", 320, 200, 15, 15, 22050, 1, 16, false},
    {"battlost", 320, 200, 15, 15, 0, 1, 8, false},    {"intro", 640, 480, 10, 10, 44100, 2, 16, false},
};

constexpr uint8_t STILL_BORDER = 15;

// Block (bx, by) of frame f: horizontal bands of one hue ramp four blocks high, stepping
// through the ramp's eight shades every four blocks, moving one step a frame.
uint8_t block_colour(int film, int frame, int bx, int by) {
  return uint8_t(96 + 8 * ((by / 4 + film) % 20) + (bx / 4 + frame) % 8);
}

Bytes frame_pixels(int film, const Film& f, int frame) {
  Bytes p(size_t(f.width) * size_t(f.height));
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) p[size_t(y) * size_t(f.width) + size_t(x)] = block_colour(film, frame, x / 4, y / 4);
  return p;
}

// Changes every fourth frame, so that only those frames carry a palette chunk.
Bytes frame_palette(int frame) {
  Bytes p(768);
  const int step = frame / 4;
  for (int i = 0; i < 256; ++i) {
    p[size_t(3 * i)] = uint8_t((i + 8 * step) % 64);
    p[size_t(3 * i + 1)] = uint8_t(i / 4);
    p[size_t(3 * i + 2)] = uint8_t(63 - i / 4);
  }
  return p;
}

// A square wave per channel whose half period is 10 + 5 x film + 3 x channel samples,
// counted over the whole film.
Bytes frame_sound(int film, const Film& f, int frame) {
  Bytes out;
  if (f.audio_rate == 0) return out;
  const int per_frame = f.audio_rate / f.fps;
  for (int j = 0; j < per_frame; ++j) {
    const long t = long(frame) * per_frame + j;
    for (int c = 0; c < f.channels; ++c) {
      const bool high = (t / (10 + 5 * film + 3 * c)) % 2 == 1;
      if (f.bits == 8) {
        out.push_back(high ? 160 : 96);
      } else {
        const int16_t v = high ? 6000 : -6000;
        out.push_back(uint8_t(v & 0xFF));
        out.push_back(uint8_t((v >> 8) & 0xFF));
      }
    }
  }
  return out;
}

Bytes still_sheet(int film, const Film& f, std::string& error) {
  Canvas c(f.width, f.height);
  c.pixels = frame_pixels(film, f, 0);
  c.frame_rect(0, 0, f.width, f.height, STILL_BORDER);
  c.frame_rect(1, 1, f.width - 2, f.height - 2, STILL_BORDER);
  SheetBuilder sheet(1);
  sheet.set(0, c.take_sprite());
  Bytes out;
  if (!sheet.finish(sheet.bytes_needed(), out)) error = std::string("cannot lay out ") + f.base + ".pl8";
  return out;
}

}  // namespace

bool make_films(FileSet& files, std::string& error) {
  for (int k = 0; k < int(sizeof FILMS / sizeof FILMS[0]); ++k) {
    const Film& f = FILMS[k];
    FilmFormat format;
    format.width = f.width;
    format.height = f.height;
    format.rate = f.fps == 15 ? -6667 : 1000 / f.fps;
    format.audio_rate = f.audio_rate;
    format.audio_channels = f.channels;
    format.audio_bits = f.bits;
    std::vector<FilmFrame> frames;
    for (int i = 0; i < f.frames; ++i) frames.push_back({frame_pixels(k, f, i), frame_palette(i), frame_sound(k, f, i)});
    Bytes film;
    if (!write_smacker(format, frames, film, error)) {
      error = std::string(f.base) + ".smk: " + error;
      return false;
    }
    add_file(files, std::string(f.base) + ".smk", std::move(film));
    if (f.still) {
      Bytes sheet = still_sheet(k, f, error);
      if (sheet.empty()) return false;
      add_file(files, std::string(f.base) + ".pl8", std::move(sheet));
      add_file(files, std::string(f.base) + ".256", frame_palette(0));
    }
  }
  return true;
}

}  // namespace mkdata
