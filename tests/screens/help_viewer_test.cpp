// SPDX-License-Identifier: MIT
// The help viewer on the real host over a test catalogue: links and their wrapped parts, line
// breaks, the lines beside the pictures, Back, Contents and the history, and damaged input.
#include "game/screens/help_viewer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/data_loader.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/lines.h"
#include "game/gfx/palette.h"
#include "game/gfx/sprite_sheet.h"
#include "game/services.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "host/text/game_text.h"
#include "tests/support/golden.h"
#include "tests/support/input_script.h"
#include "tests/support/shell_fixture.h"

namespace {

constexpr int32_t RIGHT = 2;
// line_ink tells text from links by the exact colour index, so the block font must be built in INK
// and links must be drawn in 13.
constexpr uint8_t INK = 16, LINK_INK = 13;
constexpr int32_t BODY_Y = 90, PITCH = 18, GLYPH_ROWS = 8;
constexpr int32_t BACK_X = 365, CONTENTS_X = 397, BUTTON_Y = 420;
constexpr int32_t TALL_PICTURE_WIDTH = 128, SHORT_PICTURE_WIDTH = 96;  // mkdata's help pictures

struct Page {
  int32_t topic;
  std::string title, body;
};

std::string repeat(const std::string& s, int32_t n) {
  std::string out;
  for (int32_t i = 0; i < n; ++i) out += s;
  return out;
}

// Six words of 40 pixels a line beside a tall picture, nine across the page.
const std::string words = repeat("wwww ", 60);

// Topics without pictures in the records, except 93 (view1, short), 144 (ahouse2, tall, left),
// 145 (ahouse, tall, left) and 235 (ashrine, tall, right). 1999 is the last text in the file.
const std::vector<Page> pages = {
    {10, "Links", "aaaa aaaa aaaa aaaa aaaa aaaa #11bbbb cccc dddd# tail"},
    {11, "Target", "Plain page."},
    {12, "Breaks", "$first$$third"},
    {13, "Many", repeat("#11a# ", 25)},
    {14, "Nowhere", "#9999far#"},
    {15, "Long", std::string(60, 'x')},
    {16, std::string(2100, 'T'), "unread"},
    {17, "Tabs", repeat("\\t", 300) + "end"},  // 300 bytes that measure nothing
    {93, "Short picture", words},
    {144, "Tall picture", words},
    {145, "Housing",
     "Houses grow when their people have what they need. See #146the next topic about housing# and "
     "#11more#. Water, food and a temple let a tent become a house; markets and baths make it a villa.$"
     "$Plebs do the city's work: without enough of them the #12services# fail."},
    {146, "Next", "Next page."},
    {235, "Right picture", words},
    {1999, "End", "Last."},
};

// Builds a PO catalogue: a header entry, then two entries a page, such as help/10/0 for the title
// and help/10/1 for the body. The texts go in unescaped, so a page must hold no bare quote or line
// break, and a backslash in it is read as an escape; topic 17 relies on that for its tabs.
std::string catalogue_text() {
  std::string po = "msgid \"\"\nmsgstr \"X-Q7-Name: Test\\nX-Q7-Detect: File\\n\"\n\n";
  for (const Page& p : pages) {
    const std::string key = "help/" + std::to_string(p.topic) + "/";
    po += "msgctxt \"" + key + "0\"\nmsgid \"" + p.title + "\"\nmsgstr \"\"\n\n";
    po += "msgctxt \"" + key + "1\"\nmsgid \"" + p.body + "\"\nmsgstr \"\"\n\n";
  }
  return po;
}

class HelpViewerTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    catalogue_ = catalogue_text();
    // The table keeps a pointer into catalogue_, so the string must not change or go away until
    // TearDown has taken the table out of use.
    table_[0] = {"xx", catalogue_.c_str(), static_cast<uint32_t>(catalogue_.size())};
    gametext_use_catalogues(table_, 1);
  }
  void TearDown() override {
    gametext_use_catalogues(nullptr, 0);
    ShellTest::TearDown();
  }
  std::string catalogue_;
  BuiltinCatalogue table_[1];
};

