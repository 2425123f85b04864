// SPDX-License-Identifier: MIT
// Painting and printing text pictures of the maps.
#include "tests/support/map_fixture.h"

#include <cstring>

#include "game/game_state.h"

namespace {

// The first entry wins when a glyph is listed twice. The result points into legend, so it holds
// only while the vector is left unchanged.
template <typename Glyph>
const Glyph* find_glyph(const std::vector<Glyph>& legend, char c) {
  for (const Glyph& g : legend) {
    if (g.glyph == c) return &g;
  }
  return nullptr;
}

// Shared by both maps: Cell is CityCell or ProvinceCell, part_byte the index of byte 5.
template <typename Cell, typename Glyph, typename CellAt>
void paint(std::initializer_list<std::string_view> rows, const std::vector<Glyph>& legend, int x0, int y0, int size,
           CellAt cell_at) {
  std::vector<std::string> grid(rows.begin(), rows.end());
  // Marks picture cells already handled as part of a block, so the scan doesn't take them for the
  // start of another. Sized row by row because rows may differ in length.
  std::vector<std::vector<bool>> claimed(grid.size());
  for (size_t r = 0; r < grid.size(); ++r) claimed[r].assign(grid[r].size(), false);

  for (int r = 0; r < int(grid.size()); ++r) {
    for (int c = 0; c < int(grid[r].size()); ++c) {
      const char ch = grid[r][c];
      // The scan runs left to right and top to bottom, so the first unclaimed cell of a block is
      // its top-left one. With side 2, two rows of "aaaa" split into blocks at columns 0 and 2.
      if (ch == '.' || ch == ' ' || claimed[r][c]) continue;
      const Glyph* g = find_glyph(legend, ch);
      if (!g) {
        ADD_FAILURE() << "picture character '" << ch << "' at column " << c << ", row " << r << " has no legend";
        continue;
      }
      const int side = g->side > 1 ? g->side : 1;
      bool whole = true;
      for (int pr = 0; pr < side; ++pr) {
        for (int pc = 0; pc < side; ++pc) {
          const int gr = r + pr, gc = c + pc;
          // The bounds tests come before the indexing, and && stops at the first false, so a block
          // running past a short row or the last row is never read there. A cell claimed by a
          // neighbouring block also breaks this one.
          whole = whole && gr < int(grid.size()) && gc < int(grid[gr].size()) && grid[gr][gc] == ch &&
                  !claimed[gr][gc];
        }
      }
      if (!whole) {
        ADD_FAILURE() << "building '" << ch << "' at column " << c << ", row " << r << " is not a full " << side
                      << "x" << side << " block";
        // Nothing of a broken block is painted. Its matching cells are claimed so that they don't
        // each report again, with the loops stopping at the picture's edges.
        for (int pr = 0; pr < side && r + pr < int(grid.size()); ++pr) {  // one report per block
          for (int pc = 0; pc < side && c + pc < int(grid[r + pr].size()); ++pc) {
            if (grid[r + pr][c + pc] == ch) claimed[r + pr][c + pc] = true;
          }
        }
        continue;
      }
      for (int pr = 0; pr < side; ++pr) {
        for (int pc = 0; pc < side; ++pc) {
          // Claimed before the map check, so a part that falls off the map is not scanned again as
          // a new block.
          claimed[r + pr][c + pc] = true;
          const int x = x0 + c + pc, y = y0 + r + pr;
          if (x < 0 || y < 0 || x >= size || y >= size) {
            ADD_FAILURE() << "picture cell (" << x << ", " << y << ") is off the map";
            continue;
          }
          Cell& cell = cell_at(x, y);
          // Replaces the whole cell: bytes the legend entry leaves out become 0 instead of keeping
          // what the map held.
          cell = g->cell;
          // Must follow the assignment, which would overwrite it. With side 2, the lower left part
          // (pr 1, pc 0) gets 2; a single cell keeps the legend's own byte 5.
          if (side > 1) reinterpret_cast<uint8_t*>(&cell)[5] = uint8_t(pr * side + pc);
        }
      }
    }
  }
}

template <typename Glyph, typename CellAt>
std::string draw(const std::vector<Glyph>& legend, int x0, int y0, int w, int h, int size, CellAt cell_at) {
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      if (x < 0 || y < 0 || x >= size || y >= size) {
        // A blank stands for a cell off the map, so the columns after it stay aligned.
        out += ' ';
        continue;
      }
      const auto& cell = cell_at(x, y);
      // Only the fallback: a legend entry whose code and flags are both 0 still replaces the '.'.
      char c = (cell.code == 0 && cell.flags == 0) ? '.' : '?';
      for (const Glyph& g : legend) {
        // Other bytes are not compared, so entries that differ only in those print as whichever
        // comes first, and every part of a building prints the same glyph.
        if (g.cell.code == cell.code && g.cell.flags == cell.flags) {
          c = g.glyph;
          break;
        }
      }
      out += c;
    }
    out += '\n';
  }
  return out;
}

