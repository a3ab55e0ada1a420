#pragma once
// The quick buttons on the window or the screen, their hover and click, and the auto gauge.
#include "platform/Bitmap.h"

namespace qrl {

class Engine;

class QuickButtons {
 public:
  explicit QuickButtons(Engine& engine) : engine_(engine) {}

  void LoadQuickButtons();
  void LoadAutoGauge();
  void DrawQuickButtons(int state);
  void HoverQuickButtons(int x, int y);
  void ResetQuickButtonHover();
  void AutoModeHook(int flag);
  bool ClickQuickButton();
  // Whether the pointer moved onto another control since the last check.
  bool HoverControlChanged();

  // The auto gauge's work picture; its size is the gauge's hit area.
  Bitmap AutoGaugeWork;

 private:
  void DrawAutoGauge(int target);
  // The placed button under (x, y), 0 for none; whether the hover rules allow it now.
  int QuickButtonAt(int x, int y);
  bool QuickButtonEnabled(int id);
  void FlashQuickButton(int id);

  Engine& engine_;
};

}  // namespace qrl
