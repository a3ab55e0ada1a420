#pragma once
// The quick buttons on the window or the screen, their hover and click, and the auto gauge.
#include <array>
#include <cstdint>

#include "platform/Bitmap.h"

namespace qrl {

class Engine;

// The buttons' ids, by the "_config" keys that place them; 0 is none.
namespace qb {
enum QuickButtonId : int32_t {
  None = 0,
  Skip = 1,         // QB_MS
  Auto = 2,         // QB_AT
  EraseWindow = 3,  // QB_WC
  QuickSave = 4,    // QB_QS
  QuickLoad = 5,    // QB_QL
  Backlog = 6,      // QB_BL
  VoiceRepeat = 7,  // QB_VR
  Config = 8,       // QB_CF
  WindowDown = 9,   // QB_M1: the window to its other place
  WindowBack = 10,  // QB_M2: the window back to its own place
  AutoFaster = 11,  // QB_A+
  AutoSlower = 12,  // QB_A-
  Status = 13,      // QB_S1
  TitleFirst = 14,  // QB_S2 .. QB_S7: the title hook's actions 1..6
  TitleLast = 19,
};
}  // namespace qb

// Button pictures, by placement (1 on the window, 2 on the screen) and state.
enum QuickButtonState { kButtonNormal = 0, kButtonHover = 1, kButtonOn = 2 };

class QuickButtons {
 public:
  explicit QuickButtons(Engine& engine) : engine_(engine) {}

  static constexpr int kButtonCount = 19;

  void LoadQuickButtons();
  void LoadAutoGauge();
  void DrawQuickButtons(int state);
  // Whether DrawQuickButtons draws now: not while an animation, a screen other than the story
  // or the scene tree holds the buttons back, nor while a background animation runs.
  [[nodiscard]] bool CanDrawButtons() const;
  // Whether the screen mode and the open selection let the buttons be drawn (over the frames
  // of a background animation too).
  [[nodiscard]] bool ButtonsDrawable() const;
  // Where a button or the gauge stands: on the window or on the screen.
  enum Placement { kOnWindow = 1, kOnScreen = 2 };
  // The buttons and the gauge of one placement blended over what `target` holds at their
  // places: a window-sized picture for those on the window, a full-screen one for the others.
  // For the frames of a background animation, whose picture changes under them; a button
  // shows its normal or its "on" look there, as the frames do not follow the pointer.
  void DrawControlsOver(Bitmap& target, Placement placement);
  void HoverQuickButtons(int x, int y);
  void ResetQuickButtonHover();
  void AutoModeHook(int flag);
  // Lights a button for a moment before its action starts.
  void FlashQuickButton(int id);
  // Whether the pointer moved onto another control since the last check.
  [[nodiscard]] bool HoverControlChanged();

  // The scene under the buttons, and the button whose hover picture is shown.
  Bitmap QuickButtonBase;
  int32_t HoveredQuickButton = 0;
  // The auto gauge's work picture, whose size is the gauge's hit area, and the scene under it.
  Bitmap AutoGaugeWork;
  Bitmap AutoGaugeBackground;

 private:
  void DrawAutoGauge(int target);
  // The bar and the dots of the auto level over what AutoGaugeWork holds.
  void DrawGaugeMarks();
  // The placed button under (x, y), 0 for none; whether the hover rules allow it now.
  int QuickButtonAt(int x, int y);
  [[nodiscard]] bool QuickButtonEnabled(int id);

  Bitmap QuickButtonWork;
  // "sys_qbtn1", "_om", "_on", then "sys_qbtn2", "_om", "_on".
  std::array<Bitmap, 6> QuickButtonImages;
  // "sys_autobar" and "sys_auto", each with its mask in the right half.
  Bitmap AutoGaugeBar, AutoGaugeDot;
  // The control the pointer was last over (0 the paint box).
  intptr_t HoverControl = 0;

  Engine& engine_;
};

}  // namespace qrl
