// SPDX-License-Identifier: MIT
// Runs the synthetic-data generator and checks its folder against the game's file tables.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/screens/empire_map.h"
#include "game/ui/hot_regions.h"
#include "host/text/text_images.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// PELLAX_BUILD_DIR must be a string literal, as it is joined to the rest of the path at compile
// time. The tests run the program found in that build folder.
const std::string TOOL = PELLAX_BUILD_DIR "/tools/mkdata";

// A file that can't be opened gives an empty buffer and no error, so callers find a missing file
// through a size check, a failed record read or a comparison.
Bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string read_text(const fs::path& path) {
  Bytes b = read_file(path);
  return std::string(b.begin(), b.end());
}

fs::path make_temp_dir() {
  std::string pattern = (fs::temp_directory_path() / "mkdata-test-XXXXXX").string();
  // mkdtemp writes the final name over the X's, so it needs a writable copy with its own
  // terminator.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  char* made = mkdtemp(buf.data());
  // An empty path reports failure, and the suite's setup tests for it.
  return made ? fs::path(made) : fs::path();
}

// Runs the tool with args; returns its exit status and leaves its stderr in err.
int run_tool(const std::string& args, const fs::path& scratch, std::string& err) {
  fs::path err_file = scratch / "stderr.txt";
  // The arguments reach the shell as they are, so a caller must put its own quotes around a path.
  // Standard output is thrown away; errors go to a file in the scratch folder that the next run
  // overwrites.
  std::string cmd = "'" + TOOL + "' " + args + " 2>'" + err_file.string() + "' >/dev/null";
  int status = std::system(cmd.c_str());
  err = read_text(err_file);
  // A command that did not exit normally gives -1, which matches none of the statuses the tests
  // expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---- an independent reader of the sheet format ----

struct Record {
  // A record takes 16 bytes: width and height in two bytes each, a three-byte offset, a zero byte,
  // the two home coordinates, then three single bytes. What byte13 means depends on the sheet:
  // body rows in a map sprite, rows above the glyph in a font.
  unsigned width, height, offset, home_x, home_y, shape, byte13, byte14;
};

// These readers take the lowest byte first and do no bounds check, so the caller must know that
// the bytes are there.
unsigned le16(const Bytes& b, size_t at) { return unsigned(b[at]) | unsigned(b[at + 1]) << 8; }
unsigned le24(const Bytes& b, size_t at) { return le16(b, at) | unsigned(b[at + 2]) << 16; }
unsigned le32(const Bytes& b, size_t at) { return le24(b, at) | unsigned(b[at + 3]) << 24; }

// Records are appended to out, so callers pass an empty vector. For 136 records the sheet needs at
// least 8 + 16 * 136 = 2184 bytes; a shorter one is refused before anything is read.
bool read_records(const Bytes& sheet, size_t count, std::vector<Record>& out) {
  if (8 + 16 * count > sheet.size()) return false;
  for (size_t i = 0; i < count; ++i) {
    size_t r = 8 + 16 * i;
    // The byte above the three-byte offset must be zero, so a reader that takes four bytes gets
    // the same offset.
    if (sheet[r + 7] != 0) return false;
    out.push_back({le16(sheet, r), le16(sheet, r + 2), le24(sheet, r + 4), le16(sheet, r + 8),
                   le16(sheet, r + 10), sheet[r + 12], sheet[r + 13], sheet[r + 14]});
  }
  return true;
}

// How a sheet's pixels are laid out: plain rows of width x height, or a map sprite of
// one zoom (floor diamond, then body rows of 2-pixel pairs).
enum class Layout { PLAIN, MAP0, MAP1, MAP2 };

// Counts the bytes a sprite takes in the file. A MAP0 sprite of shape 2 with byte13 = 5 takes 900
// + 58 * 5 = 1190 bytes, and one of shape 3 takes 900 + 30 * 5 = 1050. Below shape 2 there is the
// floor alone.
size_t sprite_bytes(const Record& r, Layout layout) {
  // The floor sizes agree with a diamond whose rows grow by 4 from 2 pixels to the full width and
  // then shrink again: for width 10 that is 2 * (2 + 6 + 10) = 36. A slope row is half the width
  // plus one.
  static constexpr size_t FLOOR[3] = {900, 196, 36}, ROW[3] = {58, 26, 10}, SLOPE_ROW[3] = {30, 14, 6};
  if (layout == Layout::PLAIN) return size_t(r.width) * r.height;
  int z = layout == Layout::MAP0 ? 0 : layout == Layout::MAP1 ? 1 : 2;
  size_t row = r.shape == 2 ? ROW[z] : SLOPE_ROW[z];
  return FLOOR[z] + (r.shape >= 2 ? row * r.byte13 : 0);
}

// Every record lies in the file, its pixels after the records and inside the file, with
// the sanity limits of the drawing calls.
void check_sheet(const fs::path& dir, const std::string& name, size_t count, Layout layout,
                 unsigned max_w = 640, unsigned max_h = 480) {
  SCOPED_TRACE(name);
  Bytes sheet = read_file(dir / name);
  std::vector<Record> recs;
  // A fatal failure here leaves this helper but not the test that called it, so the remaining
  // sheets are still checked.
  ASSERT_TRUE(read_records(sheet, count, recs)) << "records beyond the end";
  for (size_t i = 0; i < count; ++i) {
    const Record& r = recs[i];
    SCOPED_TRACE("sprite " + std::to_string(i));
    EXPECT_GE(r.width, 1u);
    EXPECT_GE(r.height, 1u);
    EXPECT_LE(r.width, max_w);
    EXPECT_LE(r.height, max_h);
    EXPECT_LE(r.offset, 310000u);
    // Pixels may not overlap the record table: with 178 records the first possible offset is 2856.
    EXPECT_GE(r.offset, 8 + 16 * count);
    EXPECT_LE(r.offset + sprite_bytes(r, layout), sheet.size());
    if (layout != Layout::PLAIN) {
      static constexpr unsigned WIDTH[3] = {58, 26, 10};
      // Taking 1 off turns MAP0 to MAP2 into 0 to 2, which relies on PLAIN being the first value
      // of the enum.
      EXPECT_EQ(r.width, WIDTH[int(layout) - 1]);
      EXPECT_LE(r.byte13, 200u);
    }
  }
}

// Sprites are told apart on screen: at most four neighbours share one picture (sheets
// too small for a picture each let short runs share).
void expect_distinct_pictures(const fs::path& dir, const std::string& name, size_t count) {
  Bytes sheet = read_file(dir / name);
  std::vector<Record> recs;
  ASSERT_TRUE(read_records(sheet, count, recs)) << name;
  // Pictures are told apart by where they start, not by their pixels. With 178 sprites at least 45
  // offsets must differ, as 44 * 4 = 176 falls short.
  std::set<unsigned> offsets;
  for (const Record& r : recs) offsets.insert(r.offset);
  EXPECT_GE(offsets.size() * 4, count) << name << ": too many sprites look alike";
}

// ---- the game's file tables ----

struct Sized {
  const char* name;
  size_t size;
};

constexpr Sized FIXED_FILES[] = {
    {"cityfixt.256", 768}, {"landfill.pl8", 5440}, {"font_q7.pl8", 9460}, {"font3q7.pl8", 28248},
    {"mouse.pl8", 8630},   {"system.pl8", 41672},  {"panels.pl8", 23441}, {"smacker.pl8", 5344},
    {"misc.pl8", 3584},    {"provfixt.256", 768},  {"batlfix2.256", 768}, {"Q7.ENG", 40000},
};

struct ViewEntry {
  const char* name;
  size_t size;
  size_t records;  // sprites the renderers index
};

// Six sets of eight slots (city zooms 0..2, province zooms 0..2); null = no sheet.
constexpr ViewEntry VIEW_SETS[6][8] = {
    {{"ltlmen1b.pl8", 60000, 190},
     {"cityfixt.pl8", 121978, 136},
     {"houses1.pl8", 168528, 106},
     {"build1a.pl8", 147740, 124},
     {"build1b.pl8", 173728, 164},
     {"build1c.pl8", 101546, 72},
     {"build1d.pl8", 109856, 100},
     {"citytop1.pl8", 43800, 61}},
    {{"ltlmen2b.pl8", 18000, 190},
     {"cityfix2.pl8", 29688, 136},
     {"houses2.pl8", 37422, 106},
     {"build2a.pl8", 33836, 124},
     {"build2b.pl8", 39036, 164},
     {"build2c.pl8", 23976, 72},
     {"build2d.pl8", 26000, 100},
     {"citytop2.pl8", 43800, 61}},
    {{"ltlmen3b.pl8", 8000, 190},
     {"cityfix3.pl8", 7288, 136},
     {"houses3.pl8", 8272, 106},
     {"build3a.pl8", 7662, 124},
     {"build3b.pl8", 8090, 164},
     {"build3c.pl8", 5250, 72},
     {"build3d.pl8", 5918, 100},
     {"citytop3.pl8", 43800, 61}},
    {{"my_stds.pl8", 158712, 103},
     {"provfixt.pl8", 128248, 141},
     {"prvbld1a.pl8", 108800, 81},
     {"mountns1.pl8", 110250, 92},
     {"prvbld1b.pl8", 116684, 140},
     {nullptr, 0, 0},
     {nullptr, 0, 0},
     {"citytop1.pl8", 18000, 25}},
    {{"my_stds2.pl8", 39194, 103},
     {"provfix2.pl8", 29688, 141},
     {"prvbld2a.pl8", 23442, 81},
     {"mountns2.pl8", 25166, 92},
     {"prvbld2b.pl8", 27038, 140},
     {nullptr, 0, 0},
     {nullptr, 0, 0},
     {"citytop2.pl8", 18000, 25}},
    {{"my_stds3.pl8", 9024, 103},
     {"provfix3.pl8", 7288, 141},
     {"prvbld3a.pl8", 5700, 81},
     {"mountns3.pl8", 6502, 92},
     {"prvbld3b.pl8", 6530, 140},
     {nullptr, 0, 0},
     {nullptr, 0, 0},
     {"citytop3.pl8", 18000, 25}},
};

// Each group of three runs through zooms 0, 1 and 2. The test takes the layout from the position
// in this table, so new rows must keep that order.
constexpr ViewEntry OTHER_VIEW_SHEETS[] = {
    {"overlay1.pl8", 60000, 35},  {"overlay2.pl8", 18000, 35}, {"overlay3.pl8", 8000, 35},
    {"build1f.pl8", 109856, 100}, {"build2f.pl8", 26000, 100}, {"build3f.pl8", 5918, 100},
};

// Slot 0 holds figures, slot 7 parts drawn at their top-left: plain pixel rows.
Layout view_layout(int set, int slot) {
  if (slot == 0 || slot == 7) return Layout::PLAIN;
  // Sets 0 to 2 and 3 to 5 both run through the three zooms, so set 4 is zoom 1 and gives MAP1.
  int zoom = set % 3;
  return zoom == 0 ? Layout::MAP0 : zoom == 1 ? Layout::MAP1 : Layout::MAP2;
}

struct BattleNation {
  const char* prefix;
  const char* sheets[3];
};
// The order matters: table entries 1 to 33 are mapped here by division, three per nation. Entry 19
// gives (19 - 1) / 3 = 6, the HN row, and its first sheet.
constexpr BattleNation NATIONS[11] = {
    {"RO", {"SWDA", "SPRB", "SLGC"}},   {"AF", {"SPRA", "KNFB", "BOWC"}},   {"AR", {"SPRA", "SWDB", "BOWC"}},
    {"GM", {"SWDA", "SPRB", "BOWC"}},   {"GL", {"SWDA", "SPRB", "BOWC"}},   {"BR", {"SWDA", "SWDB", "JAVC"}},
    {"HN", {"CAVA1", "CAVA2", "SWDB"}}, {"CA", {"CAVA1", "CAVA2", "SPRB"}}, {"GK", {"SPRA", "SPRB", "SLGC"}},
    {"EG", {"SPRA", "SWDB", "BOWC"}},   {"PA", {"CAVA1", "CAVA2", "SWDB"}},
};
// Indexed by table entry, so place 0 is not reached by the loop over 1 to 33. The zero at place 23
// marks an entry without a sheet, which the test skips.
constexpr size_t BATTLE_SIZES[34] = {
    14000,  90000,  105000, 98000, 102000, 100000, 98000, 115000, 118000, 95000,  95000,  105000,
    105000, 110000, 105000, 98000, 110000, 105000, 98000, 65000,  120000, 100000, 235000, 0,
    110000, 110000, 105000, 95000, 102000, 100000, 98000, 65000,  120000, 100000,
};

// The unit sheet of table entry (1..33) for a zoom digit, normal or alternative.
std::string battle_name(int entry, int zoom_digit, bool alternative) {
  const BattleNation& n = NATIONS[(entry - 1) / 3];
  std::string code = n.sheets[(entry - 1) % 3];
  std::string name = std::string(n.prefix) + char('0' + zoom_digit);
  // These two sheets have alternatives under codes of their own; the others add an X. So entry 19
  // at digit 2 turns from HN2CAVA1.PL8 into HN2CAVA3.PL8, and entry 3 at digit 3 from RO3SLGC.PL8
  // into RO3SLGCX.PL8.
  if (alternative && code == "CAVA1") return name + "CAVA3.PL8";
  if (alternative && code == "CAVA2") return name + "CAVA4.PL8";
  return name + code + (alternative ? "X" : "") + ".PL8";
}

// The generated plain folder, made once for the suite.
class MkdataTest : public ::testing::Test {
 protected:
  // The scratch folder must exist before the tool runs, because the tool's error output is written
  // there too. The data goes to a subfolder, so that the error file is not counted as generated
  // data.
  static void SetUpTestSuite() {
    scratch_ = make_temp_dir();
    ASSERT_FALSE(scratch_.empty());
    data_ = scratch_ / "data";
    std::string err;
    status_ = run_tool("'" + data_.string() + "'", scratch_, err);
    ASSERT_EQ(status_, 0) << err;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing, and the test for an empty path
    // covers a setup that got no folder.
    if (!scratch_.empty()) fs::remove_all(scratch_, ec);
  }
  // A failure in the suite's setup does not by itself keep the tests from running. This repeats
  // the check for each test, and a fatal failure here skips the test's body.
  void SetUp() override { ASSERT_EQ(status_, 0); }

  static fs::path scratch_;
  // All tests share this folder, so they must only read it. Tests that need other output create
  // folders next to it.
  static fs::path data_;
  static int status_;
};

fs::path MkdataTest::scratch_;
fs::path MkdataTest::data_;
// Starts as a failure, so the tests also stop when the setup ends before the tool has run.
int MkdataTest::status_ = -1;

void expect_size(const fs::path& dir, const std::string& name, size_t size) {
  std::error_code ec;
  EXPECT_TRUE(fs::is_regular_file(dir / name)) << name << " missing";
  // The size is compared only when the file exists, so a missing file is reported once and not
  // also as a wrong size.
  if (fs::is_regular_file(dir / name)) { EXPECT_EQ(fs::file_size(dir / name, ec), size) << name; }
}

TEST_F(MkdataTest, FixedFilesHaveTheirExactSizes) {
  for (const Sized& f : FIXED_FILES) expect_size(data_, f.name, f.size);
  // These three have no fixed size; they must lie within a range.
  for (const char* name : {"int_city.pl8", "int_prov.pl8", "int_batl.pl8"}) {
    ASSERT_TRUE(fs::is_regular_file(data_ / name)) << name;
    size_t size = fs::file_size(data_ / name);
    EXPECT_GE(size, 456u) << name;     // the resident index
    EXPECT_LE(size, 120000u) << name;  // read whole into the work buffer
  }
}

TEST_F(MkdataTest, ViewSheetsHaveTheirSizesAndSprites) {
  for (int set = 0; set < 6; ++set)
    for (int slot = 0; slot < 8; ++slot) {
      const ViewEntry& e = VIEW_SETS[set][slot];
      if (e.name == nullptr) continue;
      // the province reads only the front of the city's top sheet
      if (set < 3 || slot != 7) expect_size(data_, e.name, e.size);
      // The figure sheets in slot 0 get the tighter limit of 300 x 300, while the other slots keep
      // 640 x 480.
      check_sheet(data_, e.name, e.records, view_layout(set, slot), slot == 0 ? 300 : 640,
                  slot == 0 ? 300 : 480);
      expect_distinct_pictures(data_, e.name, e.records);
    }
  for (int k = 0; k < 6; ++k) {
    const ViewEntry& e = OTHER_VIEW_SHEETS[k];
    expect_size(data_, e.name, e.size);
    check_sheet(data_, e.name, e.records,
                k % 3 == 0   ? Layout::MAP0
                : k % 3 == 1 ? Layout::MAP1
                             : Layout::MAP2);
  }
}

TEST_F(MkdataTest, ProvinceTopSpritesLieInTheFrontOfTheCityTopSheet) {
  // The province view reads 18000 bytes of citytop1..3 and draws the goods (9..24).
  for (const char* name : {"citytop1.pl8", "citytop2.pl8", "citytop3.pl8"}) {
    Bytes sheet = read_file(data_ / name);
    std::vector<Record> recs;
    ASSERT_TRUE(read_records(sheet, 25, recs));
    // The general sheet check measures against the whole file of 43800 bytes. A sprite could pass
    // that and still lie beyond the part the province loads, so the end of each goods sprite is
    // tested against 18000 as well.
    for (size_t i = 9; i < 25; ++i)
      EXPECT_LE(recs[i].offset + sprite_bytes(recs[i], Layout::PLAIN), 18000u) << name << " sprite " << i;
  }
}

TEST_F(MkdataTest, BattleSheetsOfBothTablesAndZoomSets) {
  // Set 1 goes with file digit 2 and the middle map size, set 2 with digit 3 and the smallest.
  for (int zoom_set = 1; zoom_set <= 2; ++zoom_set) {
    std::string field = zoom_set == 1 ? "batlfix2.pl8" : "batlfix3.pl8";
    expect_size(data_, field, 14000);
    check_sheet(data_, field, 60, zoom_set == 1 ? Layout::MAP1 : Layout::MAP2);
    for (int alternative = 0; alternative < 2; ++alternative)
      for (int entry = 1; entry <= 33; ++entry) {
        std::string name = battle_name(entry, zoom_set + 1, alternative != 0);
        // The name is built but not used for the entry of size 0, in both the normal and the
        // alternative table.
        if (BATTLE_SIZES[entry] == 0) continue;  // the table has no sheet there
        expect_size(data_, name, BATTLE_SIZES[entry]);
        // foot frames 0..167, missiles up to 177; unit sprites are at most 300 x 300
        check_sheet(data_, name, 178, Layout::PLAIN, 300, 300);
        expect_distinct_pictures(data_, name, 178);
      }
  }
  // Names written out in full check the naming rule itself, apart from battle_name, which the loop
  // relies on.
  EXPECT_TRUE(fs::exists(data_ / "RO2SWDA.PL8"));
  EXPECT_TRUE(fs::exists(data_ / "HN2CAVA3.PL8"));
  EXPECT_TRUE(fs::exists(data_ / "RO3SLGCX.PL8"));
}

TEST_F(MkdataTest, InterfaceSheetsAndResidentSheets) {
  check_sheet(data_, "landfill.pl8", 218, Layout::PLAIN);
  check_sheet(data_, "mouse.pl8", 22, Layout::PLAIN, 300, 300);
  check_sheet(data_, "system.pl8", 64, Layout::PLAIN);
  check_sheet(data_, "panels.pl8", 79, Layout::PLAIN);
  check_sheet(data_, "smacker.pl8", 1, Layout::PLAIN);
  check_sheet(data_, "misc.pl8", 9, Layout::PLAIN);
  // Button pictures are placed 238 right (city, province) or 200 down (battle) of home.
  struct Panel {
    const char* name;
    int buttons;
    int dx, dy;
  };
  for (const Panel& p : {Panel{"int_city.pl8", 24, 238, 0}, Panel{"int_prov.pl8", 19, 238, 0},
                         Panel{"int_batl.pl8", 17, 0, 200}}) {
    SCOPED_TRACE(p.name);
    check_sheet(data_, p.name, 28, Layout::PLAIN);
    Bytes sheet = read_file(data_ / p.name);
    std::vector<Record> recs;
    ASSERT_TRUE(read_records(sheet, 28, recs));
    // The first four records are drawn at their home position and the buttons after them are
    // shifted. The city panel has the most, 4 + 24 = 28, which is why 28 records are read.
    for (int r = 0; r < 4 + p.buttons; ++r) {
      int x = int(recs[size_t(r)].home_x) + (r > 3 ? p.dx : 0);
      int y = int(recs[size_t(r)].home_y) + (r > 3 ? p.dy : 0);
      EXPECT_LE(x + int(recs[size_t(r)].width), 640) << r;
      EXPECT_LE(y + int(recs[size_t(r)].height), 480) << r;
      // Applies to the two side panels, which begin at column 480: a button there needs a home_x
      // of at least 480 - 238 = 242.
      if (p.dx != 0) { EXPECT_GE(x, 480) << "record " << r << " outside the side panel"; }
    }
  }
  // 16 x 16 panel tiles and nine-patch pieces, 32 x 32 order icons.
  Bytes panels = read_file(data_ / "panels.pl8");
  std::vector<Record> recs;
  ASSERT_TRUE(read_records(panels, 79, recs));
  // Width and height are packed into one number so that one comparison covers both: 16 * 100 + 16
  // = 1616.
  for (size_t t : {0, 4, 36, 51, 77, 78}) EXPECT_EQ(recs[t].width * 100 + recs[t].height, 1616u) << t;
  for (size_t t : {53, 54, 55}) EXPECT_EQ(recs[t].width * 100 + recs[t].height, 3232u) << t;
}

TEST_F(MkdataTest, FontsCarryDistinctGlyphsThatFitTheLine) {
  for (const char* name : {"font_q7.pl8", "font3q7.pl8"}) {
    SCOPED_TRACE(name);
    check_sheet(data_, name, 106, Layout::PLAIN);
    Bytes sheet = read_file(data_ / name);
    std::vector<Record> recs;
    ASSERT_TRUE(read_records(sheet, 106, recs));
    // Glyph numbers start at 1 and records at 0, hence the subtraction. Glyph 5 is the letter e in
    // record 4.
    auto pixels = [&](size_t glyph) {
      const Record& r = recs[glyph - 1];
      return Bytes(sheet.begin() + r.offset, sheet.begin() + r.offset + r.width * r.height);
    };
    std::set<Bytes> letters;
    for (size_t g = 1; g <= 62; ++g) {  // a..z, A..Z, 1..9, 0
      Bytes p = pixels(g);
      EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](uint8_t v) { return v != 0; })) << "glyph " << g;
      letters.insert(p);
    }
    // A set drops equal pixel blocks, so two glyphs with the same pixels would leave fewer than
    // 62.
    EXPECT_EQ(letters.size(), 62u) << "letters and digits look alike";
    EXPECT_NE(pixels(88), pixels(5)) << "e acute looks like e";
    EXPECT_NE(pixels(106), pixels(19)) << "sharp s looks like s";
    // 'g' reaches below 'a', 'l' above it
    EXPECT_GT(recs[6].byte13 + recs[6].height, recs[0].byte13 + recs[0].height);
    // In a font byte13 is the distance from the top of the line, so a smaller value means a higher
    // glyph, and byte13 plus height gives the bottom edge.
    EXPECT_LT(recs[11].byte13, recs[0].byte13);
    if (std::string(name) == "font_q7.pl8") {
      for (const Record& r : recs) EXPECT_LE(r.byte13 + r.height, 16u) << "taller than a text line";
    }
  }
}

