#pragma once
// The yes/no prompt over the screen and the timed banner.
#include <cstdint>
#include <string_view>

#include "engine/run/Modes.h"
#include "platform/Bitmap.h"

namespace qrl {

class Engine;

class Prompt {
 public:
  explicit Prompt(Engine& engine) : engine_(engine) {}

  // Start-up: the skinned prompt panel, when the game has one.
  void LoadPromptPanel();
  void ShowPrompt(std::string_view text, PromptKind kind);
  void ShowBanner(std::string_view text, int holdMs);
  void PromptMouseMove(int x, int y);
  // The answer a click takes, lit on the paint box again after the screen was shown anew (the
  // screen image keeps the unlit prompt).
  void ShowLitAnswer();
  void ClosePrompt(MouseButton button, bool keepScreen);
  int32_t PromptAnswer = 0;
  // The prompt as drawn, the screen image under it and what the paint box showed there, kept
  // while it is open; with the skinned panel also the clean panel under each button with the
  // lit button drawn on it.
  Bitmap PromptImage, PromptRestoreImage, PromptShownImage, PromptYesLit, PromptNoLit;
  // "sys_panel", "sys_panel_y1"/"_y2", "sys_panel_n1"/"_n2": picture above, mask below.
  Bitmap PanelPicture, PanelYes, PanelYesLit, PanelNo, PanelNoLit;

 private:
  // 1 yes, 2 the panel's no, 0 neither.
  int AnswerAt(int x, int y) const;
  // The buttons on the paint box with the answer lit (0: the band's "no").
  void DrawAnswer(int answer);

  Engine& engine_;
};

}  // namespace qrl
