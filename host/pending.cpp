// SPDX-License-Identifier: MIT
// Stand-ins for host functions whose real bodies are not written yet.
#include "host/save_state.h"

bool check_save_registry() { return true; }  // pending
