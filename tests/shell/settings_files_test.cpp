// SPDX-License-Identifier: MIT
// The settings file and the history file: what a start takes from the settings file, the
// defaults, the ranges of a file's fields, the language's names, and the history ring's slots.
#include "game/settings_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/game_state.h"
#include "game/history_file.h"
#include "game/services.h"
#include "host/audio/sound_flags.h"
#include "tests/support/user_folder.h"

namespace {

// Checks how a 64-byte settings image is accepted, repaired or refused, and how yearly records go
// round a 200-slot history file. The settings tests start from defaults(), change a few fields,
// hand the image to take() or write it to the user folder, then read the global settings back. The
// history tests drive reset_history and append_history through the global entry, next slot and
// count, and compare these with the bytes on disk. Both groups work on globals, so order matters
// within a test.
class SettingsFiles : public ::testing::Test {
 protected:
  // The settings, the file names and the history counters are globals, so without this one test's
  // values would carry over into the next.
  void SetUp() override { reset_game_state(); }
  // googletest builds a new fixture object for each test, so each one gets its own UserFolder.
  UserFolder user;
};

// Overwrites the running settings as well as returning a copy, so any value a test wants in the
// global block must be set after this call. Clearing first gives the bytes that reset_settings
// leaves alone a known 0.
SettingsBlock defaults() {
  SettingsBlock d{};
  std::memset(&d, 0, sizeof d);
  settings = d;
  reset_settings();
  return settings;
}

// A file image: the defaults with one field changed.
std::string image_of(const SettingsBlock& block) { return std::string(reinterpret_cast<const char*>(&block), sizeof block); }

// Copies the first `size` bytes of the value, which are its low bytes on a little-endian machine:
// 255 with size 1 stores the single byte 0xFF. Offset and size must stay inside the block, as
// nothing here checks them.
void put(SettingsBlock& block, size_t offset, size_t size, int32_t value) {
  std::memcpy(reinterpret_cast<uint8_t*>(&block) + offset, &value, size);
}
// The counterpart of put(). Starting from 0 means a one-byte field comes back as 0 to 255, never
// negative, while a four-byte field keeps its sign.
int32_t get(const SettingsBlock& block, size_t offset, size_t size) {
  int32_t value = 0;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&block) + offset, size);
  return value;
}