// A font whose every glyph is a 9 x 8 block, so every character advances 10 pixels.
void install_block_font() {
  SheetBuilder font;
  for (int32_t g = 1; g <= 106; ++g) font.add_solid(9, GLYPH_ROWS, INK);
  const std::vector<uint8_t> bytes = font.build();
  // A font too large for the buffer must not be copied. A failed ASSERT returns from this function
  // alone; the caller carries on with the font that was there.
  ASSERT_LE(static_cast<int32_t>(bytes.size()), main_font.capacity);
  std::memcpy(main_font.data, bytes.data(), bytes.size());
  main_font.size = static_cast<int32_t>(bytes.size());
}

void open_game_screen() {
  ShellTest::start_graphics();
  set_palette(city_palette);
  // Stripes 8 rows high, coloured 100 to 129, stand in for the game picture. Those colours lie
  // outside 32 to 63, so a page that greys its surroundings can be told from one that does not.
  for (int32_t y = 0; y < 480; y += 16) fill_rect(0, y, 640, 8, static_cast<uint8_t>(100 + y / 16));
}

uint8_t at(int32_t x, int32_t y) { return frame_buffer[y * 640 + x]; }

// The ink of one colour in the glyph rows of body line `line` inside the page.
struct Ink {
  int32_t first = -1, last = -1, count = 0;
};
// Scans the 8 glyph rows from y = 90 + 18 * line, for x 24 to 455, which takes in some margin left
// of the text's edge at 40. With no match first and last stay -1 and count 0, so a check for an
// expected x also fails on an empty line.
Ink line_ink(int32_t line, uint8_t colour) {
  Ink ink;
  const int32_t y0 = BODY_Y + line * PITCH;
  for (int32_t y = y0; y < y0 + GLYPH_ROWS; ++y) {
    for (int32_t x = 24; x < 456; ++x) {
      if (at(x, y) != colour) continue;
      ++ink.count;
      if (ink.first < 0 || x < ink.first) ink.first = x;
      if (x > ink.last) ink.last = x;
    }
  }
  return ink;
}

// Lines 0 .. count - 1 begin at x, the next one at the page's left.
void expect_lines_beside(int32_t count, int32_t x) {
  for (int32_t line = 0; line < count; ++line) EXPECT_EQ(line_ink(line, INK).first, x) << "line " << line;
  EXPECT_EQ(line_ink(count, INK).first, 40) << "line " << count;
}

bool shows(int32_t topic) { return current_help_topic == topic; }
// The page of a topic with links was drawn again (a redraw lays its links out anew).
bool laid_out(int32_t topic, int32_t links) { return current_help_topic == topic && help_link_count == links; }

void close_viewer(InputScript& s) { s.click(320, 240, RIGHT); }

struct ViewerCase {
  const char* name;
  int32_t topic;
  std::function<void(InputScript&)> script;  // ends with the viewer closed
};

