// SPDX-License-Identifier: MIT
// Stand-ins for simulation functions whose real bodies are not written yet.
#include "game/sim/army_behaviour.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/legions.h"
#include "game/sim/map_layers.h"
#include "game/sim/map_undo.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/walker_behaviour.h"

void city_tick() {}  // pending
void run_month_end() {}  // pending
void reset_city_plan() {}  // pending
void run_walkers() {}  // pending
void run_armies() {}  // pending
void reset_statistics() {}  // pending
void reset_emperor_relations() {}  // pending
void init_emperor_relations() {}  // pending
void reset_plebs_jobs() {}  // pending
void mark_home_province() {}  // pending
void setup_chosen_province() {}  // pending
void generate_city_map() {}  // pending
void refresh_water_blocking() {}  // pending
void reset_legion_figures() {}  // pending