// The result tells whether the size was accepted, not whether the values were used: a block of
// another version still gives true.
bool take(const std::string& bytes) {
  return take_settings_file(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
}

TEST_F(SettingsFiles, DefaultsLeaveTheReservedBytesAlone) {
  // A fill that is no field's default, so a byte still holding 0xEE afterwards was not touched by
  // the reset.
  std::memset(&settings, 0xEE, sizeof settings);
  reset_settings();
  EXPECT_EQ(settings.reserved0[0], 0xEE);
  EXPECT_EQ(settings.reserved0[2], 0xEE);
  EXPECT_EQ(settings.reserved51, 0xEE);
  EXPECT_EQ(settings.speech_enabled, 1);
  EXPECT_EQ(int32_t(settings.game_speed), 100);
  EXPECT_EQ(int32_t(settings.scroll_speed), 100);
  EXPECT_EQ(int32_t(settings.sound_volume), 100);
  EXPECT_EQ(int32_t(settings.music_volume), 100);
  EXPECT_EQ(settings.settings_version, 2005);
  EXPECT_EQ(settings.game_paused, 0);
  // The name fills its 25 bytes exactly: 8 letters, 16 spaces of padding and the NUL.
  EXPECT_EQ(std::string(settings.governor_name, 25), std::string("Tarvinus") + std::string(16, ' ') + '\0');
  EXPECT_EQ(settings.skill_level, 0);
  EXPECT_EQ(settings.city_only_mode, 1);
  EXPECT_EQ(settings.reserved54, 1);
  EXPECT_EQ(settings.text_language, 1);
  EXPECT_EQ(settings.reserved56, 0);
  EXPECT_EQ(settings.annual_report_enabled, 1);
  EXPECT_EQ(settings.ambient_sounds_enabled, 1);
  EXPECT_EQ(settings.year_end_autosave_enabled, 1);
  EXPECT_EQ(int32_t(settings.effect_channel_count), 4);
}

// Languages 1 to 4 have their own pair of files; 0 and 5, just outside that range, fall back to
// the English pair.
TEST_F(SettingsFiles, LanguageFileNames) {
  const struct {
    int32_t language;
    const char *text, *help;
  } cases[] = {{1, "q7.eng", "help.eng"}, {2, "q7.ger", "help.ger"}, {3, "q7.fre", "help.fre"},
               {4, "q7.spa", "help.spa"}, {0, "q7.eng", "help.eng"}, {5, "q7.eng", "help.eng"}};
  for (const auto& c : cases) {
    select_language_files(c.language);
    EXPECT_STREQ(text_file_name, c.text) << c.language;
    EXPECT_STREQ(help_file_name, c.help) << c.language;
  }
}

TEST_F(SettingsFiles, AFileOfThisVersionIsTakenButEveryStartOffersTheEasiestGame) {
  SettingsBlock file = defaults();
  file.reserved0[0] = 9;
  file.reserved0[1] = 8;
  file.reserved0[2] = 7;
  file.game_speed = 40;
  file.music_volume = 0;
  file.sound_enabled = 0;
  file.skill_level = 4;
  file.city_only_mode = 0;
  file.text_language = 3;
  file.reserved56 = 5;
  file.effect_channel_count = 2;
  std::memcpy(file.governor_name, "Marcus Aurelius         ", 25);
  // Set after defaults(), which would have cleared them, and different from the file's 9 and 8, so
  // the checks can tell whose bytes survive.
  settings.reserved0[0] = 1;
  settings.reserved0[1] = 2;
  ASSERT_TRUE(take(image_of(file)));
  EXPECT_EQ(settings.reserved0[0], 1);  // the running game's bytes 0 and 1 stay
  EXPECT_EQ(settings.reserved0[1], 2);
  EXPECT_EQ(settings.reserved0[2], 7);
  EXPECT_EQ(int32_t(settings.game_speed), 40);
  EXPECT_EQ(int32_t(settings.music_volume), 0);
  EXPECT_EQ(settings.sound_enabled, 0);
  EXPECT_EQ(int32_t(settings.effect_channel_count), 2);
  EXPECT_STREQ(settings.governor_name, "Marcus Aurelius         ");
  // The file held skill 4, city_only_mode 0 and reserved56 5; these three are replaced after the
  // read, while the fields around them keep the file's values.
  EXPECT_EQ(settings.skill_level, 0);
  EXPECT_EQ(settings.city_only_mode, 1);
  EXPECT_EQ(settings.reserved56, 0);
  EXPECT_STREQ(text_file_name, "q7.fre");
  EXPECT_STREQ(help_file_name, "help.fre");
}

// The two cases differ: a right-sized block of version 2004 is read and then covered with
// defaults, giving true, while a wrong-sized one gives false and leaves the settings as they were.
TEST_F(SettingsFiles, AnotherVersionOrAnotherSizeGivesTheDefaults) {
  SettingsBlock old = defaults();
  old.settings_version = 2004;
  old.game_speed = 30;
  old.text_language = 2;
  old.reserved51 = 6;
  ASSERT_TRUE(take(image_of(old)));
  EXPECT_EQ(int32_t(settings.game_speed), 100);
  EXPECT_EQ(settings.settings_version, 2005);
  EXPECT_EQ(settings.reserved51, 6);  // as read: the defaults leave it
  EXPECT_STREQ(text_file_name, "q7.eng");

  // Puts the running settings back to the defaults, the state that each refused image must leave
  // byte for byte.
  const SettingsBlock before = defaults();
  SettingsBlock other = before;
  other.game_speed = 30;
  for (size_t size : {size_t{0}, size_t{63}, size_t{65}}) {
    // Builds images of 0, 63 and 65 bytes; the last is the whole 64-byte block plus one 'x'. Had
    // any been taken, the speed of 30 would show in the comparison.
    EXPECT_FALSE(take(image_of(other).substr(0, std::min(size, sizeof other)) + std::string(size > 64 ? 1 : 0, 'x')))
        << size;
    EXPECT_EQ(std::memcmp(&settings, &before, sizeof before), 0) << size;
  }
}

TEST_F(SettingsFiles, AFieldOutOfItsRangeTakesItsDefault) {
  const struct {
    const char* field;
    size_t offset, size;
    int32_t bad;
  } cases[] = {
      {"speech", offsetof(SettingsBlock, speech_enabled), 1, 2},
      {"game speed", offsetof(SettingsBlock, game_speed), 4, 101},
      {"game speed", offsetof(SettingsBlock, game_speed), 4, -1},
      {"scroll speed", offsetof(SettingsBlock, scroll_speed), 4, INT32_MIN},
      {"sound", offsetof(SettingsBlock, sound_enabled), 1, 255},
      {"music", offsetof(SettingsBlock, music_enabled), 1, 7},
      {"sound volume", offsetof(SettingsBlock, sound_volume), 4, 1000},
      {"music volume", offsetof(SettingsBlock, music_volume), 4, -5},
      {"pause", offsetof(SettingsBlock, game_paused), 1, 3},
      {"animations", offsetof(SettingsBlock, animations_enabled), 1, 2},
      {"language", offsetof(SettingsBlock, text_language), 1, 0},
      {"language", offsetof(SettingsBlock, text_language), 1, 5},
      {"annual report", offsetof(SettingsBlock, annual_report_enabled), 1, 9},
      {"ambient sounds", offsetof(SettingsBlock, ambient_sounds_enabled), 1, 2},
      {"autosave", offsetof(SettingsBlock, year_end_autosave_enabled), 1, 128},
      {"channels", offsetof(SettingsBlock, effect_channel_count), 4, 0},
      {"channels", offsetof(SettingsBlock, effect_channel_count), 4, 5},
  };
  const SettingsBlock standard = defaults();
  for (const auto& c : cases) {
    SettingsBlock file = standard;
    file.game_speed = 50;  // a good field beside the bad one is kept
    // When game_speed is itself under test, put() overwrites the 50 just stored there, so
    // scroll_speed serves as the good neighbour instead. With game_speed 101, the result is
    // game_speed 100 and scroll_speed 50.
    if (c.offset == offsetof(SettingsBlock, game_speed)) file.scroll_speed = 50;
    put(file, c.offset, c.size, c.bad);
    ASSERT_TRUE(take(image_of(file))) << c.field;
    EXPECT_EQ(get(settings, c.offset, c.size), get(standard, c.offset, c.size)) << c.field << " " << c.bad;
    EXPECT_EQ(c.offset == offsetof(SettingsBlock, game_speed) ? settings.scroll_speed : settings.game_speed, 50)
        << c.field;
  }
  // The edges of each range are kept.
  SettingsBlock edges = standard;
  edges.game_speed = 0;
  edges.sound_volume = 100;
  edges.text_language = 4;
  edges.effect_channel_count = 1;
  ASSERT_TRUE(take(image_of(edges)));
  EXPECT_EQ(int32_t(settings.game_speed), 0);
  EXPECT_EQ(int32_t(settings.sound_volume), 100);
  EXPECT_EQ(settings.text_language, 4);
  EXPECT_EQ(int32_t(settings.effect_channel_count), 1);
}

TEST_F(SettingsFiles, TheGovernorsNameAlwaysEndsInANul) {
  SettingsBlock file = defaults();
  // Fills all 25 bytes, leaving no NUL in the file's name; a length of 24 afterwards shows that
  // the last byte was replaced.
  std::memset(file.governor_name, 'A', sizeof file.governor_name);
  ASSERT_TRUE(take(image_of(file)));
  EXPECT_EQ(std::strlen(settings.governor_name), 24u);
}

TEST_F(SettingsFiles, LoadingAtStartReadsTheFileAndOffersTheFirstSavedGame) {
  SettingsBlock file = defaults();
  file.scroll_speed = 20;
  user.write("pellax2.inf", image_of(file));
  user.write("zeta.sav", std::string(3, 'z'));
  // Written after zeta.sav yet offered first, and in capitals, so the choice does not follow the
  // order in which the files were made.
  user.write("Alpha.SAV", std::string(3, 'a'));
  file.speech_enabled = 0;
  user.write("pellax2.inf", image_of(file));
  file_list_top = 9;
  std::memset(&settings, 0, sizeof settings);
  load_settings();
  EXPECT_EQ(int32_t(settings.scroll_speed), 20);
  // This is the separate global switch, not settings.speech_enabled; loading has to carry the
  // file's value over to it.
  EXPECT_EQ(speech_enabled, 0);
  EXPECT_STREQ(save_file_name, "ALPHA.SAV");
  EXPECT_EQ(file_list_top, 0);
}

TEST_F(SettingsFiles, LoadingWithoutAFileOrWithAShortOneKeepsTheDefaults) {
  for (const std::string& contents : {std::string(), std::string(63, '\x05')}) {
    // The pass without a file has to come first, because the 63-byte file written in the second
    // pass stays in the folder.
    if (!contents.empty()) user.write("pellax2.inf", contents);
    // Neither pass supplies a usable block, so reserved bytes keep this 0x44 while the ordinary
    // fields must change to their defaults.
    std::memset(&settings, 0x44, sizeof settings);
    speech_enabled = 0;
    load_settings();
    EXPECT_EQ(int32_t(settings.game_speed), 100) << contents.size();
    EXPECT_EQ(settings.reserved0[0], 0x44);
    EXPECT_STREQ(save_file_name, "pellax2.sav");
    EXPECT_STREQ(text_file_name, "q7.eng");
    EXPECT_EQ(speech_enabled, 1);  // the sound's switches follow the defaults too
    EXPECT_EQ(::music_volume, 100);
  }
}

TEST_F(SettingsFiles, SavingWritesTheWholeBlock) {
  settings = defaults();
  settings.music_volume = 33;
  save_settings();
  EXPECT_EQ(user.read("pellax2.inf"), image_of(settings));
}

// ---- History ----

HistoryRecord record_of_year(int32_t year) { return {year * 10, year * 3, year, -year, year}; }

// A slot is 20 bytes, 200 of them making the 4000-byte file, so slot 199 starts at byte 3980. The
// file must already be known to reach past the slot, since the copy is unchecked.
HistoryRecord slot_in(const std::string& file, int32_t slot) {
  HistoryRecord r{};
  std::memcpy(&r, file.data() + slot * sizeof r, sizeof r);
  return r;
}

TEST_F(SettingsFiles, ANewProvinceStartsAnEmptyHistory) {
  user.write("history.dat", std::string(4000, '\x7f'));
  history_entry = record_of_year(3);
  history_next_slot = 12;
  history_record_count = 40;
  reset_history();
  EXPECT_EQ(user.read("history.dat"), std::string(4000, '\0'));
  EXPECT_EQ(history_next_slot, 0);
  EXPECT_EQ(history_record_count, 0);
  EXPECT_EQ(history_entry.year, 0);
}

// Slot and count move only after a successful write, so they keep describing the file on disk: the
// failed append returns 12, not 13.
TEST_F(SettingsFiles, TheRingKeepsItsPlaceWhenTheFileCannotBeWritten) {
  user.block("history.dat");
  history_next_slot = 12;
  history_record_count = 40;
  reset_history();
  EXPECT_EQ(history_next_slot, 12);
  EXPECT_EQ(history_record_count, 40);
  history_entry = record_of_year(5);
  EXPECT_EQ(append_history(), 12);
  EXPECT_EQ(history_record_count, 40);
}

TEST_F(SettingsFiles, The201stRecordOverwritesTheFirstSlot) {
  reset_history();
  for (int32_t year = 1; year <= 201; ++year) {
    history_entry = record_of_year(year);
    // The return value is the next slot, not the one written: year 1 goes to slot 0 and gives 1,
    // year 200 goes to slot 199 and gives 0, and year 201 lands in slot 0 again and gives 1.
    EXPECT_EQ(append_history(), year % 200);
  }
  EXPECT_EQ(history_record_count, 200);
  EXPECT_EQ(history_next_slot, 1);
  const std::string file = user.read("history.dat");
  ASSERT_EQ(file.size(), 4000u);
  EXPECT_EQ(slot_in(file, 0).year, 201);
  EXPECT_EQ(slot_in(file, 0).population, 2010);
  EXPECT_EQ(slot_in(file, 1).year, 2);
  EXPECT_EQ(slot_in(file, 199).year, 200);
  uint8_t read[4000];
  EXPECT_EQ(read_history(read), 4000);
  EXPECT_EQ(std::memcmp(read, file.data(), sizeof read), 0);
}

TEST_F(SettingsFiles, ASlotOutOfTheRingStartsItAgainInsteadOfWritingPastTheFile) {
  reset_history();
  // Each bad slot restarts the ring at slot 0, hence the returned 1. Used as it stands, slot 200
  // would write at byte 4000 and grow the file to 4020.
  for (int32_t bad : {200, -1, INT32_MAX}) {
    history_next_slot = bad;
    // The largest count shows that it is capped at 200 rather than overflowing when one is added.
    history_record_count = INT32_MAX;
    history_entry = record_of_year(bad == -1 ? 9 : 8);
    EXPECT_EQ(append_history(), 1);
    EXPECT_EQ(history_record_count, 200);
    EXPECT_EQ(user.read("history.dat").size(), 4000u);
  }
}

}  // namespace
