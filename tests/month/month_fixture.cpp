// SPDX-License-Identifier: MIT
// The monthly-simulation test fixture.
#include "tests/month/month_fixture.h"

#include "game/sim/growth.h"
#include "game/sim/monthly_plan.h"

void MonthTest::SetUp() {
  MapTest::SetUp();
  lay_ground();
  reset_plebs_jobs();
  month_cycle3 = 1;
  month_cycle4 = 1;
}