template <typename ByteAt>
std::string draw_bytes(int x0, int y0, int w, int h, int size, ByteAt byte_at) {
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      if (x < 0 || y < 0 || x >= size || y >= size) {
        out += ' ';
        continue;
      }
      const uint8_t v = byte_at(x, y);
      // The test guards the index into the digits: 11 prints 'b', 16 already prints '*'.
      out += v < 16 ? "0123456789abcdef"[v] : '*';
    }
    out += '\n';
  }
  return out;
}

// Records a failure without ending the test; the callers then return an empty string and read no
// cell.
bool byte_ok(int byte, int cell_bytes) {
  if (byte >= 0 && byte < cell_bytes) return true;
  ADD_FAILURE() << "byte " << byte << " is not in the cell";
  return false;
}

}  // namespace

void paint_city(std::initializer_list<std::string_view> rows, const CityLegend& legend, int x0, int y0) {
  // Cell is named here because it appears in no parameter of paint and can't be deduced. The
  // lambda returns a reference so that paint writes to the map itself.
  paint<CityCell>(rows, legend, x0, y0, CITY_SIZE, [](int x, int y) -> CityCell& { return city_cell(x, y); });
}

void paint_province(std::initializer_list<std::string_view> rows, const ProvinceLegend& legend, int x0, int y0) {
  paint<ProvinceCell>(rows, legend, x0, y0, PROVINCE_SIZE,
                      [](int x, int y) -> ProvinceCell& { return province_cell(x, y); });
}

std::string city_picture(const CityLegend& legend, int x0, int y0, int w, int h) {
  return draw(legend, x0, y0, w, h, CITY_SIZE, [](int x, int y) -> const CityCell& { return city_cell(x, y); });
}

std::string province_picture(const ProvinceLegend& legend, int x0, int y0, int w, int h) {
  return draw(legend, x0, y0, w, h, PROVINCE_SIZE,
              [](int x, int y) -> const ProvinceCell& { return province_cell(x, y); });
}

std::string city_byte_picture(int byte, int x0, int y0, int w, int h) {
  if (!byte_ok(byte, CITY_CELL_BYTES)) return {};
  return draw_bytes(x0, y0, w, h, CITY_SIZE, [byte](int x, int y) { return city_byte(city_cell(x, y), byte); });
}

std::string province_byte_picture(int byte, int x0, int y0, int w, int h) {
  if (!byte_ok(byte, PROVINCE_CELL_BYTES)) return {};
  return draw_bytes(x0, y0, w, h, PROVINCE_SIZE,
                    [byte](int x, int y) { return province_byte(province_cell(x, y), byte); });
}

std::string city_value_rows(int byte, int x0, int y0, int w, int h) {
  if (!byte_ok(byte, CITY_CELL_BYTES)) return {};
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      if (x != x0) out += ' ';
      // The cast makes the byte signed: 255 prints -1 and 200 prints -56. The map check comes
      // first, so city_cell is not called for a place off the map.
      out += city_on_map(x, y) ? std::to_string(int8_t(city_byte(city_cell(x, y), byte))) : "_";
    }
    out += '\n';
  }
  return out;
}

std::string picture(std::initializer_list<std::string_view> rows) {
  std::string out;
  for (std::string_view r : rows) {
    // The last row gets its newline too, as in the drawn pictures, so the two compare equal as
    // whole strings.
    out += r;
    out += '\n';
  }
  return out;
}

void MapTest::SetUp() { reset_game_state(); }
