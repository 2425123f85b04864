// SPDX-License-Identifier: MIT
// The launcher's frame: banner, the description of the game data, the status line, the menu
// or the import's progress, and the key help, all in the 8x8 font.
#include <cstdio>
#include <cstring>

#include "host/launcher/launcher.h"
#include "host/launcher/launcher_state.h"

namespace {

// At 8 pixels a character, 56 characters fill 448 pixels, the width of the rule and the bars drawn
// from x 16.
constexpr size_t FIT_MAX = LAUNCHER_LINE_CHARS;
// The three characters held back make room for the dots. The 53 written into a format string in
// launcher_fit_line is this same number and has to change with it.
constexpr size_t FIT_KEEP = FIT_MAX - 3;

// The line for the file dialog; below the key help's last row so neither covers the other.
constexpr float DIALOG_LINE_Y = 430;

// The 64-byte buffer holds the longest fitted line, 56 characters and the terminator.
void draw_fitted(float y, LauncherColour colour, const char* text, bool keep_end) {
  char line[64];
  launcher_fit_line(line, sizeof line, text, keep_end);
  launcher_draw_text(16, y, 1, colour, line);
}

void draw_path_entry() {
  using namespace launcher_colour;
  launcher_draw_text(16, 370, 1, TEXT, "Type the path of the game data; Enter opens it, Esc cancels:");
  launcher_window_fill(16, 384, 448, 16, TROUGH);
  launcher_window_frame(16, 384, 448, 16, BANNER);
  // The end of a long path is what the player is typing: show that.
  char line[64];
  const size_t n = std::strlen(launcher.entry_text);
  // At most 54 characters and the underscore are drawn: 55 cells of 8 pixels from x 20 end at 460,
  // inside the box's right edge at 464.
  std::snprintf(line, sizeof line, "%.54s_", n > 54 ? launcher.entry_text + (n - 54) : launcher.entry_text);
  launcher_draw_text(20, 388, 1, TEXT, line);
}

}  // namespace

// The text must not be null. With 57 characters and keep_end set, the copy starts at the fifth
// character, so the dots and the last 53 make 56 again. A buffer under 57 bytes cuts a full line
// further.
void launcher_fit_line(char* out, size_t size, const char* text, bool keep_end) {
  const size_t n = std::strlen(text);
  if (n <= FIT_MAX) std::snprintf(out, size, "%s", text);
  else if (keep_end) std::snprintf(out, size, "...%.53s", text + (n - FIT_KEEP));
  else std::snprintf(out, size, "%.*s...", static_cast<int>(FIT_KEEP), text);
}

void launcher_format_bytes(char* out, size_t size, uint64_t count) {
  // The limit is 10 x 1048576, so 5242880 bytes read "5120 KB" and 15728640 bytes read "15.0 MB".
  if (count < 10485760ull) std::snprintf(out, size, "%.0f KB", static_cast<double>(count) / 1024.0);
  else std::snprintf(out, size, "%.1f MB", static_cast<double>(count) / 1048576.0);
}

void launcher_draw_text(float x, float y, int32_t scale, LauncherColour colour, const char* text) {
  launcher_window_set_text_colour(colour);
  const float size = 8.0f * static_cast<float>(scale);
  for (const char* p = text; *p; ++p) {
    const uint8_t code = static_cast<uint8_t>(*p);
    // The font has 128 glyphs, so a byte from 0x80 up has no picture. Every byte takes a cell of
    // its own, which makes a two-byte UTF-8 letter show as two question marks.
    launcher_window_glyph(code >= 0x80 ? '?' : code, x, y, size);
    x += size;
  }
}

void launcher_draw() { launcher_draw(true); }

