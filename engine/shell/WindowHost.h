#pragma once
// What the engine asks of its main window. The Qt form implements it; tests record calls.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/shell/Menus.h"

namespace qrl {

class WindowHost {
 public:
  virtual ~WindowHost() = default;
  // Asks the window to close once the event loop runs (the close query still decides).
  virtual void RequestClose() {}
  virtual void SetCaption(std::string_view /*cp932*/) {}
  virtual void MoveTo(int /*left*/, int /*top*/) {}
  virtual int ScreenWidth() const { return 1920; }
  virtual int ScreenHeight() const { return 1080; }

  // The menus and the tool bar show the engine's enable and visible states.
  virtual void ShowMenuState(const MenuState& /*state*/) {}
  // Pop-up menus at a point of the 800x600 picture: the right-click menu and the exit menu.
  virtual void PopupContextMenu(int /*x*/, int /*y*/) {}
  virtual void PopupExitMenu(int /*x*/, int /*y*/) {}
  // Closes whichever pop-up menu is open (the player's Esc).
  virtual void ClosePopupMenus() {}
  // Puts the pointer over a point of the picture where the platform lets a program do so.
  virtual void MoveCursorTo(int /*x*/, int /*y*/) {}

  // Full screen: the window's bounds, its frame, and the full-screen window state (no display
  // mode change; the picture is scaled). SetFullScreen returns whether the window now shows so.
  virtual WindowBounds Bounds() const { return {}; }
  virtual void SetBounds(const WindowBounds& /*bounds*/) {}
  virtual void SetFrameless(bool /*frameless*/) {}
  virtual bool SetFullScreen(bool on) { return on; }
  // The control under the pointer, as an identity only (0: the paint box or none).
  virtual intptr_t ControlUnderPointer() const { return 0; }
};

// Remembers what was asked; the default host of a headless engine.
class RecordingWindowHost final : public WindowHost {
 public:
  void RequestClose() override { ++closeRequests; }
  void SetCaption(std::string_view cp932) override { caption = std::string(cp932); }
  void MoveTo(int left, int top) override {
    this->left = left;
    this->top = top;
  }
  int ScreenWidth() const override { return screenWidth; }
  int ScreenHeight() const override { return screenHeight; }

  int closeRequests = 0;
  std::string caption;
  int left = 0, top = 0;
  int screenWidth = 1920, screenHeight = 1080;

  void ShowMenuState(const MenuState& state) override { menus = state; }
  void PopupContextMenu(int x, int y) override { contextMenus.push_back({x, y}); }
  void PopupExitMenu(int x, int y) override { exitMenus.push_back({x, y}); }
  void ClosePopupMenus() override { ++popupCloses; }
  void MoveCursorTo(int x, int y) override { cursor = {x, y}; }
  WindowBounds Bounds() const override { return bounds; }
  void SetBounds(const WindowBounds& b) override { bounds = b; }
  void SetFrameless(bool on) override { frameless = on; }
  bool SetFullScreen(bool on) override {
    fullScreen = on && fullScreenWorks;
    return fullScreen == on;
  }

  struct Point {
    int x = 0, y = 0;
  };
  MenuState menus;
  std::vector<Point> contextMenus, exitMenus;
  int popupCloses = 0;
  Point cursor;
  WindowBounds bounds{808, 604, 100, 50};
  bool frameless = false, fullScreen = false, fullScreenWorks = true;
};

}  // namespace qrl
