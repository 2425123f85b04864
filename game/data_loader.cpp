// SPDX-License-Identifier: MIT
// The fixed files read at start-up, and the view and battle sheet tables with their loaders.
#include "game/data_loader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "game/gfx/font.h"
#include "game/gfx/text_file.h"
#include "game/gfx/graphics.h"
#include "game/services.h"
#include "game/battle/battle_driver.h"
#include "game/sim/empire.h"
#include "game/sim/object_tables.h"
#include "game/sim/census.h"
#include "game/sim/monthly_plan.h"
#include "game/game_main.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "host/engine.h"

// Holds the view and battle sprite sheets, the tables naming their files, and the loaders that
// fill them. A loader picks a table entry by zoom, view kind, year or nation, makes sure the slot
// has a buffer of the entry's size, and reads the file into it. Each slot has one owner in
// owned_buffers, found by the sheet's address. Battle sheets are read into a detached buffer first
// and then handed to a slot. A failed sheet load ends in engine_exit_with_code(100), while
// load_fixed_data only returns a number to its caller.
SpriteSheet figure_sheet;
SpriteSheet ground_sheet;
SpriteSheet house_sheet;
SpriteSheet building_sheet_a;
SpriteSheet building_sheet_b;
SpriteSheet building_sheet_c;
SpriteSheet building_sheet_d;
SpriteSheet top_sheet;
// The position here is the column in view_sheet_table, the index into owned_buffers and the last
// part of the error code, so all of them must keep the same order.
SpriteSheet* const view_slots[VIEW_SLOTS] = {&figure_sheet,     &ground_sheet,     &house_sheet,
                                             &building_sheet_a, &building_sheet_b, &building_sheet_c,
                                             &building_sheet_d, &top_sheet};

SpriteSheet battle_roman_sheet_a;
SpriteSheet battle_roman_sheet_b;
SpriteSheet battle_roman_sheet_c;
SpriteSheet battle_enemy_sheet_a;
SpriteSheet battle_enemy_sheet_b;
SpriteSheet battle_enemy_sheet_c;
SpriteSheet battle_extra_sheet_a;
SpriteSheet battle_extra_sheet_b;

uint8_t city_palette[768];
uint8_t province_palette[768];

// Rows 0..2 are the city at zoom 0..2 and rows 3..5 the province; the columns follow view_slots.
// The province at zoom 1 is row 4, so ground_sheet gets provfix2.pl8. The size becomes the
// capacity of the allocated buffer, so a larger replacement file needs a larger number here.
const GraphicsFileEntry view_sheet_table[VIEW_SHEET_SETS][VIEW_SLOTS] = {
    {{"ltlmen1b.pl8", 60000}, {"cityfixt.pl8", 121978}, {"houses1.pl8", 168528}, {"build1a.pl8", 147740},
     {"build1b.pl8", 173728}, {"build1c.pl8", 101546}, {"build1d.pl8", 109856}, {"citytop1.pl8", 43800}},
    {{"ltlmen2b.pl8", 18000}, {"cityfix2.pl8", 29688}, {"houses2.pl8", 37422}, {"build2a.pl8", 33836},
     {"build2b.pl8", 39036}, {"build2c.pl8", 23976}, {"build2d.pl8", 26000}, {"citytop2.pl8", 43800}},
    {{"ltlmen3b.pl8", 8000}, {"cityfix3.pl8", 7288}, {"houses3.pl8", 8272}, {"build3a.pl8", 7662},
     {"build3b.pl8", 8090}, {"build3c.pl8", 5250}, {"build3d.pl8", 5918}, {"citytop3.pl8", 43800}},
    {{"my_stds.pl8", 158712}, {"provfixt.pl8", 128248}, {"prvbld1a.pl8", 108800}, {"mountns1.pl8", 110250},
     {"prvbld1b.pl8", 116684}, {"", 0}, {"", 0}, {"citytop1.pl8", 18000}},
    {{"my_stds2.pl8", 39194}, {"provfix2.pl8", 29688}, {"prvbld2a.pl8", 23442}, {"mountns2.pl8", 25166},
     {"prvbld2b.pl8", 27038}, {"", 0}, {"", 0}, {"citytop2.pl8", 18000}},
    {{"my_stds3.pl8", 9024}, {"provfix3.pl8", 7288}, {"prvbld3a.pl8", 5700}, {"mountns3.pl8", 6502},
     {"prvbld3b.pl8", 6530}, {"", 0}, {"", 0}, {"citytop3.pl8", 18000}},
};