// Later drawing covers earlier drawing, so the clear has to come first. With present false the
// frame is drawn but this call does not present it.
void launcher_draw(bool present) {
  using namespace launcher_colour;
  launcher_window_clear(BACKGROUND);
  launcher_draw_text(16, 14, 2, BANNER, "PELLAX II");
  char line[128];
  std::snprintf(line, sizeof line, "Quillmere port %s", launcher.version);
  launcher_draw_text(16, 36, 1, DIM, line);
  launcher_window_fill(16, 52, 448, 1, RULE);
  launcher_draw_text(16, 60, 1, DIM, "Game data");

  if (launcher.source[0]) {
    draw_fitted(72, TEXT, launcher.source_line, false);
    if (launcher.version_line[0]) {
      draw_fitted(84, TEXT, launcher.version_line, false);
      // The note on missing files follows the version text directly: at y 96 after one line, at
      // 108 after two.
      float next = 96;
      if (launcher.version_line2[0]) {
        draw_fitted(96, TEXT, launcher.version_line2, false);
        next = 108;
      }
      if (launcher.missing_note[0]) draw_fitted(next, ERROR, launcher.missing_note, false);
    } else if (launcher.recognised) {
      launcher_draw_text(16, 84, 1, DIM, launcher.state == LAUNCHER_IMPORT ? "Checking..." : "Not imported yet");
    }
  } else {
    launcher_draw_text(16, 72, 1, DIM, "None selected. Choose below, or drop it on this window:");
    launcher_draw_text(16, 84, 1, DIM, "installed folder, ISO/BIN image, ZIP or .q7assets pack.");
  }
  if (launcher.status[0]) draw_fitted(122, launcher.status_colour, launcher.status, true);

  if (launcher.state == LAUNCHER_IMPORT) {
    launcher_draw_progress();
  } else if (launcher.state == LAUNCHER_FILE_DIALOG && launcher.path_entry) {
    // The path box replaces the key help, since both use the rows from about y 370 down.
    launcher_draw_menu();
    draw_path_entry();
  } else {
    launcher_draw_menu();
    launcher_draw_key_help();
  }
  if (present) launcher_window_present();
}

void launcher_draw_progress() {
  using namespace launcher_colour;
  char title[64];
  uint64_t done, total, files_done, files_total;
  {
    // The title and counters are copied together under the mutex, so the bar and its text agree,
    // and the lock is released before any drawing.
    std::lock_guard<std::mutex> lock(*launcher.mutex);
    std::snprintf(title, sizeof title, "%s", launcher.progress_title);
    done = launcher.bytes_done;
    total = launcher.bytes_total;
    files_done = launcher.files_done;
    files_total = launcher.files_total;
  }
  launcher_draw_text(16, 148, 1, TEXT, title);
  launcher_window_fill(16, 176, 448, 14, TROUGH);
  char line[128];
  if (total > 0) {
    // In floating point: done x 448 can pass 64 bits for a huge total.
    const double fill = static_cast<double>(done) * 448.0 / static_cast<double>(total);
    // The width is cut to whole pixels and held at 448 when done passes total. With 1 of 3 bytes
    // done, 149.33 becomes 149.
    const float width = fill >= 448.0 ? 448.0f : static_cast<float>(static_cast<int64_t>(fill));
    if (width > 0) launcher_window_fill(16, 176, width, 14, BANNER);
    char a[32], b[32];
    launcher_format_bytes(a, sizeof a, done);
    launcher_format_bytes(b, sizeof b, total);
    std::snprintf(line, sizeof line, "%s / %s   %llu / %llu files", a, b, static_cast<unsigned long long>(files_done),
                  static_cast<unsigned long long>(files_total));
  } else {
    // Without a total, a block up to 60 pixels wide sweeps the trough, one pixel every 8 ticks. It
    // spans d - 44 to d + 16, clipped to 16..464: d = 0 draws nothing, d = 100 fills 56..116, and
    // d = 507 leaves one pixel before the sweep restarts.
    const int64_t d = static_cast<int64_t>(((launcher_window_ticks() - launcher.progress_start) / 8) % 508);
    const int64_t x0 = d - 44 > 16 ? d - 44 : 16;
    const int64_t x1 = d + 16 < 464 ? d + 16 : 464;
    if (x1 > x0) launcher_window_fill(static_cast<float>(x0), 176, static_cast<float>(x1 - x0), 14, BANNER);
    std::snprintf(line, sizeof line, "Please wait...");
  }
  // Drawn after the fill, which would otherwise cover the outline.
  launcher_window_frame(16, 176, 448, 14, RULE);
  launcher_draw_text(16, 202, 1, DIM, line);
  if (launcher.quit_after_import) {
    launcher_draw_text(16, 226, 1, ERROR, "Quitting once the import has finished.");
  } else {
    launcher_draw_text(16, 226, 1, DIM, "The import runs once; later starts reuse the cached copy.");
  }
}

