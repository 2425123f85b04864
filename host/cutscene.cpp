// SPDX-License-Identifier: MIT
// Cutscene playback: a film read whole and decoded frame by frame into the game's frame, its
// palette and its sound, paced by its frame time; the still picture where no film can play.
#include "host/cutscene.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/gfx/graphics.h"
#include "game/gfx/palette.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprite_sheet.h"
#include "game/gfx/sprites.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sound/sound_control.h"
#include "host/asset_view.h"
#include "host/audio/audio_channels.h"
#include "host/audio/sound_flags.h"
#include "host/clock.h"
#include "host/engine.h"
#include "host/smacker_decoder.h"

// Playback runs through this one state. video_open loads a film and hands it to video_start, which
// fills the fields from the decoder and shows the first frame; video_step then shows each later
// frame once next_due_ms is reached. Both draw through video_blit_frame, which relies on the size,
// sound format and last_frame set before it. Failure and the film's end go through video_close,
// which frees the bytes and zeroes the state, so a null film means nothing is open.
CutsceneState cutscene{};

namespace {

constexpr int32_t FILM_CHANNELS_NEEDED = AUDIO_CHANNEL_VIDEO + 1;  // audio_open(8)
constexpr int32_t MAX_FILM_WIDTH = screen_width, MAX_FILM_HEIGHT = screen_height;
// Mode 2: the 152 rows of a 200-line picture area, scaled to 480 lines (152 x 480).
constexpr int64_t STRETCH_SPAN = 72960;
constexpr size_t HEADER_PEEK = 12;
constexpr uint64_t MAX_FILM_BYTES = 0x20000000;  // as for any file read whole
constexpr size_t MAX_STILL_NAME = 256;
constexpr int32_t MAX_STILL_BYTES = 100000;
constexpr int32_t STILL_CELLS_WIDE = 20, STILL_CELLS_HIGH = 10;

// The frame time in whole milliseconds, rounded up, at least 1.
uint64_t frame_ms() {
  // Adding 0.999 before the cut rounds up: 66,667 us gives 67.666, so 67 ms, while exactly 100,000
  // us stays 100. A frame time of 0 gives 1, so next_due_ms still moves forward.
  const double ms = cutscene.us_per_frame / 1000.0 + 0.999;
  return ms >= 1.0 ? static_cast<uint64_t>(ms) : 1;
}

// Built byte by byte, so neither the host's byte order nor the alignment of p matters. Each byte
// is widened before its shift, which keeps p[3] << 24 out of a signed int's top bit.
uint32_t le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The frame area an "SMK2" header gives, 0 for anything else.
uint64_t film_area(const uint8_t* header, size_t got) {
  // The length is tested first, so a short read never has its unfilled header bytes compared.
  if (got < HEADER_PEEK || std::memcmp(header, "SMK2", 4) != 0) return 0;
  // Widened before the multiplication: two 32-bit sizes cannot overflow 64 bits.
  return uint64_t{le32(header + 4)} * le32(header + 8);
}

// The caller owns the result. out_size is written on success only, and a short read counts as
// failure, so video_load_file can still fall back to the primary.
uint8_t* read_alt_whole(const char* name, uint64_t size, size_t* out_size) {
  if (size == 0 || size > MAX_FILM_BYTES) return nullptr;
  auto* bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
  if (!bytes) return nullptr;
  if (host_read_alt_asset(name, bytes, static_cast<size_t>(size), 0) != size) {
    std::free(bytes);
    return nullptr;
  }
  *out_size = static_cast<size_t>(size);
  return bytes;
}

void blit_natural(const uint8_t* pixels, int32_t x, int32_t y) {
  const int64_t w = cutscene.width, h = cutscene.height, left_x = x, top_y = y;
  // left and right are film columns, not screen columns. With x = -10 and a 320-wide film they are
  // 10 and 320: 310 pixels go to screen column 0 onwards. The 64-bit sums keep an extreme x from
  // overflowing.
  const int64_t left = std::max<int64_t>(0, -left_x), right = std::min<int64_t>(w, screen_width - left_x);
  if (left >= right) return;
  for (int64_t row = std::max<int64_t>(0, -top_y); row < h && top_y + row < screen_height; ++row) {
    std::memcpy(frame_buffer + (top_y + row) * screen_width + left_x + left, pixels + row * w + left,
                static_cast<size_t>(right - left));
  }
}

void blit_full_width(const uint8_t* pixels, int32_t x, int32_t y) {
  const int64_t w = cutscene.width, h = cutscene.height;
  // Top and bottom are both scaled and cut the same way, and n is their difference. For y = 24 the
  // rows run from 57 to 422, so n is 365; for y = 0 it is 364.
  const int64_t first = int64_t{y} * 480 / 200;
  const int64_t n = (int64_t{y} * 480 + STRETCH_SPAN) / 200 - first;
  // Output column j is written at 2x + j; the columns that land on the screen.
  const int64_t shift = int64_t{x} * 2;
  const int64_t from = std::max<int64_t>(0, shift), to = std::min<int64_t>(screen_width, shift + screen_width);
  if (n <= 0 || from >= to) return;
  int32_t source_col[screen_width];
  // The column mapping is worked out once per frame, not once per row. A 320-wide film shows each
  // column twice: output column 639 reads source column 319. Only from..to is filled, the same
  // range the row loop reads.
  for (int64_t col = from; col < to; ++col) source_col[col] = static_cast<int32_t>(std::min((col - shift) * w / screen_width, w - 1));
  for (int64_t i = 0; i < n; ++i) {
    const int64_t out_row = first + i;
    if (out_row < 0 || out_row >= screen_height) continue;
    // Picks the nearest source row at or above the exact position: with h = 200 and n = 365, the
    // last row, i = 364, reads row 199.
    const uint8_t* src = pixels + std::min(i * h / n, h - 1) * w;
    uint8_t* dst = frame_buffer + out_row * screen_width;
    for (int64_t col = from; col < to; ++col) dst[col] = src[source_col[col]];
  }
}

}  // namespace

