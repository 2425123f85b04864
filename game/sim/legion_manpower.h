// SPDX-License-Identifier: MIT
// Legion manpower and cohorts.
#pragma once

void update_legion_manpower();  // month-end chain
