// SPDX-License-Identifier: MIT
// The forum fixture: the game the pages are drawn from and the checks on the index frame.
#include "tests/screens/forum_fixture.h"

#include <algorithm>
#include <cstring>

#include "game/data_loader.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/palette.h"
#include "game/gfx/text_file.h"
#include "game/screens/forum.h"
#include "game/settings_files.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/legions.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/ratings.h"
#include "game/sim/record_bytes.h"
#include "game/ui/modal_frames.h"

namespace {

void put_good(int32_t good, int32_t held, int32_t businesses, int32_t supply, int32_t output) {
  CommodityRecord& c = commodities[good];
  store_i32(c.held, held);
  store_i32(c.businesses, businesses);
  store_i32(c.supply_percent, supply);
  store_i32(c.last_output, output);
}

}  // namespace

GameRun ForumTest::run_forum(std::function<void()> body) {
  // The order matters: the fixture's values are in place before the graphics are loaded, and body
  // comes last, so whatever a test sets there replaces the fixture's.
  return run_game([body] {
    ShellTest::start_graphics();
    set_up_fixture_game();
    harness().set_pointer(636, 476, 0);
    load_forum_graphics();
    forum_previous_page = 0;
    body();
  });
}

void set_up_fixture_game() {
  // The 25 bytes are the name padded with spaces and the literal's closing zero.
  std::memcpy(settings.governor_name, "Tarvinus                ", 25);
  settings.city_only_mode = 0;
  settings.skill_level = 1;
  year = 12;
  month = 4;
  // The city: 1000 people, 3.05 Dn a head at 5 %, 128.10 Dn a business at 6 %.
  population = 1000;
  employment = 87;
  tax_base_factor = 610;
  taxpayers = 10000;
  tax_rate = 5;
  industry_tax_base = 7000;
  industry_tax_rate = 6;
  business_count = 20;
  treasury = -250;
  population_tax_accrued = 101700;
  population_tax_months = 4;
  industry_tax_accrued = 51240;
  industry_tax_months = 4;
  construction_to_date = 800;
  running_costs_to_date = 350;
  // Last year's books.
  population_tax_income = 3050;
  industry_tax_income = 1281;
  construction_spent = 2200;
  running_costs_spent = 1500;
  tribute_paid = 45;
  // Agrees with the books above: 3050 + 1281 of taxes less 2200, 1500 and 45 spent leaves 586.
  // Change one and this has to follow.
  yearly_balance = 586;
  // The governor and the Emperor.
  personal_savings = 1375;
  governor_salary = 12;
  governor_rank = 2;
  promotions = 1;
  imperial_favor = 110;
  annual_tribute = 45;
  requested_goods = 2;
  requested_amount = 3;
  average_gift = 120;
  gift_reply_month = 0;
  // The province, its goods and its auxiliaries.
  current_province = 5;
  // The heavy infantry target in set_up_fixture_legion is worked out from this 2.
  province_difficulty = 2;
  const int32_t goods[8] = {1, 3, 5, 7, 9, 11, 13, 15};
  const int32_t routes[8] = {0, 0, 0, 0, 1, 1, 2, 1};
  for (int32_t i = 0; i < TRADE_SLOT_COUNT; ++i) trade_slots[i] = {goods[i], routes[i], {}};
  // The figures differ from good to good, so that a mixed-up row shows. Good 5 gets 11 held, 2
  // businesses, supply 65 and output 11; every fourth good, from 3 on, has none held.
  for (int32_t g = 0; g < GOOD_COUNT; ++g) put_good(g, g % 4 == 3 ? 0 : 2 * g + 1, g % 3, 40 + 5 * g, 6 + g);
  auxiliaries_offered = 200;
  auxiliaries_hired = 100;
  auxiliary_cost = 30;
  auxiliary_people = 5;
  auxiliary_troop_kind = 5;
  // The plebs.
  plebs = 120;
  plebs_change = -4;
  pleb_welfare = 9;
  const int32_t jobs[16] = {20, 20, 12, 14, 4, 6, 4, 4, 0, 2, 0, 0, 30, 0, 46, 0};
  std::copy(std::begin(jobs), std::end(jobs), job_slots.slot);
  // The ratings.
  empire_rating = 45;
  peace_rating = 30;
  prosperity_rating = 62;
  culture_rating = 18;
  // The mean of the four ratings, rounded down: 155 / 4 = 38.75.
  rating_average = 38;
  advice_index = 0;
  // The legion.
  legion_wages = 10;
  conscription_rate = 8;
  ArmyRecord& a = armies[FIXTURE_LEGION_ARMY];
  // Clears the whole record first, so that fields not set below are zero.
  a = ArmyRecord{};
  a.slot_state = ArmySlot::ACTIVE;
  a.kind = ArmyKind::LEGION;
  a.state = 1;
  a.legion = FIXTURE_LEGION;
  a.x = 20;
  a.y = 30;
  const uint8_t cohorts[5][2] = {{1, 1}, {1, 1}, {1, 0}, {2, 1}, {3, 0}};  // 130 heavy, 60 light, 30 slingers
  for (int32_t k = 0; k < 5; ++k) std::memcpy(a.cohorts[k], cohorts[k], 2);
  store_i32(a.troops[1], 30);
  store_i32(a.troops[2], 60);
  store_i32(a.troops[3], 130);
  // The sum of the three kinds above, 30 + 60 + 130; set_up_fixture_legion repeats all four
  // figures and must agree.
  store_i32(a.total_troops, 220);
  a.cohorts_used = 5;
  a.morale = 3;
  a.readiness = 2;
  current_legion = FIXTURE_LEGION;
  set_up_fixture_legion();
}

