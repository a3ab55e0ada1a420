// When a resize or a state report of the main window means the desktop ended full screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/FullScreenWatch.h"

namespace qrl {
namespace {

// A sequence of events, one letter each: F/W this program asks for full screen / the window,
// f/w the window system reports the window full screen / not. Then a resize (or report) with
// the window full screen now or not.
bool LeftAfter(const std::string& events, bool fullScreenNow) {
  FullScreenWatch watch;
  for (const char c : events) {
    if (c == 'F' || c == 'W') watch.Requested(c == 'F');
    if (c == 'f' || c == 'w') watch.Reported(c == 'f');
  }
  return watch.LeftFullScreen(fullScreenNow);
}

TEST(FullScreenWatch, OnlyTheDesktopEndsAFullScreenItHasShown) {
  const struct {
    const char* events;
    bool fullScreenNow, left;
  } cases[] = {
      // The window manager still answering the first map: the old size, no full screen.
      {"F", false, false},
      {"Fw", false, false},
      {"Fwww", false, false},
      // Shown full screen, then taken out of it by the desktop (resized or not).
      {"Fwf", false, true},
      {"Fwfw", false, true},
      {"Ff", true, false},  // the full-screen size arriving
      // This program's own way back to the window, and a new request after it.
      {"FfW", false, false},
      {"FfWw", false, false},
      {"FfWF", false, false},
      {"FfWFf", false, true},
      // No window manager: nothing reports, nothing counts.
      {"", false, false},
      {"W", false, false},
      {"f", false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LeftAfter(c.events, c.fullScreenNow), c.left) << c.events << " " << c.fullScreenNow;
}

}  // namespace
}  // namespace qrl
