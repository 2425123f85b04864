// SPDX-License-Identifier: MIT
// The input poll: a pending key runs its command first; otherwise the pointer is read.
#include "game/gfx/input_poll.h"

#include "game/services.h"
#include "game/ui/keyboard_commands.h"

int32_t cursor_x = 0;
int32_t cursor_y = 0;
int32_t prev_cursor_x = 0;
int32_t prev_cursor_y = 0;
uint8_t left_held = 0;
uint8_t right_held = 0;
uint8_t prev_left_held = 0;
uint8_t prev_right_held = 0;
uint8_t left_pressed = 0;
uint8_t right_pressed = 0;
uint8_t left_released = 0;
uint8_t right_click = 0;
uint8_t input_changed = 0;
uint8_t buttons_changed = 0;

void poll_input() {
  // A poll that took a key leaves the pointer as last read; mouse_buttons then holds only
  // what the key command pressed.
  if (!handle_key_command()) svc_read_mouse();
  prev_cursor_x = cursor_x;
  prev_cursor_y = cursor_y;
  prev_left_held = left_held;
  prev_right_held = right_held;
  cursor_x = host_mouse_x;
  cursor_y = host_mouse_y;
  input_changed = 0;
  left_held = right_held = left_pressed = right_pressed = left_released = right_click = 0;
  right_held = (mouse_buttons & 2) != 0;
  left_held = (mouse_buttons & 1) != 0;
  if (cursor_x != prev_cursor_x || cursor_y != prev_cursor_y) input_changed = 1;
  if (left_held != prev_left_held) {
    input_changed = buttons_changed = 1;
    if (left_held) {
      left_pressed = 1;
    } else {
      left_released = 1;
    }
  }
  if (right_held != prev_right_held) {
    input_changed = buttons_changed = 1;
    if (right_held) {
      right_pressed = 1;
    } else {
      right_click = 1;
    }
  }
  mouse_buttons = 0;
}

void wait_buttons_released() {
  do {
    poll_input();
  } while (left_held != 0 || right_held != 0);
  // The release that ended the wait is not a click for the caller.
  right_click = left_released = right_pressed = left_pressed = 0;
}

void wait_mouse_button() {
  svc_read_mouse();
  while (mouse_buttons == 0) {
    svc_wait_frame();  // sleep a frame between reads instead of spinning
    svc_read_mouse();
  }
}

void flush_keys() {
  do {
    svc_poll_key();
  } while (key_ready != 0);
}

void wait_key() {
  flush_keys();
  svc_poll_key();
  while (key_ready == 0) {
    svc_wait_frame();  // as in wait_mouse_button; a closing window ends the engine in the poll
    svc_poll_key();
  }
}

bool mouse_in_rect(int32_t x, int32_t y, int32_t width, int32_t height) {
  return x <= cursor_x && cursor_x < int64_t{x} + width && y <= cursor_y && cursor_y < int64_t{y} + height;
}

void reset_input_poll() {
  cursor_x = cursor_y = prev_cursor_x = prev_cursor_y = 0;
  left_held = right_held = prev_left_held = prev_right_held = 0;
  left_pressed = right_pressed = left_released = right_click = 0;
  input_changed = buttons_changed = 0;
}