const GraphicsFileEntry overlay_sheet_table[3] = {
    {"overlay1.pl8", 60000}, {"overlay2.pl8", 18000}, {"overlay3.pl8", 8000}};

namespace {

// The seasonal variants of building_sheet_d: odd years, even years.
const GraphicsFileEntry seasonal_sheet_table[3][2] = {
    {{"build1f.pl8", 109856}, {"build1d.pl8", 109856}},
    {{"build2f.pl8", 26000}, {"build2d.pl8", 26000}},
    {{"build3f.pl8", 5918}, {"build3d.pl8", 5918}},
};

// Battle tables are built from the nations' sheet codes; every table shares these sizes.
constexpr uint32_t battle_sheet_sizes[BATTLE_SHEET_ENTRIES] = {
    14000,  90000,  105000, 98000,  102000, 100000, 98000,  115000, 118000, 95000,  95000,  105000,
    105000, 110000, 105000, 98000,  110000, 105000, 98000,  65000,  120000, 100000, 235000, 0,
    110000, 110000, 105000, 95000,  102000, 100000, 98000,  65000,  120000, 100000};

// The parts of a nation's file names: its two-letter prefix and the codes of its three sheets.
struct NationSheets {
  const char* nation;
  const char* codes[3];
};
// The order fixes the entry numbers: row n fills entries 1 + 3n to 3 + 3n, so RO has 1..3, CA
// 22..24 and PA 31..33. nation_sheet_index and battle_sheet_sizes rely on this, so a row can't be
// moved alone.
constexpr NationSheets battle_nations[11] = {
    {"RO", {"SWDA", "SPRB", "SLGC"}},  {"AF", {"SPRA", "KNFB", "BOWC"}}, {"AR", {"SPRA", "SWDB", "BOWC"}},
    {"GM", {"SWDA", "SPRB", "BOWC"}},  {"GL", {"SWDA", "SPRB", "BOWC"}}, {"BR", {"SWDA", "SWDB", "JAVC"}},
    {"HN", {"CAVA1", "CAVA2", "SWDB"}}, {"CA", {"CAVA1", "CAVA2", "SPRB"}}, {"GK", {"SPRA", "SPRB", "SLGC"}},
    {"EG", {"SPRA", "SWDB", "BOWC"}},  {"PA", {"CAVA1", "CAVA2", "SWDB"}}};

struct BattleTables {
  GraphicsFileEntry normal[2][BATTLE_SHEET_ENTRIES];
  GraphicsFileEntry alternative[2][BATTLE_SHEET_ENTRIES];
};

// Joins the four parts and ends them with a zero, without a length check of its own. The longest
// names built here have 12 characters, such as HN2CAVA1.PL8, and fit the 16 bytes. As the tables
// are evaluated at compile time, a write past the array would stop the build.
constexpr void put_name(char* out, const char* a, char digit, const char* code, const char* tail) {
  int n = 0;
  for (const char* p = a; *p; ++p) out[n++] = *p;
  out[n++] = digit;
  for (const char* p = code; *p; ++p) out[n++] = *p;
  for (const char* p = tail; *p; ++p) out[n++] = *p;
  out[n] = '\0';
}

constexpr BattleTables make_battle_tables() {
  BattleTables t{};
  for (int set = 0; set < 2; ++set) {
    // Row 0 gets the digit 2 and row 1 the digit 3, as in batlfix2.pl8 and batlfix3.pl8.
    const char digit = static_cast<char>('2' + set);
    put_name(t.normal[set][0].name, "batlfix", digit, "", ".pl8");
    put_name(t.alternative[set][0].name, "batlfix", digit, "", ".pl8");
    for (int e = 0; e < BATTLE_SHEET_ENTRIES; ++e) {
      t.normal[set][e].size = battle_sheet_sizes[e];
      t.alternative[set][e].size = battle_sheet_sizes[e];
    }
    for (int n = 0; n < 11; ++n) {
      for (int k = 0; k < 3; ++k) {
        // For HN, n = 6, and its second code, k = 1, this gives 1 + 18 + 1 = 20; in row 0 the name
        // is HN2CAVA2.PL8.
        const int e = 1 + n * 3 + k;
        const char* code = battle_nations[n].codes[k];
        put_name(t.normal[set][e].name, battle_nations[n].nation, digit, code, ".PL8");
        // A four-letter code has its terminator at index 4, so a fifth character tells the mounted
        // codes from the others.
        const bool cavalry = code[0] == 'C' && code[4] != '\0';  // CAVA1, CAVA2
        // Mounted sheets change their number and the others gain an X: HN2CAVA1.PL8 becomes
        // HN2CAVA3.PL8, and HN2SWDB.PL8 becomes HN2SWDBX.PL8.
        const char* alt = cavalry ? (code[4] == '1' ? "CAVA3" : "CAVA4") : code;
        put_name(t.alternative[set][e].name, battle_nations[n].nation, digit, alt, cavalry ? ".PL8" : "X.PL8");
      }
    }
  }
  return t;
}

constexpr BattleTables battle_tables = make_battle_tables();

// Entry i is owned by owned_buffers[VIEW_SLOTS + i]. A new slot also needs the 8 in OWNED_SLOTS
// and in owner_of raised.
SpriteSheet* const battle_slots[] = {&battle_roman_sheet_a, &battle_roman_sheet_b, &battle_roman_sheet_c,
                                     &battle_enemy_sheet_a, &battle_enemy_sheet_b, &battle_enemy_sheet_c,
                                     &battle_extra_sheet_a, &battle_extra_sheet_b};

// A file goes to one of three places: a raw buffer, a sprite sheet, or, with both pointers null,
// the text loader. Only the raw buffer uses size.
struct FixedFile {
  const char* name;
  uint8_t* buffer;  // null: the sheet's own buffer
  SpriteSheet* sheet;
  int32_t size;
};

// The loader's own buffers, one per view and battle slot, so nothing leaks and a slot that
// points at someone else's bytes (the battle code's, a test's) is never freed here.
constexpr int32_t OWNED_SLOTS = VIEW_SLOTS + 8;
std::unique_ptr<uint8_t[]> owned_buffers[OWNED_SLOTS];

// Compares addresses, not contents, so a copy of a slot's sheet has no owner and gives null, as do
// the fixed sheets such as main_font.
std::unique_ptr<uint8_t[]>* owner_of(const SpriteSheet& sheet) {
  for (int32_t i = 0; i < VIEW_SLOTS; ++i) {
    if (&sheet == view_slots[i]) return &owned_buffers[i];
  }
  for (int32_t i = 0; i < 8; ++i) {
    if (&sheet == battle_slots[i]) return &owned_buffers[VIEW_SLOTS + i];
  }
  return nullptr;
}

// Releases the slot's own buffer even when the sheet points at other bytes, then empties the
// sheet. Pointers taken earlier from the slot's buffer dangle afterwards.
void free_sheet(SpriteSheet& sheet) {
  if (auto* owner = owner_of(sheet)) owner->reset();
  sheet = SpriteSheet{};
}

// A new buffer of size bytes for a slot; false when memory is short (the slot is left empty).
bool allocate_sheet(SpriteSheet& sheet, uint32_t size) {
  // The old buffer goes before the new one is requested, so the two are not held at once.
  free_sheet(sheet);
  auto* owner = owner_of(sheet);
  if (owner == nullptr) return false;
  owner->reset(new (std::nothrow) uint8_t[size]);
  if (!*owner) return false;
  sheet.data = owner->get();
  sheet.capacity = static_cast<int32_t>(size);
  return true;
}

// The slot's buffer when it is the loader's own and holds at least size bytes.
bool owns_room(const SpriteSheet& sheet, uint32_t size) {
  const auto* owner = owner_of(sheet);
  // The pointers must match because a forgotten slot is empty while its owner still holds the old
  // buffer, and a slot may also point at bytes from elsewhere.
  return owner && *owner && owner->get() == sheet.data && sheet.capacity >= static_cast<int32_t>(size);
}

// Names on the standard error stream the game file a fatal loading error is about; the game's
// own message on the standard output gives only its number.
void report_missing_file(const char* name) {
  std::fprintf(stderr, "game file not found or empty: %s\n", name);
}

void fail_battle_file(const char* name) {
  graphics_shutdown();
  std::printf("\nError loading battle data - %s not found.\n", name);
  std::fflush(stdout);
  engine_exit_with_code(100);
}

// Zoom set 2 selects row 1 and any other value row 0. An entry outside the table falls back to 0,
// the battlefield's fixed sheet.
const GraphicsFileEntry& battle_entry(int32_t zoom_set, int32_t entry, int32_t alternative) {
  const int32_t set = zoom_set == 2 ? 1 : 0;
  const int32_t e = entry >= 0 && entry < BATTLE_SHEET_ENTRIES ? entry : 0;
  return alternative ? battle_tables.alternative[set][e] : battle_tables.normal[set][e];
}

// Puts a sheet made by load_battle_sheet into a slot, which then owns its buffer.
void replace_sheet(SpriteSheet& slot, SpriteSheet loaded) {
  // The slot must be in view_slots or battle_slots, or nothing would own the loaded buffer. An
  // empty loaded sheet leaves both owner and slot empty.
  free_sheet(slot);
  if (auto* owner = owner_of(slot)) owner->reset(loaded.data);
  slot = loaded;
}

}  // namespace

