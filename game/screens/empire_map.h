// SPDX-License-Identifier: MIT
// The empire map, the choice of the next province and a province's information panel.
#pragma once

#include <cstdint>

// The panel of the hovered province over the map: information only (1) or the offer to govern
// it with the yes/no buttons at (368, 272) (0). The empire map and run_confirm_dialog.
void show_province_info(int32_t info_only);
