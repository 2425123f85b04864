// SPDX-License-Identifier: MIT
// The program's entry: the app callbacks handed to the adapter's runner.
#include "host/app.h"

int main(int argc, char** argv) {
  return app_run_callbacks(argc, argv, app_init, app_iterate, app_handle_event, app_quit);
}
