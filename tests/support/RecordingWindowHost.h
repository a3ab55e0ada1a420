/*
 * Stands in for the game window: requests land in public fields that a test reads, and queries
 * answer from fields it may set. Presented pictures and dialogs go to optional hooks instead, and
 * with no hook set the call does nothing. The fields are independent of each other, so a move does
 * not show up in the bounds.
 */
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Host.h"
#include "engine/run/MenuState.h"

namespace qrl {

// Remembers what was asked; the default host of a headless engine.
class RecordingWindowHost final : public Host {
 public:
  void Present(const Bitmap& picture, const Rect& /*area*/) override {
    // The hook gets a reference and nothing is kept here, so a test that compares pictures later
    // must copy this one.
    if (onPresent) onPresent(picture);
  }
  void ShowSlotDialog(int mode) override {
    if (onSlotDialog) onSlotDialog(mode);
  }
  void ShowNameDialog() override {
    if (onNameDialog) onNameDialog();
  }
  void ShowSettingsDialog() override {
    if (onSettingsDialog) onSettingsDialog();
  }
  std::string EditSlotName(std::string_view cp932) override {
    // Without a hook the name comes back unchanged, as if the player had accepted it.
    return onSlotName ? onSlotName(cp932) : std::string(cp932);
  }
  void RequestClose() override { ++closeRequests; }
  void SetCaption(std::string_view cp932) override { caption = std::string(cp932); }
  void MoveTo(int left, int top) override {
    // The parameters hide the members of the same name, hence `this->`.
    this->left = left;
    this->top = top;
  }
  int ScreenWidth() const override { return screenWidth; }
  int ScreenHeight() const override { return screenHeight; }
  WindowSize OuterSize() const override { return outer; }

  int closeRequests = 0;
  std::string caption;
  int left = 0, top = 0;
  int screenWidth = 1920, screenHeight = 1080;
  WindowSize outer{808, 604};

  void ShowMenuState(const MenuState& state) override { menus = state; }
  // Requests pile up in call order; ClosePopupMenus only counts and leaves both lists as they are.
  void PopupContextMenu(int x, int y) override { contextMenus.push_back({x, y}); }
  void PopupExitMenu(int x, int y) override { exitMenus.push_back({x, y}); }
  void ClosePopupMenus() override { ++popupCloses; }
  void MoveCursorTo(int x, int y) override { cursor = {x, y}; }
  void SetMouseCursor(int shown) override { mouseCursor = shown; }
  WindowBounds Bounds() const override { return bounds; }
  void SetBounds(const WindowBounds& b) override { bounds = b; }
  void SetFrameless(bool on) override { frameless = on; }
  bool SetFullScreen(bool on) override {
    // With `fullScreenWorks` false, SetFullScreen(true) stays windowed and returns false, while
    // SetFullScreen(false) still returns true.
    fullScreen = on && fullScreenWorks;
    return fullScreen == on;
  }

  struct Point {
    int x = 0, y = 0;
  };
  std::optional<PicturePoint> PointerOnPicture() const override { return pointer; }

  MenuState menus;
  std::vector<Point> contextMenus, exitMenus;
  std::optional<PicturePoint> pointer;  // none: the window cannot tell
  int popupCloses = 0;
  Point cursor;
  int mouseCursor = 0;
  WindowBounds bounds{808, 604, 100, 50};
  bool frameless = false, fullScreen = false, fullScreenWorks = true;
  // Called with each presented picture.
  std::function<void(const Bitmap&)> onPresent;
  // Stand in for the modal dialogs.
  std::function<void(int)> onSlotDialog;
  std::function<void()> onNameDialog, onSettingsDialog;
  std::function<std::string(std::string_view)> onSlotName;
};

}  // namespace qrl
