#pragma once
// What the engine asks of its main window. The Qt form implements it; tests record calls.
#include <cstdint>
#include <string>
#include <string_view>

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
};

}  // namespace qrl