void video_close() {
  // The decoder goes before the bytes it was opened on. video_open and video_start call this first
  // each time, so it also runs with nothing open.
  smacker_close(cutscene.film);
  std::free(cutscene.bytes);
  audio_stop(AUDIO_CHANNEL_VIDEO);
  cutscene = CutsceneState{};
}

bool video_is_open() { return cutscene.film != nullptr; }

uint8_t* video_load_file(const char* name, int32_t mode, size_t* out_size) {
  if (!name || !out_size) return nullptr;
  const uint64_t alt_size = mode == VIDEO_MODE_FULL_WIDTH ? host_get_alt_asset_size(name) : 0;
  if (alt_size >= HEADER_PEEK) {
    uint8_t primary[HEADER_PEEK], alt[HEADER_PEEK];
    const size_t got_primary = host_read_asset(name, primary, HEADER_PEEK, 0);
    const size_t got_alt = host_read_alt_asset(name, alt, HEADER_PEEK, 0);
    // Strictly larger: with equal areas, or when neither header is "SMK2", the primary is kept. A
    // primary that is no "SMK2" film counts as 0 and loses to any copy with a real area.
    if (film_area(primary, got_primary) < film_area(alt, got_alt)) {
      uint8_t* bytes = read_alt_whole(name, alt_size, out_size);
      if (bytes) return bytes;  // a copy that cannot be read leaves the primary
    }
  }
  return read_whole_asset(name, out_size);
}

bool video_start(uint8_t* bytes, size_t size, int32_t x, int32_t y, int32_t mode) {
  video_close();
  // Ownership is taken before anything can fail, so each failure below frees the bytes through
  // video_close. The caller must not free them after a false return.
  cutscene.bytes = bytes;
  cutscene.size = size;
  cutscene.film = smacker_open_memory(bytes, size);
  const SmackerInfo* info = smacker_info(cutscene.film);
  // These bounds let the sizes fit int32_t and keep w - 1 and h - 1 in the blits from going below
  // zero.
  if (!info || info->width == 0 || info->height == 0 || info->width > MAX_FILM_WIDTH ||
      info->height > MAX_FILM_HEIGHT || !smacker_enable_video(cutscene.film, true)) {
    video_close();
    return false;
  }
  cutscene.width = static_cast<int32_t>(info->width);
  cutscene.height = static_cast<int32_t>(info->height);
  cutscene.frame_count = info->frame_count;
  cutscene.us_per_frame = info->us_per_frame;
  // Sound is optional: if any condition fails, audio_on stays false and the film plays silently.
  // It is enabled before smacker_first so that the first frame can already bring its sound.
  if (info->has_audio && sound_enabled && audio_open(FILM_CHANNELS_NEEDED)) {
    cutscene.audio_channels = info->audio_channels;
    cutscene.audio_bits = info->audio_bits;
    cutscene.audio_rate = info->audio_rate;
    cutscene.audio_on = smacker_enable_audio(cutscene.film, true);
  }
  stop_all_samples();
  const int32_t first = smacker_first(cutscene.film);
  if (first == SMACKER_ERROR) {
    video_close();
    return false;
  }
  // Set before the blit, which passes it on with the sound. A film of one frame is at its last
  // here already.
  cutscene.last_frame = first == SMACKER_LAST;
  video_blit_frame(x, y, mode);
  svc_present_frame();
  // Counted from after the first frame is presented, so loading and decoding do not shorten its
  // time on screen.
  cutscene.next_due_ms = host_get_ticks() + frame_ms();
  return true;
}

