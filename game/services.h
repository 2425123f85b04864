// SPDX-License-Identifier: MIT
// The game service layer: the only way the game reaches the screen, input, files and time of the host.
#pragma once

#include <cstdint>

// ---- Latched by the service layer; read by the game ----
extern uint8_t key_ready;           // 1 when the last svc_poll_key took a key
extern uint8_t key_ascii;           // CP437 character of that key, 0 for special keys
extern uint8_t key_scan;            // DOS scan code of that key, 0 for a plain character
extern int16_t host_mouse_x;        // pointer in game pixels, 0..639
extern int16_t host_mouse_y;        // pointer in game pixels, 0..479
extern uint8_t mouse_buttons;       // bit 0 left, bit 1 right; the input poll consumes it
extern uint8_t mouse_present;       // 1 once svc_init_mouse ran

constexpr int FILE_LIST_MAX = 100;  // names svc_list_user_files keeps
constexpr int FILE_LIST_SLOT = 13;  // bytes per name, NUL included
extern char file_list[FILE_LIST_MAX][FILE_LIST_SLOT];  // upper-case user file names
extern int32_t file_list_count;     // names in file_list
extern int32_t file_list_top;       // first name the file dialog shows

extern uint8_t current_palette[768];  // the palette last sent to the host, 6-bit components

// ---- Screen ----
void svc_present_frame();                                                // every frame loop, last step
void svc_set_palette(const uint8_t* palette);                            // whole palette, published at once
void svc_set_palette_range(const uint8_t* source, int32_t first, int32_t last);  // palette cycling and fades
int32_t svc_set_video_mode(int32_t mode);                                // accepted and ignored
bool svc_save_screenshot(const char* name);                              // PNG of the frame into the user folder
const char* svc_get_version_text();                                      // "Version: 1.0.3"

// ---- Files ----
int32_t svc_read_game_file(const char* name, void* buffer, int32_t length, int32_t offset);
bool svc_asset_exists(const char* name);
bool svc_user_file_exists(const char* name);
int32_t svc_list_user_files(const char* pattern);
int32_t svc_read_user_file(const char* name, void* buffer, int32_t length, int32_t offset);
int32_t svc_write_user_file(const char* name, const void* data, int32_t length);
int32_t svc_write_user_file_at(const char* name, const void* data, int32_t length, int32_t offset);

// ---- Keyboard and mouse ----
int32_t svc_poll_key();              // takes at most one key; returns its scan code
uint32_t svc_get_arrow_keys();       // bit 0 Left, 1 Right, 2 Up, 3 Down, held now
int32_t svc_init_mouse();            // returns 1
void svc_read_mouse();               // fills host_mouse_x/y and mouse_buttons
void svc_set_mouse_window(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void svc_set_mouse_pos();            // moves the pointer to host_mouse_x/y

// ---- Time ----
void svc_wait_frame();               // one paced frame for the alarm beeps
