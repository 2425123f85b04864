// SPDX-License-Identifier: MIT
// The menu bar of the map views: its four menus and their items.
#include "game/ui/menu_commands.h"

namespace {

// Items 20 rows apart in the drop-down; the label is the item's index in its menu's group.
const MenuBarItem file_items[] = {{0, 1, menu_new_game}, {20, 2, menu_load_game}, {40, 3, menu_save_game},
                                  {60, 4, ask_quit}};
const MenuBarItem options_items[] = {{0, 1, open_music_options},     {20, 2, open_sound_options},
                                     {40, 3, open_animation_options}, {60, 4, open_year_end_options},
                                     {80, 5, show_census_panel}};
const MenuBarItem speed_items[] = {{0, 1, adjust_game_speed}, {20, 2, adjust_scroll_speed}, {40, 3, toggle_pause}};
const MenuBarItem help_items[] = {{0, 1, show_hints_help},  {20, 2, show_game_help}, {40, 3, show_history_help},
                                  {60, 4, show_icons_help}, {80, 5, open_about_box}};

}  // namespace

// Left and right x are written by the layout; the first title starts at x 10. Text group = menu.
MenuBarEntry menu_bar[MENU_BAR_TITLES] = {
    {10, 0, 6, 1, file_items, 4},
    {0, 0, 6, 2, options_items, 5},
    {0, 0, 6, 3, speed_items, 3},
    {0, 0, 6, 4, help_items, 5},
};