int32_t video_open(const char* name, int32_t x, int32_t y, int32_t mode) {
  video_close();
  if (!name) return 0;
  if (settings.animations_enabled) {
    size_t size = 0;
    // No free is needed here when video_start fails, since it has then released the buffer.
    uint8_t* bytes = video_load_file(name, mode, &size);
    // Deliberate: a film whose first frame is broken also falls back to its still, so a
    // damaged news film still shows its picture.
    if (bytes && video_start(bytes, size, x, y, mode)) return 1;
  }
  // Stills exist for mode 1 only, so a mode 2 film that cannot play ends in 0.
  return video_show_still(name, x, y, mode) ? 1 : 0;
}

bool video_step(int32_t x, int32_t y, int32_t mode) {
  if (!cutscene.film) return false;
  if (host_get_ticks() < cutscene.next_due_ms) {
    clock_pace_present();
    return false;
  }
  // After the last frame nothing more is decoded; the film ends here, once that frame has had its
  // full time. A decoding error in mid-film ends it the same way. Both return true, so callers
  // need video_is_open to tell the end from a new frame.
  const int32_t next = cutscene.last_frame ? SMACKER_ERROR : smacker_next(cutscene.film);
  if (next == SMACKER_ERROR) {
    video_close();
    return true;
  }
  cutscene.last_frame = next == SMACKER_LAST;
  video_blit_frame(x, y, mode);
  if (mode == VIDEO_MODE_FULL_WIDTH) svc_present_frame();
  // Added to the old due time, not to the present one, so delays do not pile up: with 67 ms
  // frames, one due at 1067 but shown at 1080 is followed by one due at 1134. After a long delay
  // the late frames follow on successive passes without waiting; none is skipped.
  cutscene.next_due_ms += frame_ms();
  return true;
}

void video_blit_frame(int32_t x, int32_t y, int32_t mode) {
  const uint8_t* pixels = smacker_video(cutscene.film);
  const uint8_t* palette = smacker_palette(cutscene.film);
  if (!pixels || !palette || !frame_buffer) return;
  if (mode == VIDEO_MODE_FULL_WIDTH) {
    blit_full_width(pixels, x, y);
  } else {
    blit_natural(pixels, x, y);
  }
  // The film's 8-bit components become the game's 6-bit ones: 255 turns into 63.
  for (int32_t i = 0; i < PALETTE_BYTES; ++i) current_palette[i] = static_cast<uint8_t>(palette[i] >> 2);
  const size_t sound = smacker_audio_size(cutscene.film);
  if (cutscene.audio_on && sound > 0) {
    audio_queue_pcm(AUDIO_CHANNEL_VIDEO, smacker_audio(cutscene.film), static_cast<int64_t>(sound),
                    cutscene.audio_rate, cutscene.audio_channels, cutscene.audio_bits, cutscene.last_frame ? 1 : 0);
  }
  if (mode == VIDEO_MODE_NATURAL) {
    // Cells are 16 pixels wide and high, rounded up so that a partly covered one is redrawn too:
    // 320 x 200 gives 20 x 13.
    mark_refresh_rect(x, y, (cutscene.width + 15) / 16, (cutscene.height + 15) / 16, 1);
  } else {
    mark_refresh_all();
  }
}

bool video_show_still(const char* name, int32_t x, int32_t y, int32_t mode) {
  if (mode != VIDEO_MODE_NATURAL || !name) return false;
  // Bounds the name before strrchr and the string building read it to its end.
  const size_t length = strnlen(name, MAX_STILL_NAME);
  if (length >= MAX_STILL_NAME) return false;
  const char* dot = std::strrchr(name, '.');
  // The extension must have exactly three characters: "a.smk" has length 5 and its dot at 1, and 5
  // - 1 - 1 = 3.
  if (!dot || name + length - dot - 1 != 3) return false;
  const std::string base(name, dot);
  const std::string sheet = base + ".pl8", colours = base + ".256";
  uint8_t palette[PALETTE_BYTES];
  // Read into a local array first, so a missing or short palette leaves picture_palette as it was.
  if (svc_read_game_file(colours.c_str(), palette, PALETTE_BYTES, 0) != PALETTE_BYTES) return false;
  const uint64_t picture = host_get_asset_size(sheet.c_str());
  if (picture == 0 || picture > MAX_STILL_BYTES) return false;
  if (read_sprite_sheet(buffer_sheet, sheet.c_str()) != static_cast<int32_t>(picture) || !sprite_record(buffer_sheet, 0)) {
    // The sheet may be partly overwritten by now; size 0 marks it as empty.
    buffer_sheet.size = 0;
    return false;
  }
  std::memcpy(picture_palette, palette, PALETTE_BYTES);
  set_palette(picture_palette);
  draw_buffer_sprite(0, x, y);
  mark_refresh_rect(x, y, STILL_CELLS_WIDE, STILL_CELLS_HIGH, 1);
  svc_present_frame();
  return true;
}