TEST_F(MkdataTest, PalettesAndFullScreenPictures) {
  for (const char* name : {"cityfixt.256", "provfixt.256", "batlfix2.256", "backgrnd.256"}) {
    Bytes p = read_file(data_ / name);
    ASSERT_EQ(p.size(), 768u) << name;
    // Palette values have 6 bits per colour channel, as VGA hardware takes them, so 63 is the
    // brightest.
    EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](uint8_t v) { return v <= 63; })) << name;
    EXPECT_EQ(p[0] + p[1] + p[2], 0) << name;
    // A colour takes three bytes, so this compares the first channel of colours 32 and 63.
    EXPECT_GT(p[32 * 3], p[63 * 3]) << name << ": the grey ramp runs from light 32 to dark 63";
  }
  for (const char* base : {"backgrnd", "logo1", "logo2", "empire", "forum", "rat_fron"}) {
    std::string name = std::string(base) + ".pl8";
    Bytes sheet = read_file(data_ / name);
    // 8 bytes of header, one record of 16 and a byte per pixel make 307224 bytes, and so the
    // pixels start at 24.
    ASSERT_EQ(sheet.size(), 24u + 640 * 480) << name;
    std::vector<Record> recs;
    ASSERT_TRUE(read_records(sheet, 1, recs));
    EXPECT_EQ(recs[0].offset, 24u);
    EXPECT_EQ(recs[0].width, 640u);
    EXPECT_EQ(recs[0].height, 480u);
    expect_size(data_, std::string(base) + ".256", 768);
  }
}