// The format goes straight to printf with code as its one argument, so it must hold a single %d.
void fail_loading(const char* format, int32_t code) {
  graphics_shutdown();
  std::printf(format, code);
  std::fflush(stdout);
  engine_exit_with_code(100);
}

const GraphicsFileEntry (&battle_sheet_table)[2][BATTLE_SHEET_ENTRIES] = battle_tables.normal;
const GraphicsFileEntry (&battle_alt_sheet_table)[2][BATTLE_SHEET_ENTRIES] = battle_tables.alternative;

// Each value is the first entry of a row in battle_nations: 28 means EG, whose sheets are 28, 29
// and 30. The largest, 31, reaches entry 33, the last one in the table.
const uint8_t nation_sheet_index[24] = {1,  22, 25, 28, 31, 19, 7,  4,  28, 4,  7,  25,
                                        7,  10, 13, 13, 13, 10, 16, 16, 16, 10, 19, 19};

// A file's position in the list is the number returned and printed by game_main, so a missing
// mouse.pl8 gives 5. Reading stops at the first failure, and files after it stay unread.
int32_t load_fixed_data() {
  const FixedFile files[] = {
      {"cityfixt.256", city_palette, nullptr, 768},
      {"landfill.pl8", nullptr, &landfill_sheet, 5440},
      {"font_q7.pl8", nullptr, &main_font, 9460},
      {"font3q7.pl8", nullptr, &big_font, 28248},
      {"mouse.pl8", nullptr, &cursor_sheet, 8630},
      {"system.pl8", nullptr, &system_sheet, 41672},
      {"panels.pl8", nullptr, &panel_tiles_sheet, 23441},
      {"smacker.pl8", nullptr, &video_frame_sheet, 5344},
      {"misc.pl8", nullptr, &misc_sheet, 3584},
      {"q7.eng", nullptr, nullptr, 0},  // the text image, made by load_text_file
      {"int_city.pl8", nullptr, &city_panel_index, PANEL_INDEX_BYTES},
      {"provfixt.256", province_palette, nullptr, 768},
      {"int_prov.pl8", nullptr, &province_panel_index, PANEL_INDEX_BYTES},
      {"int_batl.pl8", nullptr, &battle_panel_index, PANEL_INDEX_BYTES},
  };
  int32_t number = 1;
  for (const FixedFile& f : files) {
    bool read = true;
    if (f.buffer == nullptr && f.sheet == nullptr) {
      read = load_text_file(f.name) > 0;
    } else if (f.sheet != nullptr) {
      // A sheet shorter than its buffer is still whole: the records say what it holds.
      read = read_sprite_sheet(*f.sheet, f.name) > 0;
    } else {
      read = svc_read_game_file(f.name, f.buffer, f.size, 0) > 0;
    }
    if (!read) {
      report_missing_file(f.name);
      return number;
    }
    ++number;
  }
  return 0;
}

