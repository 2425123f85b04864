// SPDX-License-Identifier: MIT
// Stand-ins for the province army functions whose real bodies are not written yet.
#include <algorithm>

#include "game/call_log.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/census.h"
#include "game/sim/city_map.h"
#include "game/sim/demolition.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/fires_and_riots.h"
#include "game/sim/growth.h"
#include "game/sim/legions.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_layers.h"
#include "game/sim/map_undo.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/province_growth.h"
#include "game/sim/ratings.h"

void run_armies() { log_call("run_armies"); }  // pending
int32_t army_count = 0;  // pending: counted by run_armies
int32_t probe_army_slot = 0;  // pending: set by the cell tests of run_armies
void return_army_to_fort() {  // pending: moved home without the state handler's bookkeeping
  if (current_army <= 0 || current_army >= ARMY_SLOTS) return;
  ArmyRecord& a = armies[current_army];
  const int32_t home = load_i32(a.home_offset);
  if (!province_offset_valid(home)) return;
  store_i32(a.cell_offset, home);
  a.x = static_cast<uint8_t>(home / PROVINCE_CELL_BYTES % PROVINCE_SIZE);
  a.y = static_cast<uint8_t>(home / PROVINCE_ROW_BYTES);
  a.queued_state = ArmyState::WAIT;
}
