// SPDX-License-Identifier: MIT
// The SDL adapter's events: SDL2 events translated into AppEvents.
#include "host/sdl/events.h"

#include <SDL.h>

#include <cstring>

// The key codes and modifier bits are SDL's own, copied through unchanged.
static_assert(APP_KEY_RETURN == SDLK_RETURN && APP_KEY_ESCAPE == SDLK_ESCAPE &&
              APP_KEY_BACKSPACE == SDLK_BACKSPACE && APP_KEY_DELETE == SDLK_DELETE &&
              APP_KEY_TAB == SDLK_TAB && APP_KEY_SPACE == SDLK_SPACE);
// Keys without a character are their scan code with bit 30 set: F1 is 58 + 1073741824 =
// 1073741882. A value that differs from SDL's stops the build.
static_assert(APP_KEY_F1 == SDLK_F1 && APP_KEY_F5 == SDLK_F5 && APP_KEY_F10 == SDLK_F10 &&
              APP_KEY_F11 == SDLK_F11 && APP_KEY_F12 == SDLK_F12);
static_assert(APP_KEY_INSERT == SDLK_INSERT && APP_KEY_HOME == SDLK_HOME && APP_KEY_END == SDLK_END &&
              APP_KEY_PAGEUP == SDLK_PAGEUP && APP_KEY_PAGEDOWN == SDLK_PAGEDOWN);
static_assert(APP_KEY_RIGHT == SDLK_RIGHT && APP_KEY_LEFT == SDLK_LEFT && APP_KEY_DOWN == SDLK_DOWN &&
              APP_KEY_UP == SDLK_UP && APP_KEY_KP_ENTER == SDLK_KP_ENTER);
static_assert(APP_KMOD_LSHIFT == KMOD_LSHIFT && APP_KMOD_RSHIFT == KMOD_RSHIFT &&
              APP_KMOD_LCTRL == KMOD_LCTRL && APP_KMOD_RCTRL == KMOD_RCTRL &&
              APP_KMOD_LALT == KMOD_LALT && APP_KMOD_RALT == KMOD_RALT);
// Button numbers and the wheel direction are also copied without a mapping, so they must agree
// too.
static_assert(APP_BUTTON_LEFT == SDL_BUTTON_LEFT && APP_BUTTON_MIDDLE == SDL_BUTTON_MIDDLE &&
              APP_BUTTON_RIGHT == SDL_BUTTON_RIGHT && APP_MOUSEWHEEL_FLIPPED == SDL_MOUSEWHEEL_FLIPPED);
// The text is copied with one memcpy of the destination's size, so a smaller SDL buffer would be
// read past its end.
static_assert(sizeof(AppTextEvent::text) == sizeof(SDL_TextInputEvent::text));

namespace {

uint32_t window_event_type(Uint8 event) {
  switch (event) {
    // SDL2 sends this for a resize from outside, such as the user dragging the border, and
    // SIZE_CHANGED for that and for a size set by the program. One drag step can therefore produce
    // both events.
    case SDL_WINDOWEVENT_RESIZED: return APP_EVENT_WINDOW_RESIZED;
    // SDL2 tells of a new drawable size with this one.
    case SDL_WINDOWEVENT_SIZE_CHANGED: return APP_EVENT_WINDOW_PIXEL_SIZE_CHANGED;
    // SDL2 reports the move to another display, not a change of scale, so the scale may turn out
    // to be the same.
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: return APP_EVENT_WINDOW_DISPLAY_SCALE_CHANGED;
    case SDL_WINDOWEVENT_ENTER: return APP_EVENT_WINDOW_MOUSE_ENTER;
    case SDL_WINDOWEVENT_LEAVE: return APP_EVENT_WINDOW_MOUSE_LEAVE;
    case SDL_WINDOWEVENT_FOCUS_GAINED: return APP_EVENT_WINDOW_FOCUS_GAINED;
    case SDL_WINDOWEVENT_FOCUS_LOST: return APP_EVENT_WINDOW_FOCUS_LOST;
    case SDL_WINDOWEVENT_CLOSE: return APP_EVENT_WINDOW_CLOSE_REQUESTED;
    case SDL_WINDOWEVENT_EXPOSED: return APP_EVENT_WINDOW_EXPOSED;
    default: return APP_EVENT_NONE;
  }
}

}  // namespace

