#pragma once
// The mode words and state words shared by the main loop, input routing and the screens.
// All start at zero.
#include <cstdint>

namespace qrl {

class Engine;

class Loop {
 public:
  explicit Loop(Engine& engine) : engine_(engine) {}

  // Which screen owns input and the idle and tick steps (0 = the story).
  int32_t ScreenMode = 0;
  // The open selection: 0 none, 1 text choice, 2 novel-mode choice, 4 click map, 6 scene tree.
  int32_t SelectMode = 0;
  // The open in-screen yes/no prompt: 0 none, 1 quick load, 3 return to title.
  int32_t PromptKind = 0;
  // Why the interpreter waits: 0 none, 1 page end, 2 click in page, 4 page end keeping the
  // voice, 5 page end without cursor.
  int32_t WaitKind = 0;

  int32_t Skipping = 0;
  int32_t InputLocked = 0;
  int32_t AnimationRunning = 0;
  int32_t AbortRequest = 0;
  int32_t InterpreterEnabled = 0;
  int32_t QuitWithoutAsking = 0;
  int32_t SystemScreenUp = 0;
  int32_t MessageWindowShown = 0;

  int32_t IdlePassCount = 0;
  int32_t TimerTicks = 0;
  int32_t ClickDebounce = 0;
  uint8_t HoverCheckPending = 0;
  uint8_t StartPending = 0;
  int32_t DeferredBgmState = 0;
  int32_t DeferredBgmNumber = 0;

  // Enables the menu items and the full-screen tool bar for the current state.
  void UpdateMenuState();

  // Used by the script commands; the main loop defines them (LoopPendingStubs.cpp until then).
  void ResetRunState();
  void EndChoiceReplay();
  // Asks the main window to close; its close question still decides.
  void RequestClose();
  uint8_t AudioPresent = 0;
  // The last mouse position over the paint box; keyboard clicks use it.
  int32_t LastMouseX = 0, LastMouseY = 0;

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
