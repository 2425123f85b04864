// SPDX-License-Identifier: MIT
// Host input: the events and mouse state the engine reads, the key and text translation into
// DOS codes, the pointer model with its clip window, and the mouse lock.
#pragma once

#include <cstdint>

struct AppEvent;

// ---- What crosses from the main thread to the engine ----

enum HostEventType : int32_t {
  HOST_EVENT_QUIT = 1,    // the window was closed
  HOST_EVENT_KEY = 2,     // key, flags
  HOST_EVENT_TEXT = 3,    // code_point
  HOST_EVENT_BUTTON = 4,  // x, y, button
  HOST_EVENT_WHEEL = 5,   // wheel
};

enum HostKey : int32_t {
  HOST_KEY_NONE = 0,
  HOST_KEY_ESCAPE = 1,
  HOST_KEY_ENTER = 2,
  HOST_KEY_BACKSPACE = 3,
  HOST_KEY_DELETE = 4,
  HOST_KEY_INSERT = 5,
  HOST_KEY_HOME = 6,
  HOST_KEY_END = 7,
  HOST_KEY_LEFT = 8,
  HOST_KEY_RIGHT = 9,
  HOST_KEY_UP = 10,
  HOST_KEY_DOWN = 11,
  HOST_KEY_F1 = 12,
  HOST_KEY_F2 = 13,
  HOST_KEY_F3 = 14,
  HOST_KEY_F4 = 15,
  HOST_KEY_F5 = 16,
  HOST_KEY_D = 17,
  HOST_KEY_F = 18,
  HOST_KEY_X = 19,
  HOST_KEY_1 = 20,
  HOST_KEY_2 = 21,
  HOST_KEY_3 = 22,
  HOST_KEY_4 = 23,
  HOST_KEY_5 = 24,
  HOST_KEY_6 = 25,
  HOST_KEY_7 = 26,
  HOST_KEY_8 = 27,
};

constexpr int32_t HOST_EVENT_FLAG_ALT = 1;  // HostEvent::flags: an Alt key was held

// One input event for the engine.
struct HostEvent {
  int32_t type;        // HostEventType
  int32_t key;         // HostKey (key events)
  int32_t flags;       // HOST_EVENT_FLAG_ALT (key events)
  int32_t code_point;  // Unicode code point (text events)
  int32_t x, y;        // game pixels (button events)
  int32_t button;      // 1 left, 2 right, 4 middle (button events)
  int32_t wheel;       // +1 or -1 (wheel events)
};
static_assert(sizeof(HostEvent) == 32);

constexpr int32_t MOUSE_ARROW_LEFT = 1;
constexpr int32_t MOUSE_ARROW_RIGHT = 2;
constexpr int32_t MOUSE_ARROW_UP = 4;
constexpr int32_t MOUSE_ARROW_DOWN = 8;

// The mouse as the engine sees it: live, or a snapshot taken at a button change.
struct MouseState {
  int32_t x, y;     // game pixels inside the clip window, 0..width and 0..height by default
  int32_t buttons;  // bit 0 left, bit 1 right, bit 2 middle
  int32_t arrows;   // held arrow keys: MOUSE_ARROW_*
  int32_t inside;   // the pointer is over the game area
  int32_t focused;  // the window has keyboard focus
  int32_t quit;     // a quit was requested
};

// The game's pointer inside the clip window the game sets.
struct PointerModel {
  int32_t width, height;       // the game area
  int32_t x0, y0, x1, y1;      // clip window, inclusive bounds
  int32_t x, y;                // rounded position
  double fx, fy;               // exact position
  int32_t inside;              // over the game area
  int32_t margin;              // window pixels near an edge that snap to the clip edge
};

constexpr int32_t HOST_EVENT_RING = 64;  // events and snapshots kept before the oldest is dropped

// ---- Main thread ----

// Called by host_init: clears every input field and sets up the pointer; false when the
// pointer configuration is refused.
bool host_input_reset(int32_t width, int32_t height, bool headless, bool mouse_lock_wanted);
// Called by app_handle_event with every event while the engine runs.
void host_handle_event(const AppEvent& event);
bool host_is_active();       // called by app_update_rate: focused and pointer inside
bool host_lock_mouse();      // called by host_init and on the next counted click
bool host_confine_mouse();   // called by the lock and on window-size changes
void host_update_cursor();   // called after pointer moves: hides the system cursor over the game
// Called by host_present: takes the warp request and the pointer's logical window position.
bool host_take_warp(float* logical_x, float* logical_y);
// Called by host_shutdown: forgets the mouse-lock state once SDL has released it.
void host_input_forget_lock();

// ---- Engine thread ----

bool host_wait_event(HostEvent* out, int32_t timeout_ms);  // svc_poll_key: oldest event
void host_wait_until(uint64_t deadline_ms);                 // the pacers and timer waits
void host_read_mouse(MouseState* out);       // svc_read_mouse: oldest snapshot or the live state
void host_get_mouse_state(MouseState* out);  // svc_get_arrow_keys: the live state
void host_set_mouse_clip(int32_t x0, int32_t y0, int32_t x1, int32_t y1);  // svc_set_mouse_window
void host_set_mouse_pos(int32_t x, int32_t y);                             // svc_set_mouse_pos
bool host_is_quitting();                                    // svc_read_mouse and the waits
int32_t host_take_focus_change();                           // the game's focus hook; always -1
// Called by svc_poll_key: the DOS character and scan code of an event; false for no key.
bool input_translate_event(const HostEvent& event, uint8_t* out_ascii, uint8_t* out_scan);

// ---- Either thread ----

void host_request_quit();  // engine_exit, app_quit: sets the quit flag and wakes every wait

// ---- Internal, exposed for the tests ----

void host_push_event(const HostEvent& event);  // queues under the mutex and signals
void host_push_text(const char* utf8);         // one text event per code point
// Decodes one code point at text[*pos] (U+FFFD and one byte for bad input); advances *pos.
int32_t utf8_next(const char* text, int32_t* pos);
// The DOS code page character of a code point, 0 when it has none.
uint8_t cp437_from_code_point(int32_t code_point);
// The HostKey and arrow bit of a key code (APP_KEY_* or a character).
HostKey host_key_from_keycode(int32_t keycode, int32_t* out_arrow_bit);

bool pointer_init(PointerModel* p, int32_t width, int32_t height, int32_t margin);
bool pointer_set_clip(PointerModel* p, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void pointer_set_position(PointerModel* p, int32_t x, int32_t y);
void pointer_move_absolute(PointerModel* p, double ax, double ay);
void pointer_move_relative(PointerModel* p, double dx, double dy);
void pointer_leave(PointerModel* p);
void pointer_clamp(PointerModel* p);
void pointer_get_window_pos(const PointerModel* p, double* out_x, double* out_y);
