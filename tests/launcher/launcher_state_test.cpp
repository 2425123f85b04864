// SPDX-License-Identifier: MIT
// The launcher's state machine driven by synthetic events on SDL's dummy video driver: the
// menu and its keys, the mouse, choosing data through a fake chooser or the path entry, the
// import with its progress, Play and Quit.
#include <sys/stat.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/text/game_text.h"
#include "tests/launcher/launcher_fixtures.h"

namespace {

using lfix::click;
using lfix::key;
using lfix::LauncherTest;
using lfix::make_data;
using lfix::motion;
using lfix::of_type;
using lfix::write_file;

// Drives the global launcher through its states: a test opens it, feeds it events or activates
// rows, runs frames and reads the launcher's fields. A frame answers 0 while the launcher goes on,
// 1 when the game should start and 2 to quit. A recognised source puts it into the import state on
// opening, so tests that need the menu first call settle(). Some tests write fields directly, and
// then have to rebuild the menu themselves. OPEN_OR_SKIP is a macro because GTEST_SKIP returns
// from the function it stands in, which must be the test itself.
#define OPEN_OR_SKIP(...)                                       \
  do {                                                          \
    if (!open(__VA_ARGS__)) GTEST_SKIP() << "no dummy window"; \
  } while (0)

// A chooser on PATH that answers with a fixed line and exit status.
struct FakeChooser {
  // The PATH to put back in the destructor, so the fake lasts exactly as long as its scope.
  std::string old_path;
  FakeChooser(const std::string& folder, const std::string& name, const std::string& answer, int status) {
    const std::string script = folder + "/" + name;
    write_file(script, "#!/bin/sh\nprintf '%s\\n' " + lfix::quote(answer) + "\nexit " + std::to_string(status) + "\n");
    chmod(script.c_str(), 0755);
    old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The folder replaces PATH instead of being put in front of it, so a real chooser on the
    // machine can't be picked up. The script still runs, as /bin/sh is named in full and printf
    // and exit are built into the shell.
    setenv("PATH", folder.c_str(), 1);
  }
  ~FakeChooser() { setenv("PATH", old_path.c_str(), 1); }
};

TEST_F(LauncherTest, WithoutASourceTheSelectionStartsOnTheTextRowAndPlayIsOff) {
  OPEN_OR_SKIP("");
  EXPECT_EQ(launcher.state, LAUNCHER_IDLE);
  ASSERT_GE(launcher.item_count, 6);
  EXPECT_EQ(launcher.items[0].action, LAUNCHER_PLAY);
  EXPECT_FALSE(launcher.items[0].enabled);
  // Row 0 is Play, which is off, so the selection falls to the first row that can be used.
  EXPECT_EQ(launcher.selected, 1);
  EXPECT_EQ(row_of(LAUNCHER_MUSIC), -1);
  EXPECT_EQ(row_of(LAUNCHER_SPEECH), -1);
  EXPECT_STREQ(launcher.items[row_of(LAUNCHER_CHOOSE_DATA)].label, "Choose game data...");
  EXPECT_EQ(launcher.items[launcher.item_count - 1].action, LAUNCHER_QUIT);
  EXPECT_EQ(launcher_iterate(), 0);
}

TEST_F(LauncherTest, TabAndArrowsWrapRoundAndSkipDisabledRows) {
  OPEN_OR_SKIP("");
  const int last = launcher.item_count - 1;
  // From row 1 a step back would land on the disabled row 0, so it goes on round to the last row.
  // The Tab after it skips row 0 the other way and lands on 1.
  launcher_handle_event(key(APP_KEY_TAB, APP_KMOD_LSHIFT));  // from the text row back past Play
  EXPECT_EQ(launcher.selected, last);
  launcher_handle_event(key(APP_KEY_TAB));
  EXPECT_EQ(launcher.selected, 1);
  launcher_handle_event(key(APP_KEY_DOWN));
  EXPECT_EQ(launcher.selected, 2);
  launcher_handle_event(key(APP_KEY_UP));
  // The first Up goes from 2 to 1, the second past Play to the last row.
  launcher_handle_event(key(APP_KEY_UP));
  EXPECT_EQ(launcher.selected, last);
}

TEST_F(LauncherTest, EnterChangesTheChoices) {
  OPEN_OR_SKIP("");
  // Text: automatic, each compiled-in language in turn, automatic again.
  const int languages = gametext_count_languages();
  ASSERT_GT(languages, 0);
  // Each activation moves on by one from automatic. With two languages the presses give the first
  // tag, the second tag, and then the empty tag checked after the loop.
  for (int i = 0; i < languages; ++i) {
    launcher_activate(row_of(LAUNCHER_TEXT_LANGUAGE));
    EXPECT_STREQ(launcher_get_language(), gametext_get_language(i)->tag);
    EXPECT_EQ(std::strncmp(launcher.items[1].label, "Text: ", 6), 0);
  }
  launcher_activate(row_of(LAUNCHER_TEXT_LANGUAGE));
  EXPECT_STREQ(launcher_get_language(), "");
  EXPECT_STREQ(launcher.items[1].label, "Text: Automatic");

  // Return and Space act on the selected row, so the row is selected first.
  launcher.selected = row_of(LAUNCHER_FULLSCREEN);
  launcher_handle_event(key(APP_KEY_RETURN));
  EXPECT_TRUE(launcher_get_fullscreen());
  EXPECT_STREQ(launcher.items[row_of(LAUNCHER_FULLSCREEN)].label, "Display: Fullscreen");
  EXPECT_EQ(launcher.selected, row_of(LAUNCHER_FULLSCREEN));  // the rebuilt menu keeps the row
  launcher.selected = row_of(LAUNCHER_SCALING);
  launcher_handle_event(key(APP_KEY_SPACE));
  EXPECT_TRUE(launcher_get_fractional());
  EXPECT_STREQ(launcher.items[row_of(LAUNCHER_SCALING)].label, "Scaling: Fractional");
  // A disabled row does nothing.
  launcher_activate(0);
  EXPECT_EQ(launcher.state, LAUNCHER_IDLE);
}

TEST_F(LauncherTest, TheMouseHighlightsAndClicksRows) {
  OPEN_OR_SKIP("");
  const LauncherItem& display = launcher.items[row_of(LAUNCHER_FULLSCREEN)];
  launcher_handle_event(motion(display.x + 5, display.y + 1));
  EXPECT_EQ(launcher.hovered, row_of(LAUNCHER_FULLSCREEN));
  EXPECT_EQ(launcher.selected, row_of(LAUNCHER_FULLSCREEN));
  // The disabled Play row is hovered but not selected; right edges are outside.
  launcher_handle_event(motion(launcher.items[0].x + 1, launcher.items[0].y + 1));
  EXPECT_EQ(launcher.hovered, 0);
  EXPECT_EQ(launcher.selected, row_of(LAUNCHER_FULLSCREEN));
  EXPECT_EQ(launcher_hit_test(display.x + display.w, display.y), -1);
  // The point just below a row hits nothing, not the next row, because the rows have a gap between
  // them.
  EXPECT_EQ(launcher_hit_test(display.x, display.y + display.h), -1);
  // A click acts on the row under its own coordinates; the pointer was last moved to the Play row.
  launcher_handle_event(click(display.x + 100, display.y + 10));
  EXPECT_TRUE(launcher_get_fullscreen());
  const LauncherItem& quit = launcher.items[row_of(LAUNCHER_QUIT)];
  launcher_handle_event(click(quit.x + 1, quit.y + 1));
  EXPECT_EQ(launcher_iterate(), 2);
}

TEST_F(LauncherTest, EscapeAndCloseRequestsQuit) {
  // Type 0 stands for the Escape key. Each way of leaving gets a newly opened launcher, so no
  // result is left over from the one before.
  for (uint32_t type : {uint32_t(APP_EVENT_QUIT), uint32_t(APP_EVENT_WINDOW_CLOSE_REQUESTED), uint32_t(0)}) {
    OPEN_OR_SKIP("");
    if (type) launcher_handle_event(of_type(type));
    else launcher_handle_event(key(APP_KEY_ESCAPE));
    EXPECT_EQ(launcher_iterate(), 2) << type;
    // TearDown closes once more after this, so launcher_close() has to accept a launcher that is
    // already closed.
    launcher_close();
    EXPECT_EQ(launcher_iterate(), 2);  // not open
  }
}

TEST_F(LauncherTest, ARecognisedSourceIsCheckedAtOnceThenPlayStarts) {
  make_data(dir / "data");
  // One file of each music set, written before opening because the check of the folder starts
  // there. With both sets present the music row is enabled and can toggle.
  write_file(dir / "data/XMI/ROME1.XMI", "x");
  write_file(dir / "data/RAW/CITYPRO0.RAW", "x");
  OPEN_OR_SKIP(dir / "data");
  EXPECT_EQ(launcher.state, LAUNCHER_IMPORT);
  EXPECT_TRUE(launcher.auto_check);
  // The automatic check ends with 0 and goes back to the menu; only an import started by Play ends
  // with 1.
  EXPECT_EQ(settle(), 0);
  ASSERT_EQ(launcher.state, LAUNCHER_IDLE);
  EXPECT_TRUE(launcher.recognised);
  EXPECT_STREQ(launcher.status, "");  // an automatic check says nothing when it succeeds
  EXPECT_STREQ(launcher.version_line, "Text 11/0");
  EXPECT_STREQ(launcher.source_line, "Installation folder");
  EXPECT_EQ(launcher.selected, 0);
  EXPECT_TRUE(launcher.items[0].enabled);
  EXPECT_STREQ(launcher.items[row_of(LAUNCHER_CHOOSE_DATA)].label, "Replace game data...");
  // Both music sets: the row toggles, and "recorded" counts as the Windows edition.
  const int music = row_of(LAUNCHER_MUSIC);
  ASSERT_GE(music, 0);
  EXPECT_TRUE(launcher.items[music].enabled);
  EXPECT_STREQ(launcher.items[music].label, "Music: DOS version (1995)");
  launcher_activate(music);
  EXPECT_STREQ(launcher_get_music(), "windows");
  EXPECT_STREQ(launcher.items[music].label, "Music: Windows version (1996)");
  launcher_activate(music);
  EXPECT_STREQ(launcher_get_music(), "dos");
  // Writing the field changes no label by itself, so the menu is rebuilt before it is read.
  std::snprintf(launcher.music, sizeof launcher.music, "recorded");
  launcher_build_menu();
  EXPECT_STREQ(launcher.items[music].label, "Music: Windows version (1996)");

  launcher.selected = 0;
  launcher_handle_event(key(APP_KEY_KP_ENTER));
  EXPECT_EQ(launcher.state, LAUNCHER_IMPORT);
  EXPECT_TRUE(launcher.import_play);
  EXPECT_EQ(settle(), 1);
  EXPECT_EQ(std::string(launcher_get_source()), dir / "data");
}

TEST_F(LauncherTest, ACloseRequestDuringAnImportQuitsWhenItEnds) {
  make_data(dir / "data");
  OPEN_OR_SKIP(dir / "data");
  ASSERT_EQ(launcher.state, LAUNCHER_IMPORT);
  // The request doesn't cut the import short: it only sets a flag, and the answer 2 comes when the
  // import is over.
  launcher_handle_event(of_type(APP_EVENT_WINDOW_CLOSE_REQUESTED));
  launcher_handle_event(key(APP_KEY_ESCAPE));  // keys wait while an import runs
  EXPECT_TRUE(launcher.quit_after_import);
  EXPECT_EQ(settle(), 2);
}

TEST_F(LauncherTest, ProgressIsTakenUnderTheLock) {
  OPEN_OR_SKIP("");
  // Without a title the progress falls back to a default one.
  launcher_on_progress(nullptr, nullptr, 5, 10, 1, 2);
  EXPECT_STREQ(launcher.progress_title, "Importing");
  const std::string long_title(100, 't');
  launcher_on_progress(nullptr, long_title.c_str(), 20, 10, 3, 4);
  // A title of 100 characters is cut to 63.
  EXPECT_EQ(std::strlen(launcher.progress_title), 63u);
  // 20 of 10 bytes is stored as it came, so it is the drawing that has to limit the bar.
  EXPECT_EQ(launcher.bytes_done, 20u);
  EXPECT_EQ(launcher.files_total, 4u);
  launcher.state = LAUNCHER_IMPORT;
  launcher_draw(true);  // a fill past the total stays inside the trough
  // No import was started, the state was only set for the drawing, so it goes back to idle before
  // TearDown closes the launcher.
  launcher.state = LAUNCHER_IDLE;
}

TEST_F(LauncherTest, AFailedImportLeavesTheLauncherIdleWithTheError) {
  make_data(dir / "data");
  OPEN_OR_SKIP(dir / "data");
  // The check has to succeed first: it enables Play, and Return on a disabled row would do
  // nothing.
  ASSERT_EQ(settle(), 0);
  // The data goes away before Play: the import fails and says why.
  std::filesystem::remove_all(dir / "data");
  launcher.selected = 0;
  launcher_handle_event(key(APP_KEY_RETURN));
  // A failed import answers 0 even when Play started it, so the launcher stays open to show the
  // error.
  EXPECT_EQ(settle(), 0);
  EXPECT_EQ(launcher.state, LAUNCHER_IDLE);
  EXPECT_EQ(std::strncmp(launcher.status, "Import failed: ", 15), 0) << launcher.status;
  EXPECT_FALSE(launcher.recognised);
  EXPECT_FALSE(launcher.items[0].enabled);
}

TEST_F(LauncherTest, ChoosingDataThroughTheDesktopsChooser) {
  make_data(dir / "data");
  OPEN_OR_SKIP("");
  {
    // The answer names a file in the data folder, not the folder itself. The inner block puts PATH
    // back before the check is waited for.
    FakeChooser chooser(dir / "bin", "zenity", dir / "data/Q7.ENG", 0);
    launcher_activate(row_of(LAUNCHER_CHOOSE_DATA));
    EXPECT_EQ(launcher.state, LAUNCHER_FILE_DIALOG);
    EXPECT_FALSE(launcher.path_entry);
    launcher_handle_event(key(APP_KEY_ESCAPE));  // the launcher's keys wait for the dialog
    // Outside the dialog Escape would have set a result and quit.
    EXPECT_EQ(launcher.result, 0);
    // This loop stops as soon as the dialog is over, while settle() would run on through the check
    // that follows. Its limit keeps a chooser that never answers from hanging the test.
    for (int i = 0; i < 2000 && launcher.state == LAUNCHER_FILE_DIALOG; ++i) {
      launcher_iterate();
      usleep(2000);
    }
  }
  // The answer's folder is the source and is checked; success says so.
  EXPECT_EQ(std::string(launcher_get_source()), dir / "data");
  EXPECT_EQ(settle(), 0);
  EXPECT_STREQ(launcher.status, "Game data is ready. Press Play to start.");
  EXPECT_EQ(launcher.selected, 0);
}

TEST_F(LauncherTest, ACancelledChooserChangesNothing) {
  OPEN_OR_SKIP("");
  // The other chooser's name is used here. A cancelled dialog is an empty line and exit status 1.
  FakeChooser chooser(dir / "bin", "kdialog", "", 1);
  launcher_activate(row_of(LAUNCHER_CHOOSE_DATA));
  ASSERT_EQ(launcher.state, LAUNCHER_FILE_DIALOG);
  for (int i = 0; i < 2000 && launcher.state == LAUNCHER_FILE_DIALOG; ++i) {
    launcher_iterate();
    usleep(2000);
  }
  EXPECT_EQ(launcher.state, LAUNCHER_IDLE);
  EXPECT_STREQ(launcher_get_source(), "");
}

TEST_F(LauncherTest, WithoutAChooserThePathIsTyped) {
  write_file(dir / "junk.txt", "not game data");
  OPEN_OR_SKIP("");
  // An empty folder as the whole PATH means that no chooser can be found.
  lfix::TempDir empty;
  const std::string old_path = std::getenv("PATH");
  setenv("PATH", empty.path.c_str(), 1);
  launcher_activate(row_of(LAUNCHER_CHOOSE_DATA));
  // The search for a chooser is done within launcher_activate(), so PATH can go back at once,
  // before any assertion could leave the test early.
  setenv("PATH", old_path.c_str(), 1);
  ASSERT_EQ(launcher.state, LAUNCHER_FILE_DIALOG);
  ASSERT_TRUE(launcher.path_entry);
  // The extra character is there for Backspace to remove.
  const std::string typed = (dir / "junk.txt") + "x";
  // A text event holds only a short piece of text, so the path arrives five characters at a time;
  // twelve characters would come as 5, 5 and 2.
  for (size_t i = 0; i < typed.size(); i += 5) {
    AppEvent text{};
    text.type = APP_EVENT_TEXT_INPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", typed.substr(i, 5).c_str());
    launcher_handle_event(text);
  }
  launcher_handle_event(key(APP_KEY_BACKSPACE));
  EXPECT_EQ(std::string(launcher.entry_text), dir / "junk.txt");
  launcher_draw(true);
  launcher_handle_event(key(APP_KEY_RETURN));
  EXPECT_EQ(launcher_iterate(), 0);
  // Not game data: the classification's message in the error colour, Play stays off.
  EXPECT_EQ(launcher.state, LAUNCHER_IDLE);
  EXPECT_FALSE(launcher.path_entry);
  EXPECT_EQ(std::string(launcher_get_source()), dir / "junk.txt");
  EXPECT_STRNE(launcher.status, "");
  EXPECT_EQ(launcher.status_colour.r, launcher_colour::ERROR.r);
  EXPECT_FALSE(launcher.items[0].enabled);
  EXPECT_STREQ(launcher.source_line, "Unrecognized game data");
}

TEST_F(LauncherTest, ANoticeIsShownAndNoCheckStarts) {
  make_data(dir / "data");
  // Takes out whatever music and speech the synthetic data has, so that the note is certain. With
  // -f, patterns that match nothing are no error and the command still ends with 0.
  ASSERT_EQ(lfix::run("cd " + lfix::quote(dir / "data") + " && rm -rf *.xmi *.raw *.XMI *.RAW XMI RAW"), 0);
  OPEN_OR_SKIP(dir / "data", "could not start the game");
  EXPECT_EQ(launcher.state, LAUNCHER_IDLE);
  EXPECT_STREQ(launcher.status, "could not start the game");
  EXPECT_EQ(launcher.status_colour.r, launcher_colour::ERROR.r);
  // The version and the note on missing files are filled in although no check has run.
  EXPECT_STREQ(launcher.version_line, "Text 11/0");
  EXPECT_STREQ(launcher.missing_note, "No music or speech files: they stayed on the CD");
}

TEST_F(LauncherTest, SpeechProfilesOfAPack) {
  make_data(dir / "pack", "objectmap");
  // The added line gives the pack one more speech profile to switch to. The newline in front keeps
  // it on a line of its own even if the index doesn't end in one.
  std::ofstream(dir / "pack/Q7PACK.IDX", std::ios::app) << "\nPROFILE\tde\tbase\n";
  OPEN_OR_SKIP(dir / "pack");
  ASSERT_EQ(settle(), 0);
  ASSERT_GE(launcher.profile_count, 2);
  const int speech = row_of(LAUNCHER_SPEECH);
  ASSERT_GE(speech, 0);
  EXPECT_EQ(row_of(LAUNCHER_MUSIC), -1);  // a pack shows no music row
  const std::string before = launcher.profile;
  launcher_activate(speech);
  // Another profile means importing again, so the launcher leaves the menu until settle() has run
  // the import out.
  EXPECT_EQ(launcher.state, LAUNCHER_IMPORT);
  EXPECT_NE(std::string(launcher_get_profile()), before);
  EXPECT_EQ(settle(), 0);
  EXPECT_EQ(launcher.state, LAUNCHER_IDLE);
}

TEST_F(LauncherTest, LongMenusStayAboveTheKeyHelp) {
  OPEN_OR_SKIP("");
  // Two disc rows and a speech row: the longest menu there is.
  launcher.profile_count = 2;
  std::snprintf(launcher.profiles[0], 32, "en");
  std::snprintf(launcher.profiles[1], 32, "de");
  launcher.drive_count = 2;
  std::snprintf(launcher.drives[0], 128, "/dev/sr0");
  std::snprintf(launcher.drives[1], 128, "%s", std::string(100, 'd').c_str());
  launcher_build_menu();
  // Six fixed rows, one for speech and two for discs; there is no music row without a source.
  ASSERT_EQ(launcher.item_count, 9);
  const LauncherItem& last = launcher.items[launcher.item_count - 1];
  EXPECT_LE(last.y + last.h, LAUNCHER_KEY_HELP_Y - 2);
  // Nine rows at the usual pitch would run into the key help, so they move closer together.
  EXPECT_EQ(launcher.items[1].y - launcher.items[0].y, 25);
  // "Use the disc at " has 16 characters, and the drive's name of 100 characters is held to 46.
  // The long name is in the second disc row, hence the + 1.
  EXPECT_EQ(std::strlen(launcher.items[row_of(LAUNCHER_USE_DISC) + 1].label), 16u + 46u);
  for (int i = 1; i < launcher.item_count; ++i) {
    EXPECT_GE(launcher.items[i].y, launcher.items[i - 1].y + launcher.items[i - 1].h) << i;
  }
  // The usual menu keeps its spacing.
  launcher.drive_count = 0;
  launcher.profile_count = 0;
  launcher_build_menu();
  // The pitch is worked out again each time the menu is built, so the tight spacing doesn't stick.
  EXPECT_EQ(launcher.items[1].y - launcher.items[0].y, LAUNCHER_ROW_PITCH);
}

}  // namespace

