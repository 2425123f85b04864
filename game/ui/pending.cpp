// SPDX-License-Identifier: MIT
// Stand-ins for interface functions whose real bodies are not written yet.
#include "game/services.h"
#include "game/ui/keyboard_commands.h"

bool handle_key_command() {  // pending
  svc_poll_key();
  return key_ready != 0;
}

#include "game/call_log.h"
#include "game/ui/forum_commands.h"

void run_year_end_review() { log_call("run_year_end_review"); }  // pending
