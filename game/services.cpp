// SPDX-License-Identifier: MIT
// The game globals that the service layer writes.
#include "game/services.h"

uint8_t key_ready = 0;
uint8_t key_ascii = 0;
uint8_t key_scan = 0;
int16_t host_mouse_x = 0;
int16_t host_mouse_y = 0;
uint8_t mouse_buttons = 0;
uint8_t mouse_present = 0;
char file_list[FILE_LIST_MAX][FILE_LIST_SLOT] = {};
int32_t file_list_count = 0;
int32_t file_list_top = 0;
uint8_t current_palette[768] = {};