void launcher_draw_menu() {
  using namespace launcher_colour;
  for (int32_t i = 0; i < launcher.item_count; ++i) {
    const LauncherItem& it = launcher.items[i];
    // Adding a half before truncating rounds to the nearest pixel, 100.6 to 101, for coordinates
    // that are not negative.
    const float x = static_cast<float>(static_cast<int32_t>(it.x + 0.5f));
    const float y = static_cast<float>(static_cast<int32_t>(it.y + 0.5f));
    const float w = static_cast<float>(static_cast<int32_t>(it.w + 0.5f));
    const float h = static_cast<float>(static_cast<int32_t>(it.h + 0.5f));
    // Being disabled outranks being hovered, so a row that cannot be used does not light up under
    // the pointer.
    const LauncherColour fill = !it.enabled ? ROW_DISABLED : (i == launcher.hovered ? ROW_HOVERED : ROW);
    launcher_window_fill(x, y, w, h, fill);
    if (i == launcher.selected && launcher.state == LAUNCHER_IDLE) launcher_window_frame(x, y, w, h, BANNER);
    const float ty = it.y + (it.h - 8) / 2;
    launcher_draw_text(it.x + 10, ty, 1, it.enabled ? TEXT : DIM, it.label);
    if (it.hint[0]) {
      // Aligns the hint to the right with a 10-pixel margin: in a row 200 wide, a hint of 5
      // characters starts 150 pixels from the left edge.
      const float hx = it.x + it.w - 8.0f * static_cast<float>(std::strlen(it.hint)) - 10;
      launcher_draw_text(hx, ty, 1, DIM, it.hint);
    }
  }
  if (launcher.state == LAUNCHER_FILE_DIALOG && !launcher.path_entry) {
    launcher_draw_text(16, DIALOG_LINE_Y, 1, DIM, "Waiting for the file dialog...");
  }
}

void launcher_draw_key_help() {
  using namespace launcher_colour;
  launcher_window_fill(16, LAUNCHER_KEY_HELP_Y, 448, 1, RULE);
  launcher_draw_text(16, 368, 1, DIM, "In game");
  launcher_draw_text(264, 368, 1, DIM, "This window");
  struct Row {
    const char *key, *meaning, *key2, *meaning2;
  };
  static const Row rows[] = {
      {"F11", "Fullscreen", "Arrows, Tab", "Move"},
      {"F10", "Scaling mode", "Enter", "Select"},
      {"Ctrl+1..5", "Window size 1x..5x", "Esc", "Quit"},
      {"Ctrl+0", "Largest that fits", "", ""},
  };
  // Four rows 12 apart start at 382, 394, 406 and 418, so the last ends at 426, just above
  // DIALOG_LINE_Y. A fifth row would run into that line.
  float y = 382;
  for (const Row& r : rows) {
    launcher_draw_text(16, y, 1, TEXT, r.key);
    launcher_draw_text(104, y, 1, DIM, r.meaning);
    launcher_draw_text(264, y, 1, TEXT, r.key2);
    launcher_draw_text(368, y, 1, DIM, r.meaning2);
    y += 12;
  }
}