const ViewerCase viewer_cases[] = {
    {"a wrapped link is followed from both parts, the second from the next line's x", 10,
     [](InputScript& s) {
       s.wait_until([] { return laid_out(10, 1); })
           .run([] {
             const HelpLink& l = help_links[0];
             EXPECT_EQ(l.topic, 11);
             // "#11" starts after six words; "bbbb cccc" ends line 0, "dddd" begins line 1.
             EXPECT_EQ(l.x1, 304);
             // Letters are 10 pixels and spaces 4: the link starts at 40 + 6 * 44 = 304, and two
             // words with a space between them add 84, giving 388.
             EXPECT_EQ(l.x2, 388);
             EXPECT_EQ(l.y, BODY_Y - 2);
             // The second box holds "dddd", four letters from the page's left at 40 to 80. It is
             // taken to lie one line below the first.
             EXPECT_EQ(l.next_x1, 40);
             EXPECT_EQ(l.next_x2, 80);
             EXPECT_EQ(line_ink(0, LINK_INK).first, 304);
             // The last letter starts at 378 and is 9 pixels wide, so its ink ends at 386, two
             // short of x2.
             EXPECT_EQ(line_ink(0, LINK_INK).last, 386);
             EXPECT_EQ(line_ink(1, LINK_INK).first, 40);
             EXPECT_EQ(line_ink(1, LINK_INK).last, 78);
           })
           .click(350, 95)
           .wait_until([] { return shows(11); })
           .run([] {
             EXPECT_EQ(help_history_top, 1);
             EXPECT_EQ(help_history[0], 10);
           })
           .click(BACK_X, BUTTON_Y)
           .wait_until([] { return laid_out(10, 1); })
           .run([] { EXPECT_EQ(help_history_top, 0); })
           .click(60, BODY_Y + PITCH + 4)  // the continuation's box is one line lower
           .wait_until([] { return shows(11); });
       close_viewer(s);
     }},
    {"'$' ends a line, several give blank lines, and one first leaves the first line empty", 12,
     [](InputScript& s) {
       s.wait_until([] { return shows(12); }).run([] {
         EXPECT_EQ(line_ink(0, INK).count, 0);
         EXPECT_EQ(line_ink(1, INK).first, 40);  // "first"
         EXPECT_EQ(line_ink(1, INK).last, 40 + 4 * 10 + 8);
         EXPECT_EQ(line_ink(2, INK).count, 0);
         EXPECT_EQ(line_ink(3, INK).first, 40);  // "third"
         EXPECT_EQ(line_ink(4, INK).count, 0);
       });
       close_viewer(s);
     }},
    {"six lines run beside a picture 120 pixels high", 144,
     [](InputScript& s) {
       s.wait_until([] { return shows(144); }).run([] { expect_lines_beside(6, 40 + TALL_PICTURE_WIDTH); });
       close_viewer(s);
     }},
    {"one line runs beside a picture 50 pixels high", 93,
     [](InputScript& s) {
       s.wait_until([] { return shows(93); }).run([] { expect_lines_beside(1, 40 + SHORT_PICTURE_WIDTH); });
       close_viewer(s);
     }},
    {"a right picture narrows the lines beside it", 235,
     [](InputScript& s) {
       s.wait_until([] { return shows(235); }).run([] {
         const int32_t width = 400 - TALL_PICTURE_WIDTH - 8;
         for (int32_t line = 0; line < 6; ++line) {
           EXPECT_EQ(line_ink(line, INK).first, 40);
           EXPECT_LT(line_ink(line, INK).last, 40 + width) << line;
         }
         EXPECT_GT(line_ink(6, INK).last, 40 + width);
       });
       close_viewer(s);
     }},
    {"Back on the first page draws the same page again", 11,
     [](InputScript& s) {
       // The topic does not change, so there is no new number to wait for. A marked pixel and a
       // fixed number of presents show the redraw instead.
       s.wait_until([] { return shows(11); })
           .run([] { frame_buffer[300 * 640 + 200] = 77; })
           .click(BACK_X, BUTTON_Y)
           .wait_presents(16)
           .run([] {
             EXPECT_EQ(current_help_topic, 11);
             EXPECT_EQ(help_history_top, 0);
             EXPECT_NE(at(200, 300), 77);  // the page was drawn over the mark
           });
       close_viewer(s);
     }},
    {"a full history overwrites its last entry, which Back never reaches", 10,
     [](InputScript& s) {
       s.wait_until([] { return laid_out(10, 1); })
           .run([] {
             // Entries are set to 12 so that the page Back reaches can be recognised; the last is
             // then set to 0, so that a 10 there proves it was overwritten.
             for (int16_t& entry : help_history) entry = 12;
             help_history[HELP_HISTORY_SLOTS - 1] = 0;
             help_history_top = HELP_HISTORY_SLOTS - 1;
           })
           .click(350, 95)
           .wait_until([] { return shows(11); })
           .run([] {
             // The top stays at the last slot, 199, when the push finds no room beyond it.
             EXPECT_EQ(help_history_top, 199);
             // Back steps the top down to 198 first and then reads that entry, 12, so the 10
             // stored here is passed over.
             EXPECT_EQ(help_history[199], 10);
           })
           .click(BACK_X, BUTTON_Y)
           .wait_until([] { return shows(12); })
           .run([] { EXPECT_EQ(help_history_top, 198); });
       close_viewer(s);
     }},
    {"Contents goes back to the topic the viewer opened with and empties the history", 10,
     [](InputScript& s) {
       s.wait_until([] { return laid_out(10, 1); })
           .click(350, 95)
           .wait_until([] { return shows(11); })
           .click(CONTENTS_X, BUTTON_Y)
           .wait_until([] { return laid_out(10, 1); })
           .run([] {
             EXPECT_EQ(help_history_top, 0);
             EXPECT_EQ(help_home_topic, 10);
           });
       close_viewer(s);
     }},
    {"twenty links are recorded a page; later ones are drawn as plain text", 13,
     [](InputScript& s) {
       s.wait_until([] { return shows(13); })
           .run([] {
             EXPECT_EQ(help_link_count, 20);
             // Eleven links a line, one letter each: links 21 .. 25 are on lines 1 and 2.
             const int32_t glyph = 9 * GLYPH_ROWS;
             EXPECT_EQ(line_ink(0, LINK_INK).count, 11 * glyph);
             EXPECT_EQ(line_ink(1, LINK_INK).count, 9 * glyph);
             EXPECT_EQ(line_ink(1, INK).count, 2 * glyph);
             EXPECT_EQ(line_ink(2, LINK_INK).count, 0);
             EXPECT_EQ(line_ink(2, INK).count, 3 * glyph);
           })
           .click(72, BODY_Y + 2 * PITCH + 4)  // the 25th link's letter
           .wait_presents(12)
           .run([] {
             EXPECT_EQ(current_help_topic, 13);
             EXPECT_EQ(help_history_top, 0);
           });
       close_viewer(s);
     }},
    {"a link to a topic beyond 1999 is not followed", 14,
     [](InputScript& s) {
       s.wait_until([] { return shows(14); })
           .run([] { EXPECT_EQ(help_links[0].topic, 9999); })
           .click(50, BODY_Y + 4)
           .wait_presents(12)
           .run([] {
             // The link is recorded with its number as written; the limit takes effect when it is
             // clicked, and neither the topic nor the history moves.
             EXPECT_EQ(current_help_topic, 14);
             EXPECT_EQ(help_history_top, 0);
           });
       close_viewer(s);
     }},
    {"a word wider than the line is cut at the width and the rest goes on", 15,
     [](InputScript& s) {
       s.wait_until([] { return shows(15); }).run([] {
         EXPECT_EQ(line_ink(0, INK).first, 40);
         // A 40th letter would make exactly 400, which already counts as too wide. That leaves 60
         // - 39 = 21 letters, whose ink ends at 40 + 200 + 8 = 248.
         EXPECT_EQ(line_ink(0, INK).last, 40 + 38 * 10 + 8);  // 39 letters stay below 400 pixels
         EXPECT_EQ(line_ink(1, INK).last, 40 + 20 * 10 + 8);  // the other 21
         EXPECT_EQ(line_ink(2, INK).count, 0);
       });
       close_viewer(s);
     }},
    {"2,000 bytes without a NUL are all title, and the body is empty", 16,
     [](InputScript& s) {
       s.wait_until([] { return shows(16); }).run([] {
         // The byte just past the text must be a NUL, or reading the title as a string would run
         // on beyond it.
         EXPECT_EQ(help_text[HELP_TEXT_BYTES], '\0');
         EXPECT_EQ(help_link_count, 0);
         for (int32_t line = 0; line < 4; ++line) EXPECT_EQ(line_ink(line, INK).count, 0) << line;
       });
       close_viewer(s);
     }},
    {"a line holds at most 199 bytes however narrow they are", 17,
     [](InputScript& s) {
       s.wait_until([] { return shows(17); }).run([] {
         // A tab adds no width, so the width limit cannot end this line; the byte limit does,
         // after 199 of the 300.
         EXPECT_EQ(line_ink(0, INK).count, 0);   // 199 tabs
         EXPECT_EQ(line_ink(1, INK).first, 40);  // the other 101, then "end"
         EXPECT_EQ(line_ink(1, INK).last, 40 + 2 * 10 + 8);
       });
       close_viewer(s);
     }},
};

