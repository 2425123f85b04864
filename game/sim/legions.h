// SPDX-License-Identifier: MIT
// Legion manpower and cohorts.
#pragma once

void reset_legion_figures();  // province start
