// SPDX-License-Identifier: MIT
// Stand-ins for the census, finance, growth and ratings functions whose real bodies are not written yet.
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
#include "game/sim/legion_manpower.h"
#include "game/sim/legions.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_layers.h"
#include "game/sim/map_undo.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/province_growth.h"
#include "game/sim/ratings.h"

void survey_city_rows(int32_t rows) { (void)rows; }  // pending
void publish_census() { log_call("publish_census"); }  // pending
void survey_province_map() {}  // pending
void update_population_growth() { log_call("update_population_growth"); }  // pending
void update_industry_growth() { log_call("update_industry_growth"); }  // pending
void update_insurrection() { log_call("update_insurrection"); }  // pending
void roll_crime() { log_call("roll_crime"); }  // pending
void update_plebs_supply() { log_call("update_plebs_supply"); }  // pending
void assign_plebs_to_jobs() { log_call("assign_plebs_to_jobs"); }  // pending
void update_ratings() { log_call("update_ratings"); }  // pending
void pay_pleb_welfare() { log_call("pay_pleb_welfare"); }  // pending
void pay_governor_salary() { log_call("pay_governor_salary"); }  // pending
void check_treasury_deficit() { log_call("check_treasury_deficit", month); }  // pending
void collect_yearly_taxes() { log_call("collect_yearly_taxes", year); }  // pending
void update_emperor_relations() { log_call("update_emperor_relations"); }  // pending
void reset_statistics() {}  // pending
void reset_emperor_relations() {}  // pending
void reset_plebs_jobs() {}  // pending
