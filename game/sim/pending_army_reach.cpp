// SPDX-License-Identifier: MIT
// Stand-ins for the legion route functions whose real bodies are not written yet.
#include <cstring>

#include "game/alarms.h"
#include "game/sim/army_reach.h"
#include "game/sim/empire.h"
#include "game/sim/object_tables.h"

void clear_route_counts(RouteSlot& s) {  // pending
  store_i32(s.leg_count, 0);
  store_i32(s.join_leg, 0);
  store_i32(s.join_army, 0);
  std::memset(s.point_count, 0, sizeof s.point_count);
}
RouteSlot* legion_route_slot(int32_t army) {  // pending
  if (army < 0 || army >= ARMY_SLOTS) return nullptr;
  const int32_t legion = armies[army].legion;
  if (legion >= 0 && legion < ROUTE_SLOTS) return &legion_routes[legion];
  error_alarm();
  return nullptr;
}
