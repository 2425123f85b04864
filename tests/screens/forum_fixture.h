// SPDX-License-Identifier: MIT
// The forum's tests on the real host: a fixture game set up in-process on mkdata's data, a
// history file the test writes, and checks of sprites and texts on the index frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/gfx/sprite_sheet.h"
#include "game/history_file.h"
#include "tests/support/scripted_input.h"
#include "tests/support/shell_fixture.h"

constexpr uint8_t DARK = 16, WARNING = 11;
constexpr int32_t FIXTURE_LEGION_ARMY = 3;  // the fixture's legion: number 2, five cohorts
constexpr int32_t FIXTURE_LEGION = 2;

class ForumTest : public ShellTest {
 protected:
  // Runs body on the host with the forum's graphics loaded over the fixture game, the pointer
  // parked in the bottom right corner and no page shown before.
  GameRun run_forum(std::function<void()> body);

 public:
  // Rows first .. last - 1 of the frame are those of forum.pl8.
  static bool shows_forum_rows(int32_t first, int32_t last);
};

// The fixture game every page is drawn from (a campaign at skill level 1, year 12 AD).
void set_up_fixture_game();
// The legion's province figures as the month's manpower step leaves them for the fixture.
void set_up_fixture_legion();
// history.dat in the user folder: 20 records in slots 0..19, the ring's next slot 20; with
// whole_file the other 180 slots are written empty, else the file ends after the 20.
void write_fixture_history(bool whole_file);
HistoryRecord fixture_history_record(int32_t slot);

// ---- The index frame (with shows_sprite and count_colour of the screen tests) ----
uint8_t at(int32_t x, int32_t y);
// Every non-zero pixel of the transparent sprite at (x, y) (rows from first on).
bool shows_shape(const SpriteSheet& sheet, int32_t index, int32_t x, int32_t y, int32_t first = 0);
// The ink of each glyph of text drawn at pen (x, y) in font and colour.
bool shows_text(const std::string& text, int32_t x, int32_t y, uint8_t colour = DARK, bool big = false);
std::string key_text(int32_t group, int32_t index);
int32_t text_width(const std::string& text, bool big = false);  // as measure_string_width
// The pen x after text drawn at x and the 4 pixels draw_string adds.
inline int32_t after(int32_t x, const std::string& text, bool big = false) { return x + text_width(text, big) + 4; }
// The page's tile frame: 40 cells wide and rows high from (0, 0).
bool shows_page_panel(int32_t rows);
