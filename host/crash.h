// SPDX-License-Identifier: MIT
// The crash reporter: on a fault or an abort, a text report with a symbolised stack trace and a
// minidump in the user-data folder, a message to the player, and the end of the process.
#pragma once

#include <cstddef>

constexpr size_t CRASH_PATH_MAX = 4096;

void console_attach();  // first thing at start-up; a terminal already sees stdout and stderr
// Called by app_init: handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an
// alternate stack; true (failures of single steps are not reported).
bool crash_install();
// Called first on every thread the program starts (the engine, the import): its own alternate
// stack, so that a stack overflow there is still reported.
void crash_install_thread();
// Called by app_init: creates the user-data folder and fixes this run's report and dump names
// from the start time (UTC); names that do not fit stay empty.
void crash_prepare_paths(const char* user_dir);
// Called by the tests: this run's report and dump names ("" when not set).
const char* crash_report_name();
const char* crash_dump_name();
