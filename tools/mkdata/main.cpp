// SPDX-License-Identifier: MIT
// mkdata: writes a complete synthetic game-data folder for tests and demonstrations.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/mkdata/films.h"
#include "tools/mkdata/fonts.h"
#include "tools/mkdata/layouts.h"
#include "tools/mkdata/maps.h"
#include "tools/mkdata/palettes.h"
#include "tools/mkdata/sheets.h"
#include "tools/mkdata/sounds.h"
#include "tools/mkdata/texts.h"

namespace {

constexpr const char* USAGE =
    "usage: mkdata [--layout plain|dos|win95|objectmap] [--font-dir DIR] OUT\n"
    "Writes a synthetic game-data folder into OUT (created when missing).\n"
    "  plain      every file in OUT (the default)\n"
    "  dos        OUT/HD and the kind folders OUT/PL8 and OUT/SMK, upper-case names\n"
    "  win95      the same under OUT/Q7WIN95\n"
    "  objectmap  an asset pack in OUT, activated into OUT/ACTIVE-en (the game-data folder)\n";

// Returns the exit status, so main can report and leave in one statement. Status 1 means that
// making or writing the data failed, 2 that the command line was wrong.
int fail(const std::string& message) {
  std::fprintf(stderr, "mkdata: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  mkdata::Layout layout = mkdata::Layout::PLAIN;
  std::string font_dir = "/usr/share/consolefonts";
  std::string out_dir;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(USAGE, stdout);
      return 0;
    }
    if (arg == "--layout" || arg == "--font-dir") {
      // Checked before ++i, so an option at the end of the line never reads past the arguments.
      // The value is taken as it stands, even when it starts with a dash.
      if (i + 1 >= argc) {
        std::fprintf(stderr, "mkdata: %s needs a value\n", arg.c_str());
        return 2;
      }
      std::string value = argv[++i];
      if (arg == "--font-dir") {
        font_dir = value;
      } else if (!mkdata::parse_layout(value, layout)) {
        std::fprintf(stderr, "mkdata: unknown layout '%s' (plain, dos, win95 or objectmap)\n", value.c_str());
        return 2;
      }
      continue;
    }
    // The size test lets a lone "-" through as an output folder name.
    if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "mkdata: unknown option '%s' (try --help)\n", arg.c_str());
      return 2;
    }
    if (!out_dir.empty()) {
      std::fprintf(stderr, "mkdata: more than one output folder given\n");
      return 2;
    }
    out_dir = arg;
  }
  if (out_dir.empty()) {
    std::fputs(USAGE, stderr);
    return 2;
  }

  // The whole data set is built in memory and write_layout alone touches the output folder, so a
  // maker that fails leaves the disk as it was.
  mkdata::FileSet files;
  std::string error;
  mkdata::make_palettes(files);
  // Each maker that can fail sets error and stops the run at once. This one depends on the
  // machine, as it reads the console fonts installed in font_dir.
  if (!mkdata::make_fonts(files, font_dir, error)) return fail(error);
  if (!mkdata::make_fixed_sheets(files, error)) return fail(error);
  if (!mkdata::make_view_sheets(files, error)) return fail(error);
  if (!mkdata::make_battle_sheets(files, error)) return fail(error);
  if (!mkdata::make_pictures(files, error)) return fail(error);
  if (!mkdata::make_help_pictures(files, error)) return fail(error);
  mkdata::make_regions(files);
  mkdata::make_texts(files);
  mkdata::make_sounds(files);
  mkdata::make_music(files);
  if (!mkdata::make_films(files, error)) return fail(error);
  // Must come last, since it writes just what files holds at this point. A failure here can leave
  // some of the files on disk.
  if (!mkdata::write_layout(files, layout, out_dir, error)) return fail(error);
  return 0;
}
