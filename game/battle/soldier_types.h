// SPDX-License-Identifier: MIT
// The handlers of the soldier type and state tables, run on current_soldier every tick.
#pragma once

// Every type with behaviour: stores its attack and defence and shows the figure standing.
void soldier_type_pending();
// Every state with behaviour.
void soldier_state_pending();