void set_up_fixture_legion() {
  legion_slingers = 30;
  legion_light_infantry = 60;
  legion_heavy_infantry = 130;
  legion_auxiliaries = 0;
  legion_troops = 220;
  slinger_target = 30;          // the plebs on army duty
  light_infantry_target = 80;   // 8 % of 1000 people
  heavy_infantry_target = 190;  // wages 10 x (20 - difficulty 2 + 1)
  auxiliary_target = 100;
  // The four targets together: 30 + 80 + 190 + 100.
  legion_target_total = 400;
  slinger_shortfall = 0;
  // Each shortfall is the target less the men present: 80 - 60 here, 190 - 130 for the heavy
  // infantry and 100 - 0 for the auxiliaries. The total of 180 is also 400 - 220.
  light_infantry_shortfall = 20;
  heavy_infantry_shortfall = 60;
  auxiliary_shortfall = 100;
  legion_shortfall_total = 180;
  average_legion_morale = 3;
  average_legion_readiness = 2;
  cohort_count = 5;
}

HistoryRecord fixture_history_record(int32_t slot) {
  // Some columns run below zero, so negative values are covered: the second is 500 in slot 0, 0 in
  // slot 10 and -450 in slot 19, and the last goes from -8 to 11.
  return {300 + 40 * slot, 500 - 50 * slot, 20 + 3 * slot, 5 + slot, slot - 8};
}

void write_fixture_history(bool whole_file) {
  // Filled with zero bytes, which is what the slots after the 20 keep when the whole file is
  // written.
  std::string bytes(whole_file ? HISTORY_FILE_BYTES : 20 * sizeof(HistoryRecord), '\0');
  for (int32_t slot = 0; slot < 20; ++slot) {
    const HistoryRecord r = fixture_history_record(slot);
    std::memcpy(bytes.data() + slot * sizeof(HistoryRecord), &r, sizeof r);
  }
  harness().user().write(HISTORY_FILE_NAME, bytes);
  // The game's own counters are set along with the file, so that the two agree on 20 records.
  history_next_slot = 20;
  history_record_count = 20;
}

// Does no clipping: the point must lie within the frame.
uint8_t at(int32_t x, int32_t y) { return frame_buffer[y * screen_width + x]; }

bool shows_shape(const SpriteSheet& sheet, int32_t index, int32_t x, int32_t y, int32_t first) {
  const uint8_t* record = sprite_record(sheet, index);
  if (record == nullptr) return false;
  const int32_t w = record_width(record), h = record_height(record);
  const uint8_t* pixels = sheet.data + record_data_offset(record);
  for (int32_t r = first; r < h; ++r) {
    for (int32_t c = 0; c < w; ++c) {
      const uint8_t p = pixels[r * w + c];
      const int32_t fx = x + c, fy = y + r;
      // Transparent pixels and those off the frame are skipped before at() reads the frame; what
      // lies under a transparent pixel is not checked.
      if (p == 0 || fx < 0 || fy < 0 || fx >= screen_width || fy >= screen_height) continue;
      if (at(fx, fy) != p) return false;
    }
  }
  return true;
}

bool shows_text(const std::string& text, int32_t x, int32_t y, uint8_t colour, bool big) {
  const SpriteSheet& font = big ? big_font : main_font;
  int32_t pen = x;
  for (char ch : text) {
    // Where char is signed, codes above 127 would turn negative without this cast.
    const uint8_t c = static_cast<uint8_t>(ch);
    const uint8_t* glyph = glyph_record(font, c);
    if (glyph != nullptr) {
      // Byte 13 of the glyph's record is how far its top lies below the pen.
      const int32_t w = record_width(glyph), h = record_height(glyph), top = y + glyph[13];
      const uint8_t* pixels = font.data + record_data_offset(glyph);
      for (int32_t r = 0; r < h; ++r) {
        for (int32_t k = 0; k < w; ++k) {
          // Only the ink is compared, so other drawing between the letters does no harm. Empty
          // text has no ink and counts as shown.
          if (pixels[r * w + k] != 0 && at(pen + k, top + r) != colour) return false;
        }
      }
    }
    // The pen moves on even for a character without a glyph.
    pen += measure_char_width(c, font);
  }
  return true;
}

std::string key_text(int32_t group, int32_t index) {
  find_text_key(group, index);
  // Returned as a copy, so a text stays valid when the next lookup changes text_string.
  return text_string;
}

int32_t text_width(const std::string& text, bool big) { return measure_string_width(text.c_str(), big ? big_font : main_font); }

bool shows_page_panel(int32_t rows) {
  // Cells are 16 pixels, so 11 rows put the bottom corners at y 160; the right ones are at 39 x 16
  // = 624.
  const int32_t bottom = (rows - 1) * 16;
  return shows_sprite(panel_tiles_sheet, 0, 0, 0) && shows_sprite(panel_tiles_sheet, 1, 624, 0) &&
         shows_sprite(panel_tiles_sheet, 3, 0, bottom) && shows_sprite(panel_tiles_sheet, 2, 624, bottom);
}

bool ForumTest::shows_forum_rows(int32_t first, int32_t last) {
  // Read once and kept for later calls.
  static const std::string picture = data_file("forum.pl8");
  for (int32_t y = first; y < last; ++y) {
    // The picture's rows start 24 bytes into the file and are as wide as the screen, so each row
    // is compared in one go.
    if (std::memcmp(frame_buffer + y * screen_width, picture.data() + 24 + y * screen_width, screen_width) != 0) return false;
  }
  return true;
}
