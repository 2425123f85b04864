// SPDX-License-Identifier: MIT
// The city map renderer.
#pragma once

void draw_city_view();  // the main frame in the city view
