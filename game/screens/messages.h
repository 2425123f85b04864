// SPDX-License-Identifier: MIT
// The message ring and the message window.
#pragma once

void pump_message();  // the main frame: shows at most one pending message
