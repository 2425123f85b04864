// SPDX-License-Identifier: MIT
// Scripted input around films: a watch that follows the cutscene from present to present.
#include "tests/support/film_script.h"

#include <memory>
#include <utility>

#include "game/gfx/graphics.h"
#include "game/gfx/sprite_sheet.h"
#include "host/cutscene.h"
#include "tests/support/scripted_input.h"
#include "tests/support/start_menu_script.h"

namespace {

// Chains one-shot present actions so that a script can follow a film's progress: a link looks at
// video_is_open once, then either acts or books the next link one present later. after_film waits
// this way for a film to open and then close, and click_after_film and pass_the_start build on it.
// watch_films runs a separate chain that keeps booking itself.
void watch(HostHarness& host, bool seen_open, std::shared_ptr<std::function<void()>> action) {
  host.at_present(host.presents() + 1, [&host, seen_open, action] {
    const bool open = video_is_open();
    // A closed film alone proves nothing, since none is open before it starts either; an earlier
    // link must have seen it open.
    if (seen_open && !open) {
      (*action)();
      return;
    }
    watch(host, seen_open || open, action);
  });
}

}  // namespace

void after_film(HostHarness& host, std::function<void()> action) {
  watch(host, false, std::make_shared<std::function<void()>>(std::move(action)));
}

void click_after_film(HostHarness& host, int32_t x, int32_t y, int32_t buttons, std::function<void()> then) {
  after_film(host, [&host, x, y, buttons, then = std::move(then)] {
    host.set_pointer(x, y, buttons);
    host.set_pointer(x, y, 0);
    if (then) then();
  });
}

void pass_the_start(HostHarness& host, std::function<void()> then) {
  // The version box over the title: its box's top-left piece at (160, 256).
  after_film(host, [&host, then = std::move(then)]() mutable {
    click_when_shown(host, [] { return shows_sprite(system_sheet, 0, 160, 256); }, {320, 300}, std::move(then));
  });
}

void watch_films(HostHarness& host, FilmWatch& watch) {
  host.at_present(host.presents() + 1, [&host, &watch] {
    if (video_is_open() && frame_buffer != nullptr) {
      const int32_t colour = frame_buffer[watch.y * screen_width + watch.x];
      // Colour 107 gives (107 - 96) / 8 = film 1; a colour below 96 is noted as -1.
      const int32_t film = colour >= 96 ? (colour - 96) / 8 : -1;
      if (watch.films.empty() || watch.films.back() != film) watch.films.push_back(film);
      ++watch.frames;
    }
    watch_films(host, watch);
  });
}
