// SPDX-License-Identifier: MIT
// Scripted input through the start menu: pages told apart by their buttons on the frame.
#include "tests/support/start_menu_script.h"

#include <memory>
#include <utility>

#include "game/gfx/font.h"
#include "game/gfx/sprite_sheet.h"
#include "tests/support/scripted_input.h"

namespace {

constexpr int32_t BOX_TOP_LEFT = 0;  // system_sheet: the box's top-left piece
constexpr int32_t SHELL_TEXTS = 0x2b;  // the start menu's and the options' titles

void watch(HostHarness& host, std::shared_ptr<std::function<bool()>> shown,
           std::shared_ptr<std::function<void()>> action) {
  host.at_present(host.presents() + 1, [&host, shown, action] {
    if ((*shown)()) {
      (*action)();
      return;
    }
    watch(host, shown, action);
  });
}

}  // namespace

// Told by the box and its title, which the pointer never covers where the scripts leave it; the
// buttons are drawn in the same frame as the box.
bool start_menu_shown() {
  return shows_sprite(system_sheet, BOX_TOP_LEFT, 80, 80) && shows_text_key(SHELL_TEXTS, 0, 112, 104, big_font);
}

bool game_options_shown() {
  return shows_sprite(system_sheet, BOX_TOP_LEFT, 80, 80) && shows_text_key(SHELL_TEXTS, 16, 112, 104, big_font);
}

void when_shown(HostHarness& host, std::function<bool()> shown, std::function<void()> action) {
  watch(host, std::make_shared<std::function<bool()>>(std::move(shown)),
        std::make_shared<std::function<void()>>(std::move(action)));
}

void click_at(HostHarness& host, ScreenPoint p) {
  host.set_pointer(p.x, p.y, 1);
  host.set_pointer(p.x, p.y, 0);
}

void click_when_shown(HostHarness& host, std::function<bool()> shown, ScreenPoint p, std::function<void()> then) {
  when_shown(host, std::move(shown), [&host, p, then = std::move(then)]() mutable {
    host.at_present(host.presents() + 1, [&host, p, then = std::move(then)] {
      click_at(host, p);
      if (then) then();
    });
  });
}

void start_a_new_game(HostHarness& host, std::function<void()> then) {
  click_when_shown(host, start_menu_shown, NEW_GAME_BUTTON, [&host, then = std::move(then)]() mutable {
    click_when_shown(host, game_options_shown, START_GAME_BUTTON, std::move(then));
  });
}
