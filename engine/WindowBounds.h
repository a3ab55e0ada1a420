#pragma once
// The window's bounds in screen pixels, as the window reports them and full screen keeps them.

namespace qrl {

struct WindowBounds {
  int width = 0, height = 0, left = 0, top = 0;
};

// The window's outer size: its frame, menu bar and picture.
struct WindowSize {
  int width = 0, height = 0;
};

}  // namespace qrl