TEST_F(MkdataTest, TutorialPagesAreFullScreenPicturesOfTheirOwn) {
  std::set<Bytes> distinct;
  for (int page = 0; page < 32; ++page) {
    char base[24];
    // Two pages share a number: page 0 is tut_01a, page 1 is tut_01b and page 31 is tut_16b.
    std::snprintf(base, sizeof base, "tut_%02d%c", page / 2 + 1, page % 2 == 0 ? 'a' : 'b');
    Bytes sheet = read_file(data_ / (std::string(base) + ".pl8"));
    ASSERT_EQ(sheet.size(), 24u + 640 * 480) << base;
    std::vector<Record> recs;
    ASSERT_TRUE(read_records(sheet, 1, recs));
    EXPECT_EQ(recs[0].offset, 24u);
    EXPECT_EQ(recs[0].width, 640u);
    EXPECT_EQ(recs[0].height, 480u);
    expect_size(data_, std::string(base) + ".256", 768);
    distinct.insert(sheet);
  }
  EXPECT_EQ(distinct.size(), 32u);  // each shows its page number
}

TEST_F(MkdataTest, EveryHelpPictureIsAFramedSpriteByTheHeightRule) {
  std::set<std::string> names;
  for (int topic = 0; topic < HELP_TOPICS; ++topic) {
    const HelpTopicDefault& d = help_topic_default(topic);
    for (const char* name : {d.left, d.right}) {
      // The name null.pl8 stands for no picture. Topics may share a picture, so the set keeps each
      // name once.
      if (std::strncmp(name, "null.pl8", 8) != 0) names.insert(name);
    }
  }
  ASSERT_EQ(names.size(), 79u);  // the distinct names of the left and right pictures
  for (const std::string& name : names) {
    Bytes sheet = read_file(data_ / name);
    std::vector<Record> recs;
    ASSERT_TRUE(read_records(sheet, 1, recs)) << name;
    // The first letter of the name decides the size: 128 x 120 for names that begin with a, 96 x
    // 50 for the rest.
    const bool tall = name[0] == 'a';  // buildings
    EXPECT_EQ(recs[0].width, tall ? 128u : 96u) << name;
    EXPECT_EQ(recs[0].height, tall ? 120u : 50u) << name;
    // The pixels must fill the file exactly to its end. This has to stop the test on failure,
    // because the frame checks below index the pixels by width and height.
    ASSERT_EQ(sheet.size(), recs[0].offset + recs[0].width * recs[0].height) << name;
    const uint8_t* pixels = sheet.data() + recs[0].offset;
    const unsigned w = recs[0].width, h = recs[0].height;
    // The frame has colour 15 and is one pixel wide: first and last row here, first and last
    // column next.
    for (unsigned x = 0; x < w; ++x) EXPECT_TRUE(pixels[x] == 15 && pixels[(h - 1) * w + x] == 15) << name;
    for (unsigned y = 0; y < h; ++y) EXPECT_TRUE(pixels[y * w] == 15 && pixels[y * w + w - 1] == 15) << name;
    expect_size(data_, name.substr(0, name.find('.')) + ".256", 768);
  }
}

