// SPDX-License-Identifier: MIT
// The simulation's part of the game-state reset.
#include "game/sim/sim_state.h"

#include "game/battle/battle_records.h"
#include "game/battle/invasions.h"
#include "game/call_log.h"
#include "game/game_frame.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/auto_tiling.h"
#include "game/sim/battle_tables.h"
#include "game/sim/army_reach.h"
#include "game/sim/building_placement.h"
#include "game/screens/advisor_pages.h"
#include "game/screens/forum.h"
#include "game/screens/message_ring.h"
#include "game/screens/tutorial.h"
#include "game/sim/census.h"
#include "game/sim/city_map.h"
#include "game/sim/demolition.h"
#include "game/sim/drag_tools.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/fires_and_riots.h"
#include "game/sim/growth.h"
#include "game/sim/land_value.h"
#include "game/sim/legions.h"
#include "game/sim/map_cursor.h"
#include "game/sim/map_flags.h"
#include "game/sim/map_layers.h"
#include "game/sim/map_undo.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/network_tracer.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/route_finder.h"
#include "game/sim/service_coverage.h"
#include "game/sim/walkers.h"
#include "game/ui/army_selection.h"
#include "game/view/view_core.h"

// Puts the simulation back to its starting state by calling one reset function per module, one
// after another, without conditions, arguments or results. Nothing is stored here: each module
// owns its globals and knows their starting values, and this list is what ties them together. A
// module added to the simulation is reset with the others only if its call is added here.
void reset_sim_state() {
  reset_city_map();
  reset_province_map();
  reset_object_tables();
  reset_battle_records();
  reset_battle_tables();
  reset_map_layers();
  reset_map_cursor();
  reset_monthly_plan();
  reset_service_coverage();
  reset_land_value();
  reset_network_tracer();
  reset_census();
  reset_growth();
  reset_finance();
  reset_legion_settings();
  reset_empire();
  reset_invasions();
  reset_fires_and_riots();
  reset_messages();
  reset_call_log();
  reset_flags();
  reset_army_selection();
  reset_game_frame();
  reset_view_core();
  reset_route_finder();
  // Clears the globals of the walker pass, such as the alerts, the ageing tick and the fire
  // sector, but not the walker records themselves.
  reset_walkers();
  reset_army_behaviour();
  reset_building_placement();
  reset_auto_tiling();
  reset_city_generator();
  reset_tutorial_state();
  reset_drag_tools();
  reset_demolition();
  reset_army_reach();
  reset_forum_pages();
  reset_advisor_pages();
}
