// SPDX-License-Identifier: MIT
// Host input: SDL events (as AppEvents) into the engine's event ring and mouse state, the
// condition the engine's waits sleep on, and the mouse lock.
#include "host/input.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "host/clock.h"
#include "host/display.h"
#include "host/sdl/events.h"
#include "host/sdl/video.h"

namespace {

// Everything below is guarded by input_mutex.
struct InputState {
  // Both rings hold HOST_EVENT_RING entries; the next free slot is (head + count) %
  // HOST_EVENT_RING, so only the head and the count need to be kept.
  HostEvent events[HOST_EVENT_RING];         // event_ring, oldest at events_head
  int32_t events_head, events_count;
  MouseState history[HOST_EVENT_RING];       // mouse_history: snapshots at button changes
  int32_t history_head, history_count;
  MouseState mouse;                          // mouse_state, the live state
  PointerModel pointer;                      // pointer_model
  int32_t headless;
  int32_t quit_requested;
  // Whether the pointer is over the window or game area, as host_is_active sees it. Enter, leave
  // and move events set it; losing the focus clears mouse.inside but not this.
  int32_t pointer_inside;
  // Set when the engine moves the pointer or its clip; host_take_warp reads and clears it.
  int32_t warp_requested;
  int32_t mouse_lock_wanted;
  int32_t relative_mouse_active;
  // The last lock attempt failed; the next button press the game accepts tries again.
  int32_t mouse_lock_pending;
  // The visibility last asked of SDL, so host_update_cursor calls it only on a change.
  int32_t cursor_hidden;
  int32_t focus_change;                      // nothing sets it; the game's hook reads -1
};

std::mutex input_mutex;
std::condition_variable input_condition;
InputState input = {};

// The caller holds the mutex. A full ring gives up its oldest event: the head moves on by one, the
// count drops by one, and the new event lands in the slot just freed. The newest input therefore
// survives when the engine does not read for a while.
void push_event_locked(const HostEvent& event) {
  if (input.events_count == HOST_EVENT_RING) {
    input.events_head = (input.events_head + 1) % HOST_EVENT_RING;
    --input.events_count;
  }
  input.events[(input.events_head + input.events_count) % HOST_EVENT_RING] = event;
  ++input.events_count;
  input_condition.notify_one();
}

// host_push_mouse_snapshot: the caller holds the mutex; snapshots wake nobody.
void push_mouse_snapshot_locked() {
  if (input.history_count == HOST_EVENT_RING) {
    input.history_head = (input.history_head + 1) % HOST_EVENT_RING;
    --input.history_count;
  }
  input.history[(input.history_head + input.history_count) % HOST_EVENT_RING] = input.mouse;
  ++input.history_count;
}

// Copies the position and the inside flag only; buttons, arrows, focus and quit in the live state
// are kept by the event handling.
void sync_mouse_from_pointer() {
  input.mouse.x = input.pointer.x;
  input.mouse.y = input.pointer.y;
  input.mouse.inside = input.pointer.inside;
}

// The release step when the pointer leaves the window or the window loses focus.
void release_locked() {
  // The snapshot is taken before the pointer is moved to its resting place, so the release is
  // reported where the pointer last was. With no button held there is nothing to report and no
  // snapshot is queued.
  if (input.mouse.buttons != 0) {
    input.mouse.buttons = 0;
    push_mouse_snapshot_locked();
  }
  pointer_leave(&input.pointer);
  sync_mouse_from_pointer();
}

void move_pointer_locked(float x, float y) {
  pointer_move_absolute(&input.pointer, x, y);
  sync_mouse_from_pointer();
  input.pointer_inside = input.pointer.inside;
}

// The button's bit in MouseState::buttons; 0 means a button the game does not get.
int32_t button_bit(uint8_t sdl_button) {
  switch (sdl_button) {
    case APP_BUTTON_LEFT: return 1;
    case APP_BUTTON_RIGHT: return 2;
    case APP_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

// CP437 codes of the accented letters a player can type; the rest of the upper half has no
// text key in the game.
struct Cp437Pair {
  int32_t code_point;
  uint8_t cp437;
};
constexpr Cp437Pair CP437_PAIRS[] = {
    {0xC7, 0x80}, {0xFC, 0x81}, {0xE9, 0x82}, {0xE2, 0x83}, {0xE4, 0x84}, {0xE0, 0x85},
    {0xE5, 0x86}, {0xE7, 0x87}, {0xEA, 0x88}, {0xEB, 0x89}, {0xE8, 0x8A}, {0xEF, 0x8B},
    {0xEE, 0x8C}, {0xEC, 0x8D}, {0xC4, 0x8E}, {0xC5, 0x8F}, {0xC9, 0x90}, {0xE6, 0x91},
    {0xC6, 0x92}, {0xF4, 0x93}, {0xF6, 0x94}, {0xF2, 0x95}, {0xFB, 0x96}, {0xF9, 0x97},
    {0xFF, 0x98}, {0xD6, 0x99}, {0xDC, 0x9A}, {0xE1, 0xA0}, {0xED, 0xA1}, {0xF3, 0xA2},
    {0xFA, 0xA3}, {0xF1, 0xA4}, {0xD1, 0xA5}, {0xAA, 0xA6}, {0xBA, 0xA7}, {0xDF, 0xE1},
};
// Ties the table to its expected length, so a pair lost or doubled in an edit stops the build.
static_assert(sizeof(CP437_PAIRS) / sizeof(CP437_PAIRS[0]) == 36);

// DOS scan codes of the keys the game reads without Alt, by HostKey.
struct KeyCodes {
  uint8_t ascii;
  uint8_t scan;
  uint8_t alt_scan;
};
constexpr KeyCodes KEY_CODES[] = {
    {0, 0, 0},        // none
    {27, 0, 0},       // Escape
    {13, 0, 0},       // Enter
    {8, 0, 0},        // Backspace
    {0, 0x53, 0},     // Delete
    {0, 0x52, 0},     // Insert
    {0, 0x47, 0},     // Home
    {0, 0x4F, 0},     // End
    {0, 0x4B, 0},     // Left
    {0, 0x4D, 0},     // Right
    {0, 0x48, 0},     // Up
    {0, 0x50, 0},     // Down
    {0, 0x3B, 0x68},  // F1
    {0, 0x3C, 0},     // F2
    {0, 0x3D, 0x6A},  // F3
    {0, 0x3E, 0},     // F4
    {0, 0x3F, 0},     // F5
    {0, 0, 0x20},     // D: the letter itself arrives as text
    {0, 0, 0x21},     // F
    {0, 0, 0x2D},     // X
    {0, 0, 0x78},     // 1 .. 8
    {0, 0, 0x79},
    {0, 0, 0x7A},
    {0, 0, 0x7B},
    {0, 0, 0x7C},
    {0, 0, 0x7D},
    {0, 0, 0x7E},
    {0, 0, 0x7F},
};
// The table is indexed directly by HostKey, so its rows must stay in the order of the enum. This
// catches a wrong row count, but not two rows swapped.
static_assert(sizeof(KEY_CODES) / sizeof(KEY_CODES[0]) == HOST_KEY_8 + 1);

}  // namespace

// ---- Key and text translation ----

HostKey host_key_from_keycode(int32_t keycode, int32_t* out_arrow_bit) {
  *out_arrow_bit = 0;
  // Letters are matched by their lower-case keycodes. An arrow key yields both a HostKey, for the
  // queued press, and a bit, for the held state in MouseState::arrows.
  switch (keycode) {
    case APP_KEY_BACKSPACE: return HOST_KEY_BACKSPACE;
    case APP_KEY_RETURN:
    case APP_KEY_KP_ENTER: return HOST_KEY_ENTER;
    case APP_KEY_ESCAPE: return HOST_KEY_ESCAPE;
    case 'd': return HOST_KEY_D;
    case 'f': return HOST_KEY_F;
    case 'x': return HOST_KEY_X;
    case APP_KEY_DELETE: return HOST_KEY_DELETE;
    case APP_KEY_F1: return HOST_KEY_F1;
    case APP_KEY_F2: return HOST_KEY_F2;
    case APP_KEY_F3: return HOST_KEY_F3;
    case APP_KEY_F4: return HOST_KEY_F4;
    case APP_KEY_F5: return HOST_KEY_F5;
    case APP_KEY_INSERT: return HOST_KEY_INSERT;
    case APP_KEY_HOME: return HOST_KEY_HOME;
    case APP_KEY_END: return HOST_KEY_END;
    case APP_KEY_RIGHT: *out_arrow_bit = MOUSE_ARROW_RIGHT; return HOST_KEY_RIGHT;
    case APP_KEY_LEFT: *out_arrow_bit = MOUSE_ARROW_LEFT; return HOST_KEY_LEFT;
    case APP_KEY_DOWN: *out_arrow_bit = MOUSE_ARROW_DOWN; return HOST_KEY_DOWN;
    case APP_KEY_UP: *out_arrow_bit = MOUSE_ARROW_UP; return HOST_KEY_UP;
    default: break;
  }
  // The digits are consecutive in both sets: '3' gives HOST_KEY_1 + 2.
  if (keycode >= '1' && keycode <= '8') return static_cast<HostKey>(HOST_KEY_1 + (keycode - '1'));
  return HOST_KEY_NONE;
}

// Decodes one code point at *pos and moves *pos past it. A malformed sequence advances by one byte
// only and yields U+FFFD, so decoding resumes at the very next byte and a loop over the text
// cannot stall. The caller tests for the terminating NUL first, because a NUL is decoded like any
// other byte and would move *pos beyond the end.
int32_t utf8_next(const char* text, int32_t* pos) {
  const auto* s = reinterpret_cast<const unsigned char*>(text) + *pos;
  const int32_t lead = s[0];
  constexpr int32_t REPLACEMENT = 0xFFFD;
  if (lead < 0x80) {
    *pos += 1;
    return lead;
  }
  int32_t extra;
  int32_t value;
  // Leads 192 and 193 are left out because they could only encode values below 0x80 in two bytes.
  // For "é", bytes 0xC3 0xA9: the lead leaves 3, and (3 << 6) | 0x29 gives 0xE9.
  if (lead >= 194 && lead <= 223) {
    extra = 1;
    value = lead & 0x1F;
  } else if (lead >= 224 && lead <= 239) {
    extra = 2;
    value = lead & 0x0F;
  } else if (lead >= 240 && lead <= 244) {
    extra = 3;
    value = lead & 0x07;
  } else {
    *pos += 1;
    return REPLACEMENT;
  }
  // A NUL is not a continuation byte, so a sequence cut by the end of the text stops here.
  for (int32_t i = 1; i <= extra; ++i) {
    if (s[i] < 128 || s[i] > 191) {
      *pos += 1;
      return REPLACEMENT;
    }
    value = (value << 6) | (s[i] & 0x3F);
  }
  // Rejects what the byte ranges alone let through: values encoded longer than needed (0xE0 0x80
  // 0x80 decodes to 0), surrogates, and values above the last code point, which a lead of 244 can
  // still reach.
  if ((extra == 2 && value < 0x800) || (extra == 3 && value < 0x10000) ||
      (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
    *pos += 1;
    return REPLACEMENT;
  }
  *pos += 1 + extra;
  return value;
}

// Printable ASCII is the same in both sets. 0 means the character has no key in the game; that
// covers control characters and U+FFFD too.
uint8_t cp437_from_code_point(int32_t code_point) {
  if (code_point >= 0x20 && code_point <= 0x7E) return static_cast<uint8_t>(code_point);
  for (const Cp437Pair& pair : CP437_PAIRS) {
    if (pair.code_point == code_point) return pair.cp437;
  }
  return 0;
}

// Turns a queued event into the DOS pair of ASCII and scan code. False means the event stands for
// no key; both outputs are then 0.
bool input_translate_event(const HostEvent& event, uint8_t* out_ascii, uint8_t* out_scan) {
  *out_ascii = 0;
  *out_scan = 0;
  switch (event.type) {
    case HOST_EVENT_TEXT:
      *out_ascii = cp437_from_code_point(event.code_point);
      return *out_ascii != 0;
    case HOST_EVENT_WHEEL:
      // The wheel acts as the "+" and "-" keys, up being "+".
      if (event.wheel == 0) return false;
      *out_ascii = event.wheel > 0 ? '+' : '-';
      return true;
    case HOST_EVENT_KEY: {
      // Bounds the key before it indexes KEY_CODES.
      if (event.key <= HOST_KEY_NONE || event.key > HOST_KEY_8) return false;
      const KeyCodes& codes = KEY_CODES[event.key];
      // With Alt only the Alt scan code counts, so a key without one, such as Enter, gives
      // nothing. D without Alt gives nothing here either, which keeps the letter from arriving
      // twice, once as a key and once as text.
      if (event.flags & HOST_EVENT_FLAG_ALT) {
        *out_scan = codes.alt_scan;
      } else {
        *out_ascii = codes.ascii;
        *out_scan = codes.scan;
      }
      return *out_ascii != 0 || *out_scan != 0;
    }
    default:
      return false;
  }
}

// ---- Pointer model ----

void pointer_clamp(PointerModel* p) {
  // Each function that changes the position or the clip ends here, which keeps fx and fy inside
  // the clip and the integer x and y in step with them.
  if (p->fx < p->x0) p->fx = p->x0;
  if (p->fx > p->x1) p->fx = p->x1;
  if (p->fy < p->y0) p->fy = p->y0;
  if (p->fy > p->y1) p->fy = p->y1;
  // The clip's bounds are inclusive, so with the default clip the pointer reaches x = width
  // and y = height at the edges: the game scrolls right and down there. Whatever indexes the
  // frame with the position clips it itself.
  p->x = static_cast<int32_t>(p->fx + 0.5);
  // Adding a half before truncating rounds to the nearest pixel: 10.5 becomes 11. The fraction
  // stays in fy, so small relative moves add up instead of being lost.
  p->y = static_cast<int32_t>(p->fy + 0.5);
}

// Starts with the clip covering the whole area and the pointer in its centre. A refused size
// leaves the model untouched.
bool pointer_init(PointerModel* p, int32_t width, int32_t height, int32_t margin) {
  if (width <= 0 || height <= 0 || margin < 0) return false;
  *p = {};
  p->width = width;
  p->height = height;
  p->x0 = 0;
  p->y0 = 0;
  p->x1 = width;
  p->y1 = height;
  p->fx = width / 2.0;
  p->fy = height / 2.0;
  p->inside = 1;
  p->margin = margin;
  pointer_clamp(p);
  return true;
}

// An empty or inverted clip is refused and the old one kept. The strict comparison also keeps the
// divisors in pointer_get_window_pos from being 0.
bool pointer_set_clip(PointerModel* p, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (!(x0 < x1 && y0 < y1)) return false;
  p->x0 = x0;
  p->y0 = y0;
  p->x1 = x1;
  p->y1 = y1;
  pointer_clamp(p);
  return true;
}

void pointer_set_position(PointerModel* p, int32_t x, int32_t y) {
  p->fx = x;
  p->fy = y;
  p->inside = 1;
  pointer_clamp(p);
}

void pointer_leave(PointerModel* p) {
  p->inside = 0;
  // Rest one pixel inside the edge the pointer left by, so coming back does not scroll.
  if (p->x <= p->x0) p->fx = p->x0 + 1;
  // The tests read the rounded x and y, which stay as they were until the clamp below: with x1 =
  // 640 and x = 640, fx becomes 639 and x follows. A pointer that left from the middle keeps its
  // position.
  if (p->x >= p->x1) p->fx = p->x1 - 1;
  if (p->y <= p->y0) p->fy = p->y0 + 1;
  if (p->y >= p->y1) p->fy = p->y1 - 1;
  pointer_clamp(p);
}

// Maps a position in the game area onto the clip, so the full width of the area always spans the
// full width of the clip.
void pointer_move_absolute(PointerModel* p, double ax, double ay) {
  // Written as a negated range test so that a NaN coordinate also counts as outside.
  if (!(ax >= 0 && ax < p->width && ay >= 0 && ay < p->height)) {
    pointer_leave(p);
    return;
  }
  // A margin near each edge snaps to the clip edge, so the edge scroll is easy to reach.
  const double mx = 2 * p->margin < p->width ? p->margin : 0;
  // In an area too small for two margins the snap is dropped, or no room would be left between
  // them: a margin of 8 needs more than 16 units.
  const double my = 2 * p->margin < p->height ? p->margin : 0;
  if (ax < mx) {
    p->fx = p->x0;
  } else if (ax >= p->width - mx) {
    p->fx = p->x1;
  } else {
    // With a width of 640, a margin of 8 and a clip of 100 to 300, ax = 320 gives 200, ax = 5
    // snaps to 100 and ax = 632 snaps to 300.
    p->fx = p->x0 + static_cast<double>(p->x1 - p->x0) * ax / p->width;
  }
  if (ay < my) {
    p->fy = p->y0;
  } else if (ay >= p->height - my) {
    p->fy = p->y1;
  } else {
    p->fy = p->y0 + static_cast<double>(p->y1 - p->y0) * ay / p->height;
  }
  p->inside = 1;
  pointer_clamp(p);
}

// Scales movement by the same ratio as the absolute mapping: with a clip 320 wide in an area of
// 640, dx = 10 moves 5. Relative motion cannot leave the area; the clamp stops it at the clip
// edge.
void pointer_move_relative(PointerModel* p, double dx, double dy) {
  p->inside = 1;
  p->fx += static_cast<double>(p->x1 - p->x0) * dx / p->width;
  p->fy += static_cast<double>(p->y1 - p->y0) * dy / p->height;
  pointer_clamp(p);
}

// The inverse of the proportional mapping, for placing the system pointer. The result stops at
// width - 1 and height - 1, because pointer_move_absolute takes width itself as outside and would
// make the pointer leave.
void pointer_get_window_pos(const PointerModel* p, double* out_x, double* out_y) {
  double x = (p->fx - p->x0) * p->width / (p->x1 - p->x0);
  double y = (p->fy - p->y0) * p->height / (p->y1 - p->y0);
  if (x < 0) x = 0;
  if (x > p->width - 1) x = p->width - 1;
  if (y < 0) y = 0;
  if (y > p->height - 1) y = p->height - 1;
  *out_x = x;
  *out_y = y;
}

// ---- Main thread ----

bool host_input_reset(int32_t width, int32_t height, bool headless, bool mouse_lock_wanted) {
  // Clears everything, including queued events and a quit request, before the size is checked, so
  // a false result leaves an emptied state behind.
  std::lock_guard<std::mutex> lock(input_mutex);
  input = {};
  input.headless = headless ? 1 : 0;
  // Without a window no enter event will come, so a headless pointer counts as inside from the
  // start.
  input.pointer_inside = headless ? 1 : 0;
  input.mouse_lock_wanted = mouse_lock_wanted ? 1 : 0;
  input.focus_change = -1;
  if (!pointer_init(&input.pointer, width, height, 8)) return false;
  sync_mouse_from_pointer();
  // Overrides the model's initial inside flag: with a window, the live state reports outside until
  // an enter or move event arrives.
  input.mouse.inside = input.pointer_inside;
  input.mouse.focused = 1;
  return true;
}

// Only the record of the lock is dropped; no SDL call is made. mouse_lock_wanted stays, so
// host_lock_mouse can set the lock up again.
void host_input_forget_lock() {
  std::lock_guard<std::mutex> lock(input_mutex);
  input.relative_mouse_active = 0;
  input.mouse_lock_pending = 0;
  input.cursor_hidden = 0;
}

void host_handle_event(const AppEvent& event) {
  // The renderer's logical size has already put SDL2's pointer coordinates into game-area
  // units, so they are used as they come.
  if (host_handle_window_size_key(event)) return;

  // These collect work for after the locked block. host_push_text, host_lock_mouse and
  // host_update_cursor take input_mutex themselves, and std::mutex is not recursive, so calling
  // them inside the block would deadlock.
  bool update_min_size = false;
  bool reconfine = false;
  bool retry_lock = false;
  bool update_cursor = false;
  const char* text = nullptr;
  {
    std::lock_guard<std::mutex> lock(input_mutex);
    switch (event.type) {
      case APP_EVENT_QUIT: {
        // Shown in the live state and queued as an event, but quit_requested stays clear; only
        // host_request_quit sets it, and with it ends the waits.
        input.mouse.quit = 1;
        HostEvent quit = {};
        quit.type = HOST_EVENT_QUIT;
        push_event_locked(quit);
        break;
      }
      case APP_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
      case APP_EVENT_WINDOW_DISPLAY_SCALE_CHANGED:
        update_min_size = true;
        [[fallthrough]];
      case APP_EVENT_WINDOW_RESIZED:
        // The confinement rectangle is computed from the window's layout, so a resize makes it
        // stale. Relative mode does not use one.
        reconfine = input.mouse_lock_wanted && !input.relative_mouse_active;
        break;
      case APP_EVENT_WINDOW_MOUSE_ENTER:
        input.pointer_inside = 1;
        // Brings the pointer back at its resting position until the next motion event gives the
        // real one.
        pointer_set_position(&input.pointer, input.pointer.x, input.pointer.y);
        sync_mouse_from_pointer();
        break;
      case APP_EVENT_WINDOW_MOUSE_LEAVE:
        input.pointer_inside = 0;
        release_locked();
        update_cursor = true;
        break;
      case APP_EVENT_WINDOW_FOCUS_GAINED:
        input.mouse.focused = 1;
        break;
      case APP_EVENT_WINDOW_FOCUS_LOST:
        input.mouse.focused = 0;
        // The key-up of an arrow released while another window has the focus would not arrive
        // here, and the arrow would stay held.
        input.mouse.arrows = 0;
        release_locked();
        break;
      case APP_EVENT_KEY_DOWN:
      case APP_EVENT_KEY_UP: {
        int32_t arrow = 0;
        const HostKey key = host_key_from_keycode(event.key.key, &arrow);
        if (event.type == APP_EVENT_KEY_UP) {
          input.mouse.arrows &= ~arrow;
          break;
        }
        input.mouse.arrows |= arrow;
        // Key repeats keep the arrow bit set but queue nothing, so a held key is one event.
        if (!event.key.repeat && key != HOST_KEY_NONE) {
          HostEvent e = {};
          e.type = HOST_EVENT_KEY;
          e.key = key;
          e.flags = (event.key.mod & APP_KMOD_ALT) ? HOST_EVENT_FLAG_ALT : 0;
          push_event_locked(e);
        }
        break;
      }
      case APP_EVENT_TEXT_INPUT:
        // Points into the event, which outlives this call; the text is pushed once the mutex is
        // free.
        text = event.text.text;
        break;
      case APP_EVENT_MOUSE_MOTION:
        if (input.relative_mouse_active) {
          pointer_move_relative(&input.pointer, event.motion.xrel, event.motion.yrel);
          sync_mouse_from_pointer();
          input.pointer_inside = input.pointer.inside;
        } else {
          move_pointer_locked(event.motion.x, event.motion.y);
        }
        update_cursor = true;
        break;
      case APP_EVENT_MOUSE_BUTTON_DOWN:
      case APP_EVENT_MOUSE_BUTTON_UP: {
        if (!input.relative_mouse_active) {
          move_pointer_locked(event.button.x, event.button.y);
          update_cursor = true;
        }
        const int32_t bit = button_bit(event.button.button);
        if (bit == 0) break;
        if (event.type == APP_EVENT_MOUSE_BUTTON_UP) {
          // A release is taken even outside the game area, otherwise a drag that ends there would
          // leave the button held.
          input.mouse.buttons &= ~bit;
          push_mouse_snapshot_locked();
          break;
        }
        // A press over the letterbox bars is not the game's.
        if (!input.pointer.inside) break;
        input.mouse.buttons |= bit;
        // The snapshot lets host_read_mouse see a click that is already over by the time it is
        // called; the event below wakes a waiting engine.
        push_mouse_snapshot_locked();
        HostEvent e = {};
        e.type = HOST_EVENT_BUTTON;
        e.x = input.mouse.x;
        e.y = input.mouse.y;
        e.button = bit;
        push_event_locked(e);
        retry_lock = input.mouse_lock_pending != 0;
        break;
      }
      case APP_EVENT_MOUSE_WHEEL: {
        int32_t step = event.wheel.integer_y;
        // Smooth scrolling can report less than a whole step: y = 0.25 with integer_y = 0 still
        // counts as one step up.
        if (step == 0) step = event.wheel.y > 0 ? 1 : (event.wheel.y < 0 ? -1 : 0);
        if (event.wheel.direction == APP_MOUSEWHEEL_FLIPPED) step = -step;
        if (input.pointer.inside && step != 0) {
          HostEvent e = {};
          e.type = HOST_EVENT_WHEEL;
          // Only the direction is kept, so a step of 3 queues a single event.
          e.wheel = step > 0 ? 1 : -1;
          push_event_locked(e);
        }
        break;
      }
      default:
        break;
    }
  }
  // SDL calls are made with the input mutex released.
  if (text) host_push_text(text);
  if (update_min_size) host_update_min_size();
  if (reconfine && !host_confine_mouse()) {
    std::fprintf(stderr, "warning: could not update mouse confinement: %s\n", sdl_error());
  }
  if (retry_lock && !host_lock_mouse()) {
    std::fprintf(stderr, "could not lock the mouse: %s\n", sdl_error());
  }
  if (update_cursor) host_update_cursor();
}

bool host_is_active() {
  std::lock_guard<std::mutex> lock(input_mutex);
  return input.mouse.focused && input.pointer_inside;
}

bool host_confine_mouse() {
  float x0, y0, x1, y1;
  if (!sdl_logical_rect_in_window(&x0, &y0, &x1, &y1)) return false;
  // Rounds left and top up and right and bottom down, so the rectangle stays within the game area:
  // 10.3 to 630.7 becomes 11 to 630, a width of 619. A rectangle with nothing left is refused.
  const int32_t left = static_cast<int32_t>(std::ceil(x0));
  const int32_t top = static_cast<int32_t>(std::ceil(y0));
  const int32_t right = static_cast<int32_t>(x1);
  const int32_t bottom = static_cast<int32_t>(y1);
  if (right - left <= 0 || bottom - top <= 0) return false;
  return sdl_confine_mouse(left, top, right - left, bottom - top);
}

// Tries confinement plus a grab first and falls back to relative mode. The mutex is held only to
// read the wish and to store the outcome, not across the SDL calls. An unwanted lock counts as
// success.
bool host_lock_mouse() {
  {
    std::lock_guard<std::mutex> lock(input_mutex);
    if (!input.mouse_lock_wanted) return true;
  }
  bool relative;
  bool ok;
  if (host_confine_mouse() && sdl_grab_mouse(true)) {
    relative = false;
    ok = true;
  } else {
    // The first attempt may have got halfway, so the grab and the rectangle are reset before
    // relative mode is tried.
    sdl_grab_mouse(false);
    sdl_confine_mouse(0, 0, 0, 0);
    ok = sdl_set_relative_mouse(true);
    relative = ok;
  }
  std::lock_guard<std::mutex> lock(input_mutex);
  input.relative_mouse_active = relative ? 1 : 0;
  input.mouse_lock_pending = ok ? 0 : 1;
  return ok;
}

void host_update_cursor() {
  if (!sdl_window()) return;
  bool hide;
  {
    std::lock_guard<std::mutex> lock(input_mutex);
    if (input.relative_mouse_active) return;
    // The system cursor is hidden over the game area and shown elsewhere, such as over the
    // letterbox bars.
    hide = input.pointer.inside != 0;
    if (hide == (input.cursor_hidden != 0)) return;
    input.cursor_hidden = hide ? 1 : 0;
  }
  sdl_set_cursor_visible(!hide);
}

// Takes the request, so each one is reported once; several made in between merge into one at the
// latest position. The position is written even when the result is false, and in relative mode the
// request is dropped.
bool host_take_warp(float* logical_x, float* logical_y) {
  std::lock_guard<std::mutex> lock(input_mutex);
  const bool warp = input.warp_requested != 0;
  input.warp_requested = 0;
  double x, y;
  pointer_get_window_pos(&input.pointer, &x, &y);
  *logical_x = static_cast<float>(x);
  *logical_y = static_cast<float>(y);
  return warp && !input.relative_mouse_active;
}

// ---- Engine thread ----

bool host_wait_event(HostEvent* out, int32_t timeout_ms) {
  // Waits at most once and does not loop, so false can come before the timeout, for instance after
  // a quit request. A timeout of 0 or less only polls.
  std::unique_lock<std::mutex> lock(input_mutex);
  if (input.events_count == 0 && !input.quit_requested && timeout_ms > 0) {
    if (host_time_is_virtual()) {
      const uint64_t deadline = host_get_ticks() + static_cast<uint64_t>(timeout_ms);
      // With virtual time the clock is moved to the deadline instead of sleeping: 50 ms at tick
      // 1000 advances it to 1050. The mutex is free meanwhile, so events can still be pushed.
      lock.unlock();
      host_time_advance_to(deadline);
      lock.lock();
    } else {
      input_condition.wait_for(lock, std::chrono::milliseconds(timeout_ms));
    }
  }
  // Events already queued are still handed out after a quit request.
  if (input.events_count == 0) return false;
  *out = input.events[input.events_head];
  input.events_head = (input.events_head + 1) % HOST_EVENT_RING;
  --input.events_count;
  return true;
}

void host_wait_until(uint64_t deadline_ms) {
  std::unique_lock<std::mutex> lock(input_mutex);
  // Pushed events wake the same condition, so the clock is checked again after each wake; without
  // the loop a key press would cut the delay short. The events stay queued for host_wait_event.
  while (!input.quit_requested) {
    const uint64_t now = host_get_ticks();
    if (now >= deadline_ms) break;
    uint64_t remaining = deadline_ms - now;
    // Keeps one wait within 32 bits of milliseconds; the loop covers whatever remains.
    if (remaining > INT32_MAX) remaining = INT32_MAX;
    if (host_time_is_virtual()) {
      lock.unlock();
      host_time_advance_to(deadline_ms);
      lock.lock();
    } else {
      input_condition.wait_for(lock, std::chrono::milliseconds(remaining));
    }
  }
}

void host_read_mouse(MouseState* out) {
  std::lock_guard<std::mutex> lock(input_mutex);
  // Hands out the button-change snapshots first, oldest first and one per call, then the live
  // state. A press and release between two reads are thus seen as two states.
  if (input.history_count > 0) {
    *out = input.history[input.history_head];
    input.history_head = (input.history_head + 1) % HOST_EVENT_RING;
    --input.history_count;
    return;
  }
  *out = input.mouse;
}

void host_get_mouse_state(MouseState* out) {
  std::lock_guard<std::mutex> lock(input_mutex);
  *out = input.mouse;
}

// Runs on the engine thread, so it makes no SDL call; the new position is left for host_take_warp
// to pick up. The pointer is pulled into the new clip at once.
void host_set_mouse_clip(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  std::lock_guard<std::mutex> lock(input_mutex);
  pointer_set_clip(&input.pointer, x0, y0, x1, y1);
  input.mouse.x = input.pointer.x;
  input.mouse.y = input.pointer.y;
  if (!input.headless) input.warp_requested = 1;
}

void host_set_mouse_pos(int32_t x, int32_t y) {
  std::lock_guard<std::mutex> lock(input_mutex);
  pointer_set_position(&input.pointer, x, y);
  input.mouse.x = input.pointer.x;
  input.mouse.y = input.pointer.y;
  if (!input.headless) input.warp_requested = 1;
}

bool host_is_quitting() {
  std::lock_guard<std::mutex> lock(input_mutex);
  return input.quit_requested != 0;
}

int32_t host_take_focus_change() {
  std::lock_guard<std::mutex> lock(input_mutex);
  const int32_t change = input.focus_change;
  input.focus_change = -1;
  return change;
}

// ---- Either thread ----

void host_request_quit() {
  std::lock_guard<std::mutex> lock(input_mutex);
  input.quit_requested = 1;
  input.mouse.quit = 1;
  input_condition.notify_all();
}

// Takes the mutex itself; code that already holds it uses push_event_locked.
void host_push_event(const HostEvent& event) {
  std::lock_guard<std::mutex> lock(input_mutex);
  push_event_locked(event);
}

// Queues one event per code point and takes the mutex for each, so events from the other thread
// may fall in between. Malformed bytes arrive as U+FFFD, which input_translate_event later turns
// into no key.
void host_push_text(const char* utf8) {
  if (!utf8) return;
  int32_t pos = 0;
  while (utf8[pos] != '\0') {
    HostEvent e = {};
    e.type = HOST_EVENT_TEXT;
    e.code_point = utf8_next(utf8, &pos);
    host_push_event(e);
  }
}