// The side an exit marker at (x, y) stands for, as the region loader decides it; -1 inside.
int exit_side(int x, int y) {
  // The order settles the corners: column 0 wins over both rows, and column 59 takes the
  // right-hand corners because the row tests exclude it. So (0, 0) is side 3 and (59, 0) is side
  // 1.
  if (x == 0) return 3;
  if (y == 0 && x < 59) return 0;
  if (y > 58 && x < 59) return 2;
  if (x >= 59) return 1;
  return -1;
}

TEST_F(MkdataTest, TheForumsSpritesHotMapAndRatingsSheet) {
  expect_size(data_, "forumbit.pl8", 60000);
  check_sheet(data_, "forumbit.pl8", 66, Layout::PLAIN, 34, 60);
  expect_distinct_pictures(data_, "forumbit.pl8", 66);
  // The ratings sheet fits the 50000 bytes the page reads: the column, then its two heads.
  expect_size(data_, "rat_back.pl8", 50000);
  check_sheet(data_, "rat_back.pl8", 3, Layout::PLAIN);
  std::vector<Record> columns;
  ASSERT_TRUE(read_records(read_file(data_ / "rat_back.pl8"), 3, columns));
  EXPECT_EQ(columns[0].height, 340u) << "reaches from row 12 down to the advice band at 352";
  EXPECT_EQ(columns[1].width, columns[0].width);
  EXPECT_EQ(columns[2].height, columns[1].height);
  expect_size(data_, "rat_back.256", 768);
  // The hot map names an advisor's page only in the band the forum tests, rows 176..399.
  Bytes hot = read_file(data_ / "forum_x.gd8");
  // One byte stands for a cell of 8 x 8 pixels: 80 columns across 640 pixels and 50 rows down to
  // 400.
  ASSERT_EQ(hot.size(), 4000u);
  std::set<int> pages;
  for (size_t cell = 0; cell < hot.size(); ++cell) {
    if (hot[cell] == 0) continue;
    pages.insert(hot[cell]);
    // Dividing by 80 gives the cell's row, and row 22 starts at pixel 22 * 8 = 176. The file's
    // size takes care of the lower end.
    EXPECT_GE(cell / 80, 22u) << "above row 176";
  }
  // The page numbers have gaps: 5 and 9 must not appear on the map.
  EXPECT_EQ(pages, (std::set<int>{1, 2, 3, 4, 6, 7, 8, 10, 11}));
  // Pixel (20, 200) falls into column 2 of row 25, which is cell 25 * 80 + 2 = 2002.
  EXPECT_EQ(hot[(200 / 8) * 80 + 20 / 8], 1) << "the treasurer stands at the left";
}

