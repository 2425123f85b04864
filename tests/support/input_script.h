// SPDX-License-Identifier: MIT
// Scripted input for a game routine run by ShellTest::run_game: steps taken one after another
// at the engine's presents, each waiting until the game has reached the state it expects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class InputScript {
 public:
  using Step = std::function<bool()>;  // true: done, the next step from the next present on

  InputScript& then(Step step);
  InputScript& run(std::function<void()> action);         // once
  InputScript& wait_until(std::function<bool()> reached);  // until true
  InputScript& wait_presents(int32_t count);               // that many presents pass
  // A press and a release of the left (1) or right (2) button at (x, y), seen by two polls.
  InputScript& click(int32_t x, int32_t y, int32_t button = 1);
  InputScript& point(int32_t x, int32_t y);                 // moves the pointer, no buttons

  // Called inside run_game's body before the routine that reads the input: the first step
  // runs at the next present.
  void start();
  bool finished() const;

 private:
  struct State {
    std::vector<Step> steps;
    size_t next = 0;
  };
  static void tick(const std::shared_ptr<State>& state);
  std::shared_ptr<State> state_ = std::make_shared<State>();
};