TEST_F(HelpViewerTest, PagesLinksAndButtonsOnATestCatalogue) {
  const GameRun run = run_game([] {
    open_game_screen();
    install_block_font();
    for (const ViewerCase& c : viewer_cases) {
      SCOPED_TRACE(c.name);
      InputScript script;
      c.script(script);
      ui_mode = 3;
      // The script is started before show_help_topic, because that call runs the viewer's loop and
      // returns only when the script has closed it.
      script.start();
      show_help_topic(c.topic);
      // Catches a viewer that closed early, in which case the steps still waiting would not have
      // run their checks.
      EXPECT_TRUE(script.finished());
      EXPECT_EQ(help_loop_done, 1);
      EXPECT_EQ(ui_mode, 3);  // kept while the viewer ran
    }
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(HelpViewerTest, TopicsOutsideTheFileDoNothing) {
  const GameRun run = run_game([] {
    open_game_screen();
    const int64_t before = presents();
    current_help_topic = 42;
    for (int32_t topic : {0, -1, 2000}) show_help_topic(topic);
    EXPECT_EQ(presents(), before);
    EXPECT_EQ(current_help_topic, 42);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(HelpViewerTest, EachTopicIsReadIntoAClearedBuffer) {
  const GameRun run = run_game([] {
    open_game_screen();
    current_help_topic = 16;  // 2,000 bytes of title
    load_help_topic();
    // Makes sure the buffer really is full of the old title; without that, the zeros found below
    // would prove nothing.
    ASSERT_EQ(help_text[1999], 'T');
    current_help_topic = 1999;  // the file's last text: a short read
    load_help_topic();
    EXPECT_STREQ(help_text, "End");
    EXPECT_STREQ(help_text + 4, "Last.");
    // "End" and its NUL take bytes 0 to 3, "Last." and its NUL bytes 4 to 9, so from 10 on all
    // must be cleared, the two bytes beyond the text included.
    for (int32_t i = 10; i < HELP_TEXT_BYTES + 2; ++i) ASSERT_EQ(help_text[i], '\0') << i;
  });
  EXPECT_EQ(run.result, 1);
}

// Topic 144's picture and palette, damaged in turn.
struct PictureCase {
  const char* name;
  const char* file;
  // Null leaves the file as it is; an empty result hides the file, which makes it missing and not
  // merely empty.
  std::function<std::string(const std::string&)> damage;  // the file's bytes -> the bytes to serve
  int32_t first_line_x;
  bool picture_palette_shown;
};

TEST_F(HelpViewerTest, DamagedPicturesLeaveTheTextFullWidth) {
  const PictureCase cases[] = {
      {"a whole picture", "ahouse2.pl8", nullptr, 40 + TALL_PICTURE_WIDTH, true},
      {"a missing picture", "ahouse2.pl8", [](const std::string&) { return std::string(); }, 40, true},
      {"exactly 100,000 bytes", "ahouse2.pl8",
       [](const std::string& b) { return b + std::string(HELP_PICTURE_MAX_BYTES - b.size(), '\0'); },
       40 + TALL_PICTURE_WIDTH, true},
      {"over 100,000 bytes", "ahouse2.pl8",
       [](const std::string& b) { return b + std::string(HELP_PICTURE_MAX_BYTES + 1 - b.size(), '\0'); }, 40,
       true},
      {"no sprite 0", "ahouse2.pl8", [](const std::string& b) { return b.substr(0, 8); }, 40, true},
      {"a sprite whose pixels lie past the file", "ahouse2.pl8", [](const std::string& b) { return b.substr(0, 100); },
       40, true},
      {"a palette under 768 bytes", "ahouse2.256", [](const std::string& b) { return b.substr(0, 767); },
       40 + TALL_PICTURE_WIDTH, false},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.damage) {
      const std::string bytes = c.damage(data_file(c.file));
      if (bytes.empty()) {
        hide(c.file);
      } else {
        replace(c.file, bytes);
      }
    }
    const GameRun run = run_game([&c] {
      open_game_screen();
      install_block_font();
      InputScript script;
      script.wait_until([] { return shows(144); }).run([&c] {
        EXPECT_EQ(line_ink(0, INK).first, c.first_line_x);
        // The page's palette: the picture's when whole, else the city palette's copy.
        std::vector<uint8_t> expected(PALETTE_BYTES);
        // Picture and palette stand or fall separately: a damaged picture still leaves its palette
        // in use, and a palette of 767 bytes is refused whole while the picture still moves the
        // text to 168.
        if (c.picture_palette_shown) {
          const std::string file = ShellTest::data_file("ahouse2.256");
          std::memcpy(expected.data(), file.data(), PALETTE_BYTES);
        } else {
          std::memcpy(expected.data(), city_palette, PALETTE_BYTES);
        }
        // Colour 0 is expected to be black whatever the palette holds for it.
        expected[0] = expected[1] = expected[2] = 0;
        EXPECT_EQ(std::memcmp(current_palette, expected.data(), PALETTE_BYTES), 0);
      });
      close_viewer(script);
      script.start();
      show_help_topic(144);
      EXPECT_TRUE(script.finished());
    });
    EXPECT_EQ(run.result, 1);
    hide(c.file);
    restore_data();
  }
}

// True when the frame shows the opaque sprite index of sheet with its top-left at (x, y).
bool shows_sprite(const SpriteSheet& sheet, int32_t index, int32_t x, int32_t y) {
  const uint8_t* record = sprite_record(sheet, index);
  if (record == nullptr) return false;
  const int32_t w = record_width(record), h = record_height(record);
  const uint8_t* pixels = sheet.data + record_data_offset(record);
  for (int32_t r = 0; r < h; ++r) {
    // Rows are stored one after another, w bytes each, and compared byte for byte. A see-through
    // pixel would let the background show and fail the match, hence opaque sprites only.
    if (std::memcmp(frame_buffer + (y + r) * 640 + x, pixels + r * w, static_cast<size_t>(w)) != 0) return false;
  }
  return true;
}

int32_t count_colour(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) {
  int32_t n = 0;
  for (int32_t r = y; r < y + h; ++r) {
    for (int32_t c = x; c < x + w; ++c) n += at(c, r) == colour;
  }
  return n;
}

TEST_F(HelpViewerTest, APageWithAPictureAndLinks) {
  const GameRun run = run_game([] {
    open_game_screen();
    InputScript script;
    script.wait_until([] { return shows(145); }).run([] {
      // The frame of 29 x 27 tiles at (8, 32) around a textured interior, the close icon and
      // the two buttons.
      EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 0, 8, 32));
      // Corner tiles run clockwise, 0 to 3, from the top left. 29 columns put the last at x 8 +
      // 448 = 456, and 27 rows put the last at y 32 + 416 = 448.
      EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 1, 8 + 28 * 16, 32));
      EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 3, 8, 32 + 26 * 16));
      EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 2, 8 + 28 * 16, 32 + 26 * 16));
      EXPECT_TRUE(shows_sprite(system_sheet, 51, 424, 416));
      EXPECT_TRUE(shows_sprite(system_sheet, 45, 360, 416));
      EXPECT_TRUE(shows_sprite(system_sheet, 49, 392, 416));
      // The picture at (30, 56) in two bevel frames; the title beside it at y 56.
      const std::string sheet = ShellTest::data_file("ahouse.pl8");
      // The record is read by hand from byte 8 of the file: width and height in two bytes each,
      // low byte first, then a three-byte offset to the pixels. This keeps the expected picture
      // independent of the game's own sheet reader.
      const uint8_t* record = reinterpret_cast<const uint8_t*>(sheet.data()) + 8;
      const int32_t w = record[0] | record[1] << 8, h = record[2] | record[3] << 8;
      EXPECT_EQ(w, TALL_PICTURE_WIDTH);
      EXPECT_EQ(h, 120);
      const int32_t data = record[4] | record[5] << 8 | record[6] << 16;
      for (int32_t r = 0; r < h; ++r) {
        ASSERT_EQ(std::memcmp(frame_buffer + (56 + r) * 640 + 30, sheet.data() + data + r * w, w), 0) << r;
      }
      // The picture covers x 30 to 157 and y 56 to 175. The inner frame lies one pixel outside it,
      // at x 29 and 158, the outer one two pixels outside, at x 28 and 159. The points checked on
      // the left are 18 and the right corners 31.
      EXPECT_EQ(at(29, 54 + 1), 18);          // inner frame: left edge
      EXPECT_EQ(at(29 + w + 1, 55), 31);      // its top-right corner
      EXPECT_EQ(at(28 + w + 3, 54), 31);      // outer frame
      EXPECT_EQ(at(28, 54 + h + 3), 18);
      EXPECT_GT(count_colour(168, 56, 200, 20, INK), 20);
      EXPECT_EQ(count_colour(40, 56, 128, 20, INK), 0);
      // Links in colour 13 beside the picture, text in 16; the game greyed around the page.
      EXPECT_GT(count_colour(168, BODY_Y - 2, 280, 6 * PITCH, LINK_INK), 50);
      EXPECT_EQ(help_link_count, 3);
      // This pixel was 100, the first stripe's colour, before the page was opened.
      EXPECT_GE(at(2, 2), 32);
      EXPECT_LE(at(2, 2), 63);
      EXPECT_TRUE(frame_matches_golden("help_page_with_picture"));
    });
    close_viewer(script);
    script.start();
    show_help_topic(145);
    EXPECT_TRUE(script.finished());
  });
  EXPECT_EQ(run.result, 1);
}

}  // namespace