TEST_F(MkdataTest, TheEmpireMapsProvincePicturesAreMasksOverTheirMarkPoints) {
  const Bytes parts = read_file(data_ / "e_parts2.pl8");
  EXPECT_LE(parts.size(), 150000u) << "the work buffer's share for the map";
  check_sheet(data_, "e_parts2.pl8", 47, Layout::PLAIN);
  std::vector<Record> recs;
  ASSERT_TRUE(read_records(parts, 47, recs));
  // Each province's picture covers its own mark point: the pointer there finds it.
  for (int p = 0; p < 44; ++p) {
    SCOPED_TRACE(p);
    // The mark and the origin are both positions on the map, so their difference is the mark's
    // place inside the picture.
    const int dx = empire_province_marks[p][0] - empire_province_origins[p][0];
    const int dy = empire_province_marks[p][1] - empire_province_origins[p][1];
    ASSERT_GE(dx, 0);
    ASSERT_GE(dy, 0);
    // These bounds must hold before the pixel is read, so a failure ends the test. The sign was
    // tested first because the cast would turn a negative distance into a huge one.
    ASSERT_LT(unsigned(dx), recs[size_t(p)].width);
    ASSERT_LT(unsigned(dy), recs[size_t(p)].height);
    // A pixel of 0 counts as outside the province, so the mark must hit another value.
    EXPECT_NE(parts[recs[size_t(p)].offset + size_t(dy) * recs[size_t(p)].width + size_t(dx)], 0);
  }
  EXPECT_EQ(recs[44].height, 16u);
}

