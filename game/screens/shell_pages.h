// SPDX-License-Identifier: MIT
// The shell's own pages: the title background, the start menu, the new-game options with their
// skill, campaign and name lines, the name entry, the exit dialog, the about box, the option
// panels and the load/save file dialog with its list. Each is drawn once when its dialog opens
// and again, in part, when a value changes; the dialogs' loops and buttons are the menu commands'.
#pragma once

#include <cstdint>

// "backgrnd.pl8" straight into the frame and presented, then its palette "backgrnd.256"
// (a missing or short palette file sets none). The game's start, the shell pages, the promotion.
void show_title_background();

void show_main_menu();         // the start menu: title background, box and its four lines
void show_new_game_options();  // the new-game options page with its three lines
void draw_skill_choice();      // the skill line alone; the options frame when the level changed
void draw_campaign_choice();   // the campaign line alone; the options frame when the mode changed
void show_name_entry();        // the box the governor's name is edited in
void show_exit_dialog();       // Exit to DOS, Save and Exit, Cancel
void show_about();             // the about box with the version, presented

// The option panels of the Options menu.
constexpr int32_t MUSIC_PANEL = 0, SOUND_PANEL = 1, ANIMATION_PANEL = 2, YEAR_END_PANEL = 3;
void show_options_panel(int32_t panel);  // 0..3; every toggle draws it again

// The file dialog (title group 40 load, 41 save): the box, its outlines, the name field and the
// list with nothing hovered. The load and save dialogs when they open, and after a message box.
void show_file_dialog(int32_t title_group);
// The name field with its caret and the list of saved games from file_list_top, the hovered
// entry (an index of file_list, -1 none) lit. Every frame of the file dialog.
void draw_file_list(int32_t hovered);
