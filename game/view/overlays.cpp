// SPDX-License-Identifier: MIT
// The report colour map, the chosen report and the ten rules that colour a cell for it.
#include "game/view/overlays.h"

#include <cstring>

#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_cursor.h"
#include "game/sim/service_coverage.h"
#include "game/view/view_core.h"

uint8_t overlay_map[6400] = {};
uint8_t overlay_report = 0;
int32_t overlay_index = 0;

static_assert(sizeof overlay_map == CITY_CELLS);

void reset_overlays() {
  std::memset(overlay_map, 0, sizeof overlay_map);
  overlay_report = 0;
  overlay_index = 0;
}

namespace {

// The shades of a 2-bit access level 0..3 (forum, security, markets share them).
constexpr uint8_t LEVEL_COLOURS[4] = {0, 147, 144, 141};
// The shades of unrest bands and illness levels: none, light, middling, grave.
constexpr uint8_t ALARM_COLOURS[4] = {0, 121, 120, 119};

const CityCell& running_cell() { return city_cell_at(cell_cursor); }
void put(uint8_t colour) { overlay_map[overlay_index] = colour; }
bool in(uint8_t code, uint8_t first, uint8_t last) { return code >= first && code <= last; }
constexpr uint8_t FORUMS_LAST = CityCode::PALATINE_FORUM_FIRST + 3;  // the last Palatine Forum level

}  // namespace

void colour_cell_geography() { put(0); }

void colour_cell_land_value() {
  int32_t v = running_cell().land_value;
  if (v <= 0) {
    put(0);
    return;
  }
  if (v > 64) v = 64;
  // deliberate: a value of 64 reaches 150, the unsuitable colour; the renderer reads it by report
  put(uint8_t((v / 8) * 3 + 126));
}

void colour_cell_water() {
  const CityCell& c = running_cell();
  if ((c.flags & (CityFlag::AQUEDUCT | CityFlag::RESERVOIR)) != 0 ||
      in(c.code, CityCode::WELL_FIRST, CityCode::FOUNTAIN_LAST)) {
    put(OVERLAY_UNSUITABLE);
    return;
  }
  const bool water = (c.amenities & (AmenityBit::WATER_SUPPLY | AmenityBit::PRIMITIVE_WATER)) != 0;
  const bool pipe = (c.amenities & AmenityBit::PIPE_ACCESS) != 0;
  put(water ? (pipe ? 135 : 132) : (pipe ? 141 : 0));
}

void colour_cell_security() {
  const CityCell& c = running_cell();
  if ((c.flags & (CityFlag::WALL | CityFlag::TOWER)) != 0 ||
      in(c.code, CityCode::RIVER_FIRST, CityCode::BRIDGE_LAST) || c.code == CityCode::PRAEFECTURE ||
      c.code == CityCode::BARRACKS) {
    put(OVERLAY_UNSUITABLE);
    return;
  }
  const bool guarded = ((c.access >> 4) & 3) > 0;
  const bool enclosed = c.security >= 16;
  if (guarded && enclosed) {
    put(141);
  } else if (guarded) {
    put(147);
  } else {
    put(enclosed ? 144 : 0);
  }
}

void colour_cell_unrest() {
  const int32_t u = running_cell().health & 15;
  put(ALARM_COLOURS[u == 0 ? 0 : u <= 4 ? 1 : u <= 10 ? 2 : 3]);
}

void colour_cell_tax() {
  const CityCell& c = running_cell();
  if (in(c.code, CityCode::AVENTINE_FORUM_FIRST, FORUMS_LAST)) {
    put(OVERLAY_UNSUITABLE);
    return;
  }
  put(LEVEL_COLOURS[(c.access >> 2) & 3]);
}

void colour_cell_entertainment() {
  const CityCell& c = running_cell();
  if (in(c.code, CityCode::THEATER, CityCode::CIRCUS_MAXIMUS_LAST)) {
    put(OVERLAY_UNSUITABLE);
    return;
  }
  const int32_t e = c.entertainment;
  const int32_t s = (e & 3) + ((e >> 2) & 3) + ((e >> 4) & 3);
  // deliberate: full entertainment (9) reaches 150, read by report as the land value's 64 is
  put(s == 0 ? 0 : uint8_t(s * 3 + 123));
}

void colour_cell_education() {
  const CityCell& c = running_cell();
  if (in(c.code, CityCode::GRAMMATICUS, CityCode::LIBRARY)) {
    put(OVERLAY_UNSUITABLE);
    return;
  }
  const bool grammaticus = (c.amenities & AmenityBit::GRAMMATICUS) != 0;
  const bool rhetor = (c.amenities & AmenityBit::RHETOR) != 0;
  put(grammaticus ? (rhetor ? 135 : 141) : (rhetor ? 132 : 0));
}

void colour_cell_illness() { put(ALARM_COLOURS[(running_cell().health >> 4) & 3]); }

void colour_cell_markets() {
  const CityCell& c = running_cell();
  if (in(c.code, CityCode::MARKET_FIRST, CityCode::MARKET_LAST) || c.code == CityCode::BUSINESS) {
    put(OVERLAY_UNSUITABLE);
    return;
  }
  put(LEVEL_COLOURS[(c.access >> 6) & 3]);
}

void (*const overlay_handlers[OVERLAY_REPORTS])() = {
    colour_cell_geography, colour_cell_land_value, colour_cell_water,   colour_cell_security,
    colour_cell_unrest,    colour_cell_tax,        colour_cell_entertainment, colour_cell_education,
    colour_cell_illness,   colour_cell_markets,
};

void compute_overlay(int32_t rerun) {
  // The monthly recompute and the one after a load come in any view; the colours wait for
  // the next recompute in the city view.
  if (view_kind != 0) return;
  if (rerun == 1) recompute_city_maps();
  // A saved report number past the table colours nothing, as the geography report does.
  void (*const handler)() =
      overlay_report < OVERLAY_REPORTS ? overlay_handlers[overlay_report] : colour_cell_geography;
  for (overlay_index = 0; overlay_index < CITY_CELLS; ++overlay_index) {
    cell_cursor = overlay_index * CITY_CELL_BYTES;
    handler();
  }
}