TEST_F(MkdataTest, RegionsHoldACityWaterSitesAndExits) {
  Bytes all = read_file(data_ / "regions.dat");
  // 45 regions of 60 x 60 cells, one byte per cell, stored one after the other without a header.
  ASSERT_EQ(all.size(), 45u * 3600);
  for (int region = 0; region < 45; ++region) {
    SCOPED_TRACE("region " + std::to_string(region));
    const uint8_t* m = all.data() + region * 3600;
    int cities = 0, tribes = 0, towns = 0, water = 0, land_exits = 0, sea_exits = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) {
        int c = m[y * 60 + x];
        // The code gives the edge length of the block it anchors. A block of 3 needs two free
        // cells in each direction, so x and y must lie between 2 and 57.
        int side = c >= 133 && c <= 140 ? 2 : c >= 141 && c <= 144 ? 3 : c == 145 ? 4 : c == 146 ? 2 : 1;
        // a block stays inside the map whichever corner anchors it
        EXPECT_TRUE(x - (side - 1) >= 0 && x + side - 1 <= 59 && y - (side - 1) >= 0 && y + side - 1 <= 59)
            << "code " << c << " at " << x << "," << y;
        if (c == 146) ++cities;
        if (c >= 147 && c <= 150) ++tribes;
        if (c == 151) {
          ++towns;
          EXPECT_NE(x, 0) << "a town site in column 0";
        }
        if (c >= 32 && c <= 124) ++water;
        if (c == 152 || c == 156) {
          // An exit's side follows from its position alone, so a marker inside the map would
          // belong to no side.
          EXPECT_NE(exit_side(x, y), -1) << "an exit inside the map at " << x << "," << y;
          (c == 152 ? land_exits : sea_exits)++;
        }
        // Codes 153 to 155 and those above 156 must not occur.
        EXPECT_TRUE(c <= 152 || c == 156) << "unexpected code " << c;
      }
    EXPECT_EQ(cities, 1);
    EXPECT_GE(tribes, 1);
    EXPECT_GE(towns, 1);
    // Tribe and town sites share the same four slots, so their sum is limited and not each count.
    EXPECT_LE(tribes + towns, 4) << "more sites than the four slots";
    EXPECT_GT(water, 60);
    EXPECT_GE(land_exits, 1);
    EXPECT_GE(sea_exits, 1);
  }
}

