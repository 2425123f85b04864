// SPDX-License-Identifier: MIT
// The open-file dialog: the desktop's own chooser (zenity, else kdialog) run as a child with
// an argument vector, never a shell, and waited for on a worker thread.
#pragma once

#include <cstddef>

// Which chooser runs: 0 none found on PATH, 1 zenity, 2 kdialog. Called by file_dialog_start.
int file_dialog_find_chooser();
// Called by the launcher's "Choose game data...": starts the chooser with the game-data and
// all-files filters; done(path) runs on the worker with the chosen file, or null when the
// player cancelled or the chooser failed. False (done never runs) when no chooser exists.
bool file_dialog_start(const char* title, void (*done)(const char* path));
// Called by launcher_close: ends a running chooser and waits for its worker.
void file_dialog_stop();
