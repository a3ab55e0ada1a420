// Where forms open: whole on the screen where they fit, their title bar on it where they do not.
#include <gtest/gtest.h>

#include "platform/qt/DialogPlacement.h"

namespace qrl {
namespace {

TEST(DialogPlacement, AFrameMovesTheLeastItTakesToLieOnTheScreen) {
  const QRect area(0, 0, 1280, 1024);
  struct Case {
    const char* what;
    QRect frame;
    QPoint placed;
  };
  const Case cases[] = {
      {"inside", {100, 100, 400, 300}, {100, 100}},
      {"over the right and bottom edges", {1100, 900, 400, 300}, {880, 724}},
      {"over the left and top edges", {-30, -20, 400, 300}, {0, 0}},
      {"wider and taller than the screen", {500, 500, 1500, 1100}, {0, 0}},
  };
  for (const Case& c : cases) {
    const QRect placed = KeepInside(c.frame, area);
    EXPECT_EQ(placed.topLeft(), c.placed) << c.what;
    EXPECT_EQ(placed.size(), c.frame.size()) << c.what;
  }
  // A screen whose usable area does not start at the origin (a panel at the top).
  EXPECT_EQ(KeepInside({0, 0, 400, 300}, {0, 30, 1280, 994}).topLeft(), QPoint(0, 30));
}

}  // namespace
}  // namespace qrl