TEST_F(MkdataTest, TextAndHelpFilesLookLikeTheGamesOwn) {
  Bytes text = read_file(data_ / "Q7.ENG");
  ASSERT_GE(text.size(), 596u);
  EXPECT_EQ(std::string(text.begin(), text.begin() + 8), "Textfile");
  EXPECT_EQ(le32(text, 8), 0u);
  // The offset of group n lies at 8 + 4 * n, so group 1 is found at byte 12. The size check above
  // covers every entry read here, the last of which ends at byte 492.
  unsigned group1 = le24(text, 12);
  ASSERT_LT(group1, text.size());
  EXPECT_STREQ(reinterpret_cast<const char*>(&text[group1]), "File");  // detected as English
  // Neighbouring entries may hold the same offset: 117 and 118 repeat 116, and 120 repeats 119.
  EXPECT_EQ(le32(text, 8 + 117 * 4), le32(text, 8 + 116 * 4));
  EXPECT_EQ(le32(text, 8 + 118 * 4), le32(text, 8 + 116 * 4));
  EXPECT_EQ(le32(text, 8 + 120 * 4), le32(text, 8 + 119 * 4));
  Bytes help = read_file(data_ / "HELP.ENG");
  ASSERT_GT(help.size(), 116008u);
  EXPECT_EQ(std::string(help.begin(), help.begin() + 8), "Helpfile");
  // Topic records take 58 bytes after the 8-byte header, so topic 1 starts at byte 66 with the
  // offset of its text. The 116000 bytes before the texts are room for 2000 such records.
  unsigned topic1 = le32(help, 8 + 58);
  ASSERT_LT(topic1, help.size());
  EXPECT_GE(topic1, 116008u);
  // A picture name lies 10 bytes into the record and is read up to its terminating zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&help[8 + 58 + 10])), "null.pl8");
}

