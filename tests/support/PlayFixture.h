#pragma once
// A fixture that plays a game through the main loop on the fake clock, as a player would:
// passes of the idle step with the 55 ms tick among them, clicks, and pages to their end.
#include <gtest/gtest.h>

#include "engine/run/RunState.h"
#include "engine/shell/Loop.h"
#include "tests/support/RecordingWindowHost.h"
#include "tests/support/TestPlatform.h"

namespace qrl::test {

struct PlayFixture : ::testing::Test {
  TestEngine t;
  Engine& e = t.e;
  RecordingWindowHost window;

  // `n` idle passes 20 ms apart, with a timer tick every third.
  void Pass(int n = 1) {
    for (int i = 0; i < n; ++i) {
      t.clock.advance(20);
      e.loop.AppIdle();
      if (i % 3 == 0) e.loop.Timer1Timer();
    }
  }
  // Passes until the page waits for a click (or `limit` passes).
  void ToPageEnd(int limit = 400) {
    for (int i = 0; i < limit && e.run.WaitKind() == WaitKind::None; ++i) Pass();
  }
  void Click(int x = 400, int y = 300) {
    e.loop.PBMouseDown(Loop::MouseButton::Left, x, y);
    e.loop.PBMouseUp(Loop::MouseButton::Left, x, y);
    Pass(8);
  }
};

}  // namespace qrl::test
