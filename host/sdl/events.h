// SPDX-License-Identifier: MIT
// The SDL adapter's event record: SDL2 events translated into a plain, SDL3-shaped record that
// the rest of the host can take without including SDL.
#pragma once

#include <cstdint>

union SDL_Event;

// What an AppEvent is; the names follow SDL3's event types.
enum AppEventType : uint32_t {
  APP_EVENT_NONE = 0,                      // nothing (also every SDL event we do not translate)
  APP_EVENT_QUIT,                          // the application was asked to end
  APP_EVENT_KEY_DOWN,                      // key: a key went down (or auto-repeated)
  APP_EVENT_KEY_UP,                        // key: a key went up
  APP_EVENT_TEXT_INPUT,                    // text: UTF-8 typed by the player
  APP_EVENT_MOUSE_MOTION,                  // motion
  APP_EVENT_MOUSE_BUTTON_DOWN,             // button
  APP_EVENT_MOUSE_BUTTON_UP,               // button
  APP_EVENT_MOUSE_WHEEL,                   // wheel
  APP_EVENT_WINDOW_RESIZED,                // window: data1 x data2 is the new size in window units
  APP_EVENT_WINDOW_PIXEL_SIZE_CHANGED,     // window: the drawable size changed
  APP_EVENT_WINDOW_DISPLAY_SCALE_CHANGED,  // window: moved to a display of another scale
  APP_EVENT_WINDOW_MOUSE_ENTER,            // window: the pointer entered it
  APP_EVENT_WINDOW_MOUSE_LEAVE,            // window: the pointer left it
  APP_EVENT_WINDOW_FOCUS_GAINED,           // window: it took keyboard focus
  APP_EVENT_WINDOW_FOCUS_LOST,             // window: it lost keyboard focus
  APP_EVENT_WINDOW_CLOSE_REQUESTED,        // window: its close button was pressed
  APP_EVENT_WINDOW_EXPOSED,                // window: it must be redrawn
};

// Key codes; the values are SDL's (the same in SDL2 and SDL3), so the adapter copies them through.
// Printable keys are their lower-case character ('a', '0', ' ').
constexpr int32_t APP_KEY_SCANCODE_MASK = 1 << 30;
constexpr int32_t APP_KEY_RETURN = '\r';
constexpr int32_t APP_KEY_ESCAPE = 27;
constexpr int32_t APP_KEY_BACKSPACE = 8;
constexpr int32_t APP_KEY_TAB = '\t';
constexpr int32_t APP_KEY_SPACE = ' ';
constexpr int32_t APP_KEY_DELETE = 127;
constexpr int32_t APP_KEY_F1 = 58 | APP_KEY_SCANCODE_MASK;  // F2..F12 follow in order
constexpr int32_t APP_KEY_F2 = 59 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_F3 = 60 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_F4 = 61 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_F5 = 62 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_F6 = 63 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_F7 = 64 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_F8 = 65 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_F9 = 66 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_F10 = 67 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_F11 = 68 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_F12 = 69 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_INSERT = 73 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_HOME = 74 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_PAGEUP = 75 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_END = 77 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_PAGEDOWN = 78 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_RIGHT = 79 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_LEFT = 80 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_DOWN = 81 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_UP = 82 | APP_KEY_SCANCODE_MASK;
constexpr int32_t APP_KEY_KP_ENTER = 88 | APP_KEY_SCANCODE_MASK;

// Modifier bits of AppKeyEvent::mod; the values are SDL's.
constexpr uint16_t APP_KMOD_LSHIFT = 0x0001;
constexpr uint16_t APP_KMOD_RSHIFT = 0x0002;
constexpr uint16_t APP_KMOD_LCTRL = 0x0040;
constexpr uint16_t APP_KMOD_RCTRL = 0x0080;
constexpr uint16_t APP_KMOD_LALT = 0x0100;
constexpr uint16_t APP_KMOD_RALT = 0x0200;
constexpr uint16_t APP_KMOD_SHIFT = APP_KMOD_LSHIFT | APP_KMOD_RSHIFT;
constexpr uint16_t APP_KMOD_CTRL = APP_KMOD_LCTRL | APP_KMOD_RCTRL;
constexpr uint16_t APP_KMOD_ALT = APP_KMOD_LALT | APP_KMOD_RALT;

// Mouse buttons (SDL's numbering) and the wheel's flipped direction.
constexpr uint8_t APP_BUTTON_LEFT = 1;
constexpr uint8_t APP_BUTTON_MIDDLE = 2;
constexpr uint8_t APP_BUTTON_RIGHT = 3;
constexpr uint32_t APP_MOUSEWHEEL_FLIPPED = 1;

struct AppKeyEvent {
  int32_t key;       // key code (APP_KEY_* or a character)
  int32_t scancode;  // the physical key's USB scan code
  uint16_t mod;      // APP_KMOD_* bits held at the time
  uint8_t down;      // 1 for a press
  uint8_t repeat;    // 1 for an auto-repeat
};

struct AppTextEvent {
  char text[32];  // UTF-8, NUL-terminated
};

// Positions are in logical (game-area) coordinates once a renderer has a logical size, as SDL2
// delivers them; outside the shown area they can be negative or past the area's size.
struct AppMotionEvent {
  float x, y;        // position
  float xrel, yrel;  // relative motion since the last motion event
  uint32_t state;    // buttons held, bit (button - 1)
};

struct AppButtonEvent {
  uint8_t button;  // APP_BUTTON_*
  uint8_t down;    // 1 for a press
  uint8_t clicks;  // 1 single, 2 double, ...
  float x, y;      // position
};

struct AppWheelEvent {
  float x, y;                    // precise amounts (SDL3's float fields)
  int32_t integer_x, integer_y;  // whole steps
  uint32_t direction;            // APP_MOUSEWHEEL_FLIPPED when the system flips the wheel
  float mouse_x, mouse_y;        // pointer position
};

struct AppWindowEvent {
  int32_t data1, data2;  // event-dependent (a new size)
};

struct AppEvent {
  uint32_t type;       // AppEventType
  uint32_t window_id;  // SDL's window id, 0 when not about a window
  union {
    AppKeyEvent key;
    AppTextEvent text;
    AppMotionEvent motion;
    AppButtonEvent button;
    AppWheelEvent wheel;
    AppWindowEvent window;
  };
};

// Called by the app-callback runner and the tests: translates one SDL event (APP_EVENT_NONE
// for kinds we do not use).
void sdl_translate_event(const SDL_Event* in, AppEvent* out);

// Called by the app-callback runner: takes the next pending event, waiting up to timeout_ms
// (0: do not wait). False when none came; true with type APP_EVENT_NONE for an event of a kind
// we do not use.
bool sdl_next_event(AppEvent* out, int32_t timeout_ms);

