// SPDX-License-Identifier: MIT
// The once-a-frame input poll with its latched pointer and button edges, and the blocking waits.
#pragma once

#include <cstdint>

// ---- Latched input (1 = true); edges stay valid from one poll to the next ----
extern int32_t cursor_x;            // pointer in frame pixels, from host_mouse_x at the poll
extern int32_t cursor_y;
extern int32_t prev_cursor_x;       // position at the previous poll
extern int32_t prev_cursor_y;
extern uint8_t left_held;           // button down at this poll
extern uint8_t right_held;
extern uint8_t prev_left_held;      // button down at the previous poll
extern uint8_t prev_right_held;
extern uint8_t left_pressed;        // went down at this poll
extern uint8_t right_pressed;
extern uint8_t left_released;       // left went up at this poll
extern uint8_t right_click;         // right went up at this poll: back or close in every modal loop
extern uint8_t input_changed;       // the pointer moved or a button changed at this poll
extern uint8_t buttons_changed;     // a button changed; set by the poll, cleared only by readers

void poll_input();             // once a frame in every loop, after restore_under_cursor
void wait_buttons_released();  // polls until both buttons are up, then drops the edges
void wait_mouse_button();      // reads the pointer until a button bit is set (left in mouse_buttons)
void flush_keys();             // takes keys until none is pending
void wait_key();               // flushes, then waits for one key, left in key_ready/ascii/scan
bool mouse_in_rect(int32_t x, int32_t y, int32_t width, int32_t height);  // every button test

void reset_input_poll();  // called by reset_game_state