// Empties all slots first, so entries skipped for size 0 leave their slot empty instead of showing
// the former view's sheet.
void load_view_graphics(int32_t kind, int32_t zoom) {
  free_view_sheets();
  free_battle_sheets();
  const int32_t z = zoom >= 0 && zoom <= 2 ? zoom : 0;
  // The province rows follow the three city rows: kind 1 at zoom 2 gives 5.
  const int32_t set = z + (kind == 1 ? 3 : 0);
  for (int32_t slot = 0; slot < VIEW_SLOTS; ++slot) {
    const GraphicsFileEntry& entry = view_sheet_table[set][slot];
    if (entry.size == 0) continue;
    SpriteSheet& sheet = *view_slots[slot];
    if (!allocate_sheet(sheet, entry.size)) {
      // The code names row and slot in one number: row 3, slot 4 gives 28, the entry prvbld1b.pl8.
      fail_loading("\nError loading graphics data - code %d  - cannot allocate memory.\n", set * 8 + slot);
      return;
    }
    if (read_sprite_sheet(sheet, entry.name) == 0) {
      report_missing_file(entry.name);
      fail_loading("\nError loading graphics data - code %d - file not found.\n", set * 8 + slot);
      return;
    }
  }
}

// Turning the overlay off reloads the city's walkers, as the rows used are 0..2 whatever the view
// kind.
void swap_overlay_sheet(int32_t on) {
  const int32_t z = zoom_level <= 2 ? zoom_level : 0;
  const GraphicsFileEntry& entry = on ? overlay_sheet_table[z] : view_sheet_table[z][0];
  // The walker and overlay sheets of one zoom share a size, so the slot's buffer serves both.
  if (!owns_room(figure_sheet, entry.size)) {
    if (!allocate_sheet(figure_sheet, entry.size)) {
      fail_loading("\nError loading graphics data - code %d  - cannot allocate memory.\n", z * 8);
      return;
    }
  }
  if (read_sprite_sheet(figure_sheet, entry.name) == 0) {
    report_missing_file(entry.name);
    graphics_shutdown();
    std::printf("\nError loading overlay data - file not found.\n");
    std::fflush(stdout);
    engine_exit_with_code(100);
  }
}

