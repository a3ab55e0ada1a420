#pragma once
// Tells a resize of the main window that means the desktop took it out of full screen from
// one that is only the window manager catching up. A window manager answers requests in
// order and late: the answers to what came before a full-screen request (the first map, a
// move, a frame change) can arrive after it and report the window, for a moment, as a plain
// window of its old size. So a window counts as left full screen only after the window
// system has reported it full screen once and then reports it otherwise. Without a window
// manager no report comes, and nothing but this program resizes the window.

namespace qrl {

class FullScreenWatch {
 public:
  // This program asked for full screen (true) or for the window (false).
  void Requested(bool fullScreen) { state_ = fullScreen ? State::Pending : State::Window; }

  // The window system reported the window's state.
  void Reported(bool fullScreen) {
    if (fullScreen && state_ == State::Pending) state_ = State::Shown;
  }

  // On a resize or a report: whether the window, full screen now or not, has been taken out
  // of full screen by the desktop.
  [[nodiscard]] bool LeftFullScreen(bool fullScreenNow) const {
    return state_ == State::Shown && !fullScreenNow;
  }

 private:
  enum class State { Window, Pending, Shown };
  State state_ = State::Window;
};

}  // namespace qrl
