// SPDX-License-Identifier: MIT
// The province map renderer.
#pragma once

void draw_province_view();  // the main frame in the province view