void swap_seasonal_buildings() {
  // The swap is limited to the city view, to a population of at least 2000 and to rounds that are
  // not ending in game modes 1..3; otherwise the sheet stays as it is.
  if (view_kind != 0 || population < 2000 || (game_mode >= 1 && game_mode <= 3)) return;
  const int32_t z = zoom_level <= 2 ? zoom_level : 0;
  // The bit test also works for negative years, where a remainder would give -1: the career's
  // first year, -300, is even and picks build1d.pl8, and -299 picks build1f.pl8.
  const GraphicsFileEntry& entry = seasonal_sheet_table[z][(year & 1) ? 0 : 1];
  if (!owns_room(building_sheet_d, entry.size)) {
    if (!allocate_sheet(building_sheet_d, entry.size)) {
      // The 6 is the slot of building_sheet_d, so zoom 1 reports 14.
      fail_loading("\nError loading graphics data - code %d  - cannot allocate memory.\n", z * 8 + 6);
      return;
    }
  }
  if (read_sprite_sheet(building_sheet_d, entry.name) == 0) {
    report_missing_file(entry.name);
    fail_loading("\nError loading graphics data - code %d - file not found.\n", z * 8 + 6);
  }
}

SpriteSheet load_battle_sheet(int32_t zoom_set, int32_t entry, int32_t alternative) {
  const GraphicsFileEntry& file = battle_entry(zoom_set, entry, alternative);
  SpriteSheet sheet;
  // An entry without a size is no error: entry 23, the second sheet of CA, gives an empty sheet
  // and its file is never opened.
  if (file.size == 0) return sheet;
  // The smart pointer holds the buffer until the read has succeeded, so the failure path frees it.
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[file.size]);
  if (!buffer) {
    fail_loading("\nError loading battle data - code %d - cannot allocate memory.\n", entry);
    return sheet;
  }
  sheet.data = buffer.get();
  sheet.capacity = static_cast<int32_t>(file.size);
  if (read_sprite_sheet(sheet, file.name) == 0) {
    fail_battle_file(file.name);
    // A fresh sheet is returned because the local one still points at the buffer about to be
    // freed.
    return SpriteSheet{};
  }
  buffer.release();  // the caller's now
  return sheet;
}