// Fills the one union member that fits the type; readers must check type before they touch the
// union.
void sdl_translate_event(const SDL_Event* in, AppEvent* out) {
  // Clearing first makes APP_EVENT_NONE, which is 0, the result for a null input and for kinds
  // without a case, and leaves no stale fields behind.
  std::memset(out, 0, sizeof *out);
  if (!in) return;
  switch (in->type) {
    case SDL_QUIT:
      out->type = APP_EVENT_QUIT;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out->type = in->type == SDL_KEYDOWN ? APP_EVENT_KEY_DOWN : APP_EVENT_KEY_UP;
      out->window_id = in->key.windowID;
      out->key.key = in->key.keysym.sym;
      out->key.scancode = in->key.keysym.scancode;
      // Copied whole, so lock-key bits such as Num Lock can be set as well. Test it with an
      // APP_KMOD_* mask, not for equality.
      out->key.mod = in->key.keysym.mod;
      out->key.down = in->key.state == SDL_PRESSED;
      out->key.repeat = in->key.repeat != 0;
      break;
    case SDL_TEXTINPUT:
      out->type = APP_EVENT_TEXT_INPUT;
      out->window_id = in->text.windowID;
      std::memcpy(out->text.text, in->text.text, sizeof out->text.text);
      // Guarantees the terminator even if SDL filled all 32 bytes.
      out->text.text[sizeof out->text.text - 1] = '\0';
      break;
    case SDL_MOUSEMOTION:
      out->type = APP_EVENT_MOUSE_MOTION;
      out->window_id = in->motion.windowID;
      out->motion.x = static_cast<float>(in->motion.x);
      out->motion.y = static_cast<float>(in->motion.y);
      out->motion.xrel = static_cast<float>(in->motion.xrel);
      out->motion.yrel = static_cast<float>(in->motion.yrel);
      out->motion.state = in->motion.state;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out->type = in->type == SDL_MOUSEBUTTONDOWN ? APP_EVENT_MOUSE_BUTTON_DOWN : APP_EVENT_MOUSE_BUTTON_UP;
      out->window_id = in->button.windowID;
      out->button.button = in->button.button;
      out->button.down = in->button.state == SDL_PRESSED;
      out->button.clicks = in->button.clicks;
      out->button.x = static_cast<float>(in->button.x);
      out->button.y = static_cast<float>(in->button.y);
      break;
    case SDL_MOUSEWHEEL:
      out->type = APP_EVENT_MOUSE_WHEEL;
      out->window_id = in->wheel.windowID;
      // The precise amounts keep fractions that the whole steps lose: a slow touchpad scroll can
      // give 0.25 here and 0 in integer_x.
      out->wheel.x = in->wheel.preciseX;
      out->wheel.y = in->wheel.preciseY;
      out->wheel.integer_x = in->wheel.x;
      out->wheel.integer_y = in->wheel.y;
      // The amounts are not negated for a flipped wheel; the receiver has to look at this field.
      out->wheel.direction = in->wheel.direction;
      out->wheel.mouse_x = static_cast<float>(in->wheel.mouseX);
      out->wheel.mouse_y = static_cast<float>(in->wheel.mouseY);
      break;
    case SDL_WINDOWEVENT:
      // A window event without a mapping gives APP_EVENT_NONE, yet the window id and data are
      // still filled in.
      out->type = window_event_type(in->window.event);
      out->window_id = in->window.windowID;
      out->window.data1 = in->window.data1;
      out->window.data2 = in->window.data2;
      break;
    default:
      break;
  }
}

// Takes one event from SDL's queue by polling or waiting, then translates it. app_run_callbacks
// uses a timeout of 0 to empty the queue and a positive one to pass the time until the next
// iterate.
bool sdl_next_event(AppEvent* out, int32_t timeout_ms) {
  SDL_Event event;
  int got = 0;
  if (timeout_ms > 0 && !SDL_WasInit(SDL_INIT_VIDEO)) {
    // Without a video driver SDL2 "waits" by polling every millisecond. Headless, nothing comes
    // but the quit of a signal, so the wait sleeps to its end and looks once.
    SDL_Delay(static_cast<Uint32>(timeout_ms));
    // An event that arrives during the sleep is seen only now, so without video its delay can be
    // as long as the timeout.
    got = SDL_PollEvent(&event);
  } else {
    got = timeout_ms > 0 ? SDL_WaitEventTimeout(&event, timeout_ms) : SDL_PollEvent(&event);
  }
  if (!got) {
    // Leaves type as APP_EVENT_NONE, so the caller does not see the previous event again.
    std::memset(out, 0, sizeof *out);
    return false;
  }
  sdl_translate_event(&event, out);
  // True even when the type is APP_EVENT_NONE. Returning false for an untranslated event would end
  // the runner's draining loop with events still queued.
  return true;
}
