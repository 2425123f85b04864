// SPDX-License-Identifier: MIT
// The open-file dialog on the desktop's chooser: spawned with posix_spawnp and an argument
// vector, its answer read from a pipe on a worker thread.
#include "host/launcher/file_dialog.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Runs zenity or kdialog as a child process and hands the chosen path to a callback. Starting a
// dialog finds the program on PATH, spawns it with its standard output on a pipe, and gives the
// read end and the pid to a worker thread. The worker reads to end of file, reaps the child and
// then makes the callback, which therefore runs on that thread. A start first stops the previous
// dialog, so there is one worker at a time.
extern char** environ;

namespace {

std::mutex dialog_mutex;
std::thread worker;
pid_t child = -1;  // the running chooser, guarded by dialog_mutex

// Tries each PATH folder in turn for an executable regular file. With PATH "/usr/bin::/bin" and
// "zenity" it tests /usr/bin/zenity, ./zenity and /bin/zenity. A candidate too long for the buffer
// is passed over.
bool on_path(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path || !*path) return false;
  for (const char* p = path;;) {
    const char* end = std::strchr(p, ':');
    const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    char full[4096];
    // An empty entry is the current folder, as for the shell.
    const int w = n ? std::snprintf(full, sizeof full, "%.*s/%s", static_cast<int>(n), p, program)
                    : std::snprintf(full, sizeof full, "./%s", program);
    struct stat st;
    if (w > 0 && static_cast<size_t>(w) < sizeof full && stat(full, &st) == 0 && S_ISREG(st.st_mode) &&
        access(full, X_OK) == 0) {
      return true;
    }
    if (!end) return false;
    p = end + 1;
  }
}

// Each option is an element of its own, so spaces or quotes in the title need no escaping. The
// first element is also the name that posix_spawnp looks up.
std::vector<std::string> chooser_arguments(int chooser, const char* title) {
  if (chooser == 1) {
    std::string title_arg = "--title=";
    title_arg.append(title);
    return {"zenity",
            "--file-selection",
            title_arg,
            "--file-filter=Pellax II game data (Q7.ENG, ISO, BIN, CUE, ZIP, Q7ASSETS) | "
            "*.eng *.ENG *.exe *.EXE *.iso *.ISO *.bin *.BIN *.cue *.CUE *.img *.IMG *.zip *.ZIP "
            "*.q7assets *.Q7ASSETS",
            "--file-filter=All files | *"};
  }
  return {"kdialog", "--title", title, "--getopenfilename", ".",
          "*.eng *.ENG *.exe *.EXE *.iso *.ISO *.bin *.BIN *.cue *.CUE *.img *.IMG *.zip *.ZIP "
          "*.q7assets *.Q7ASSETS|Pellax II game data (Q7.ENG, ISO, BIN, CUE, ZIP, Q7ASSETS)\n*|All files"};
}

void run_chooser(int read_fd, pid_t pid, void (*done)(const char* path)) {
  std::string answer;
  char buffer[1024];
  for (;;) {
    const ssize_t n = read(read_fd, buffer, sizeof buffer);
    // Reading goes on even when the bytes are no longer kept, so the chooser cannot block on a
    // full pipe.
    if (n > 0) {
      // A path longer than the launcher can hold is no answer.
      if (answer.size() < 65536) answer.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  close(read_fd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  {
    std::lock_guard<std::mutex> lock(dialog_mutex);
    child = -1;
  }
  // The chooser prints the file and a line end; a cancel exits non-zero with nothing.
  const size_t line_end = answer.find_first_of("\r\n");
  if (line_end != std::string::npos) answer.resize(line_end);
  // A path counts only when the chooser exited normally with status 0 and printed something; being
  // ended by SIGTERM gives null.
  const bool chosen = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !answer.empty();
  done(chosen ? answer.c_str() : nullptr);
}

}  // namespace

int file_dialog_find_chooser() {
  if (on_path("zenity")) return 1;
  if (on_path("kdialog")) return 2;
  return 0;
}

bool file_dialog_start(const char* title, void (*done)(const char* path)) {
  file_dialog_stop();
  const int chooser = file_dialog_find_chooser();
  if (!chooser) return false;
  const std::vector<std::string> args = chooser_arguments(chooser, title ? title : "");
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must stay unchanged until the spawn has
  // returned.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int fds[2];
  // Close-on-exec keeps both pipe ends out of the chooser; the copy that dup2 makes on standard
  // output does not inherit the flag and stays open.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go, or the worker's read would never reach end of file.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(dialog_mutex);
    child = pid;
  }
  worker = std::thread(run_chooser, fds[0], pid, done);
  return true;
}

// Joining means that done has returned before this does. It must therefore not be called from
// done, nor with a lock held that done takes.
void file_dialog_stop() {
  {
    std::lock_guard<std::mutex> lock(dialog_mutex);
    if (child > 0) kill(child, SIGTERM);
  }
  if (worker.joinable()) worker.join();
}