void load_battle_graphics(int32_t zoom_set) {
  // The view slots are emptied too, as the battlefield's fixed sheet lives in ground_sheet, a view
  // slot.
  free_view_sheets();
  free_battle_sheets();
  replace_sheet(ground_sheet, load_battle_sheet(zoom_set, 0, 0));
  replace_sheet(battle_roman_sheet_a, load_battle_sheet(zoom_set, 1, 0));
  replace_sheet(battle_roman_sheet_b, load_battle_sheet(zoom_set, 2, 0));
  replace_sheet(battle_roman_sheet_c, load_battle_sheet(zoom_set, 3, 0));
  // An army number outside 1..ARMY_SLOTS - 1 counts as nation 0, whose index 1 leads to the RO
  // sheets.
  const uint8_t nation = battle_enemy_army > 0 && battle_enemy_army < ARMY_SLOTS ? armies[battle_enemy_army].nation : 0;
  const int32_t n = nation_sheet_index[nation < 24 ? nation : 0];
  replace_sheet(battle_enemy_sheet_a, load_battle_sheet(zoom_set, n, 0));
  replace_sheet(battle_enemy_sheet_b, load_battle_sheet(zoom_set, n + 1, 0));
  replace_sheet(battle_enemy_sheet_c, load_battle_sheet(zoom_set, n + 2, 0));
  if (auxiliaries_offered) {
    const int32_t m = nation_sheet_index[auxiliary_nation < 24 ? auxiliary_nation : 0];
    // Class 0 takes two sheets, classes 1..3 one each: with m = 7 and class 3 the entry is 9,
    // AR2BOWCX.PL8 in zoom set 1. For other classes both extra slots stay empty.
    switch (auxiliary_class) {
      case 0:
        replace_sheet(battle_extra_sheet_a, load_battle_sheet(zoom_set, m, 1));
        replace_sheet(battle_extra_sheet_b, load_battle_sheet(zoom_set, m + 1, 1));
        break;
      case 1:
      case 2:
      case 3:
        replace_sheet(battle_extra_sheet_a, load_battle_sheet(zoom_set, m + auxiliary_class - 1, 1));
        break;
      default:
        break;
    }
  }
}

void free_view_sheets() {
  for (SpriteSheet* s : view_slots) free_sheet(*s);
}

void free_battle_sheets() {
  for (SpriteSheet* s : battle_slots) free_sheet(*s);
}

// The owners keep their buffers, but owns_room no longer matches them, so the next swap into such
// a slot allocates anew.
void forget_view_sheets() {
  for (SpriteSheet* s : view_slots) *s = SpriteSheet{};
}

void forget_battle_sheets() {
  for (SpriteSheet* s : battle_slots) *s = SpriteSheet{};
}

void reset_view_slots() {
  free_view_sheets();
  free_battle_sheets();
}
