// SPDX-License-Identifier: MIT
// Scripted input for the game routines of the shell tests.
#include "tests/support/input_script.h"

#include "host/display.h"
#include "tests/support/shell_fixture.h"

// Each builder call appends a closure to a shared State, and start() books tick() for the next
// present. tick() runs the step at next, moves on when it returns true, and books itself again
// while steps remain. At most one step runs per present, even when it finishes at once. The booked
// callback holds its own shared_ptr, so the queue outlives the InputScript object.
InputScript& InputScript::then(Step step) {
  state_->steps.push_back(std::move(step));
  return *this;
}

InputScript& InputScript::run(std::function<void()> action) {
  return then([action = std::move(action)] {
    action();
    return true;
  });
}

InputScript& InputScript::wait_until(std::function<bool()> reached) { return then(std::move(reached)); }

InputScript& InputScript::wait_presents(int32_t count) {
  auto left = std::make_shared<int32_t>(count);
  // Decrements before comparing: a count of 2 gives false at the first present and true at the
  // second. A count of 0 or less is done at its first look.
  return then([left] { return --*left <= 0; });
}

InputScript& InputScript::click(int32_t x, int32_t y, int32_t button) {
  return run([x, y, button] {
    ShellTest::host().set_pointer(x, y, button);
    ShellTest::host().set_pointer(x, y, 0);
  });
}

InputScript& InputScript::point(int32_t x, int32_t y) {
  return run([x, y] { ShellTest::host().set_pointer(x, y, 0); });
}

void InputScript::start() {
  const std::shared_ptr<State> state = state_;
  ShellTest::host().at_present(host_publish_count() + 1, [state] { tick(state); });
}

bool InputScript::finished() const { return state_->next >= state_->steps.size(); }

void InputScript::tick(const std::shared_ptr<State>& state) {
  if (state->next < state->steps.size() && state->steps[state->next]()) ++state->next;
  if (state->next < state->steps.size()) {
    ShellTest::host().at_present(host_publish_count() + 1, [state] { tick(state); });
  }
}
