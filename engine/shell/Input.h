#pragma once
// Pure pieces of the input routing, apart so tests can reach them.

namespace qrl {

// The auto gauge as the click sees it: its origin on the screen, its size, and the dot layout.
struct AutoGaugeGeometry {
  int originX = 0, originY = 0;
  int width = 0, height = 0;
  int max = 0;              // SPD_MAX
  int dot = 0;              // SPD_DOT_SIZE
  int dotOfsX = 0;          // SPD_DOT_OFS_X
  int dotOfsY = 0;          // SPD_DOT_OFS_Y
  bool horizontal = false;  // SPD_DIR != 0
};

// What a click at (x, y) hits on the gauge: 0 the faster end, max + 1 the slower end, a level
// in between, or -1 nothing.
int AutoGaugeHit(const AutoGaugeGeometry& gauge, int x, int y);

}  // namespace qrl