namespace {

// The scanner thread's findings reach the menu on the next idle frame.
TEST_F(LauncherTest, ADiscRowComesAndGoesWithTheScan) {
  OPEN_OR_SKIP("");
  // The real scanner has to stop first, or its own findings could replace the ones posted here.
  launcher_stop_scanner();
  auto post = [](int32_t count) {
    // The findings are shared with the scanner thread, so list, count and serial change together
    // under the mutex. The serial also goes up when the list becomes empty, which marks that as
    // news too.
    std::lock_guard<std::mutex> lock(*launcher.mutex);
    std::memset(launcher.scanned, 0, sizeof launcher.scanned);
    if (count) std::snprintf(launcher.scanned[0], 128, "/dev/sr0");
    launcher.scanned_count = count;
    ++launcher.scan_serial;
  };
  const int before = launcher.item_count;
  post(1);
  EXPECT_EQ(launcher_iterate(), 0);
  ASSERT_EQ(launcher.item_count, before + 1);
  const int disc = row_of(LAUNCHER_USE_DISC);
  ASSERT_GE(disc, 0);
  EXPECT_STREQ(launcher.items[disc].label, "Use the disc at /dev/sr0");
  EXPECT_STREQ(launcher.items[disc].extra, "/dev/sr0");
  EXPECT_STREQ(launcher.items[disc].hint, "");
  post(0);
  EXPECT_EQ(launcher_iterate(), 0);
  EXPECT_EQ(launcher.item_count, before);
  EXPECT_EQ(row_of(LAUNCHER_USE_DISC), -1);
}

}  // namespace