// Every file of a folder by relative path, upper-cased, with its bytes.
std::map<std::string, Bytes> folder_files(const fs::path& dir) {
  std::map<std::string, Bytes> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::string rel = fs::relative(e.path(), dir).string();
    // Upper case makes the names comparable between layouts that write them differently. The cast
    // matters, as toupper is undefined for negative character values.
    for (char& c : rel) c = char(std::toupper(static_cast<unsigned char>(c)));
    out[rel] = read_file(e.path());
  }
  return out;
}

TEST_F(MkdataTest, OutputIsTheSameOnEveryRun) {
  fs::path again = scratch_ / "again";
  std::string err;
  ASSERT_EQ(run_tool("'" + again.string() + "'", scratch_, err), 0) << err;
  auto first = folder_files(data_), second = folder_files(again);
  // The sizes must be compared before the loop, because looking up a missing name in second adds
  // an empty entry for it.
  EXPECT_EQ(first.size(), second.size());
  for (const auto& [name, bytes] : first) EXPECT_TRUE(second[name] == bytes) << name << " differs";
  fs::remove_all(again);
}

TEST_F(MkdataTest, OtherLayoutsHoldTheSameFiles) {
  auto plain = folder_files(data_);
  struct Case {
    const char* layout;
    const char* text_file;  // where Q7.ENG must open for the layout to be recognised
    const char* sheet_dir;  // the sheets' kind folder
    const char* film_dir;   // the films' kind folder
  };
  for (const Case& c : {Case{"dos", "HD/Q7.ENG", "PL8", "SMK"},
                        Case{"win95", "Q7WIN95/HD/Q7.ENG", "Q7WIN95/PL8", "Q7WIN95/SMK"}}) {
    SCOPED_TRACE(c.layout);
    fs::path out = scratch_ / c.layout;
    std::string err;
    ASSERT_EQ(run_tool(std::string("--layout ") + c.layout + " '" + out.string() + "'", scratch_, err), 0)
        << err;
    EXPECT_TRUE(fs::is_regular_file(out / c.text_file));
    EXPECT_TRUE(fs::is_regular_file(out / c.sheet_dir / "CITYFIXT.PL8"));
    EXPECT_TRUE(fs::is_regular_file(out / c.film_dir / "INTRO.SMK"));
    std::map<std::string, Bytes> by_name;
    // The folders differ between layouts, so files are matched by bare name. A name present in two
    // folders would leave one entry, and the count would then fall short.
    for (auto& [rel, bytes] : folder_files(out)) by_name[fs::path(rel).filename().string()] = bytes;
    EXPECT_EQ(by_name.size(), plain.size());
    for (const auto& [name, bytes] : plain) EXPECT_TRUE(by_name[name] == bytes) << name;
    fs::remove_all(out);
  }
  // The asset pack: an activated object map whose every line names an existing object.
  fs::path pack = scratch_ / "pack";
  std::string err;
  ASSERT_EQ(run_tool("--layout objectmap '" + pack.string() + "'", scratch_, err), 0) << err;
  EXPECT_EQ(read_text(pack / "Q7PACK.IDX").substr(0, 8), "Q7PACK1\n");
  std::istringstream map(read_text(pack / "ACTIVE-en" / ".q7-object-map"));
  std::string line;
  size_t lines = 0;
  while (std::getline(map, line)) {
    size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    std::string name = line.substr(0, tab), target = line.substr(tab + 1);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // The prefix has 11 characters, and the next check finds no further slash after it, so objects
    // lie directly in their folder.
    ASSERT_EQ(target.rfind("../OBJECTS/", 0), 0u) << line;
    EXPECT_EQ(target.find('/', 11), std::string::npos) << line;
    std::string upper_name = name;
    for (char& ch : upper_name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    // The target is resolved from the folder that holds the map, and the object must have the same
    // bytes as the file of that name in the plain layout.
    EXPECT_TRUE(read_file(pack / "ACTIVE-en" / target) == plain[upper_name]) << name;
    ++lines;
  }
  EXPECT_EQ(lines, plain.size());
  fs::remove_all(pack);
}

TEST_F(MkdataTest, BadArgumentsGiveOneLineAndAFailure) {
  struct Case {
    std::string args;
    int status;
  };
  fs::path out = scratch_ / "bad";
  // Mistakes on the command line end with status 2: an unknown layout or option, no folder, a
  // missing value or two folders. A font folder that does not exist is found later, while the tool
  // works, and gives 1.
  for (const Case& c : {Case{"--layout bogus '" + out.string() + "'", 2},
                        Case{"--frobnicate '" + out.string() + "'", 2}, Case{"", 2}, Case{"--layout", 2},
                        Case{"a b", 2}, Case{"--font-dir /nonexistent/fonts '" + out.string() + "'", 1}}) {
    SCOPED_TRACE(c.args);
    std::string err;
    EXPECT_EQ(run_tool(c.args, scratch_, err), c.status);
    EXPECT_EQ(err.rfind("mkdata: ", 0) == 0 || err.rfind("usage: ", 0) == 0, true) << err;
    // The limit of one line holds for error messages; a usage text may be longer.
    if (err.rfind("mkdata: ", 0) == 0) { EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err; }
  }
  // All failing cases that name a usable folder name this one, so after the loop it must not hold
  // the region data.
  EXPECT_FALSE(fs::exists(out / "regions.dat"));
}

}  // namespace