#include <SDL.h>

namespace {

// A file dropped on the window is taken by the next idle frame; drops during an import are not.
TEST_F(LauncherTest, ADroppedFileIsChosenWhenIdle) {
  make_data(dir / "data");
  write_file(dir / "junk.txt", "not game data");
  OPEN_OR_SKIP("");
  auto drop = [](const std::string& path) {
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    // The path is copied with SDL's allocator because whoever takes a drop event frees it with
    // SDL_free.
    event.drop.file = SDL_strdup(path.c_str());
    SDL_PushEvent(&event);  // the launcher's filter takes it (and its memory) at once
  };
  drop(dir / "junk.txt");
  EXPECT_EQ(launcher_iterate(), 0);
  EXPECT_EQ(std::string(launcher_get_source()), dir / "junk.txt");
  EXPECT_FALSE(launcher.recognised);
  EXPECT_EQ(launcher.status_colour.r, launcher_colour::ERROR.r);

  drop(dir / "data/Q7.ENG");
  // One frame both takes the drop and starts the check. As with the chooser, a file inside the
  // data stands for its folder.
  EXPECT_EQ(launcher_iterate(), 0);
  EXPECT_EQ(std::string(launcher_get_source()), dir / "data");
  ASSERT_EQ(launcher.state, LAUNCHER_IMPORT);
  drop(dir / "junk.txt");  // ignored: an import runs
  EXPECT_EQ(settle(), 0);
  // One more idle frame shows that the drop made during the import was discarded and not kept for
  // later.
  EXPECT_EQ(launcher_iterate(), 0);
  EXPECT_EQ(std::string(launcher_get_source()), dir / "data");
  EXPECT_STREQ(launcher.status, "Game data is ready. Press Play to start.");
  // Nothing of the drops reached the shared event queue.
  SDL_PumpEvents();
  // With no buffer, SDL_PeepEvents only counts the queued events in the range and removes none.
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_DROPFILE, SDL_DROPCOMPLETE), 0);
}

}  // namespace
