#pragma once
// The run state every part reads: which screen owns input, the open selection, prompt and
// wait, the holds on input, whether a system screen or an effect stands over the game, the
// menus' states and the switch between the window and full screen. It sits below the parts
// and the shell; the loop on top drives it. All state starts at zero.
#include <cstdint>

#include "engine/ScopedValue.h"
#include "engine/WindowBounds.h"
#include "engine/run/InputLock.h"
#include "engine/run/MenuState.h"
#include "engine/run/Modes.h"

namespace qrl {

class Engine;

class RunState {
 public:
  explicit RunState(Engine& engine) : engine_(engine) {}
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  // Which screen owns input and the idle and tick steps (0 = the story).
  [[nodiscard]] qrl::ScreenMode ScreenMode() const { return screenMode_; }
  // A screen takes input and the idle and tick steps; leaving gives them back to the story.
  void EnterScreen(qrl::ScreenMode mode) { screenMode_ = mode; }
  void LeaveScreen() { screenMode_ = qrl::ScreenMode::Story; }
  // A screen up for the length of a scope; the story has input back as it ends.
  class ScreenScope {
   public:
    ScreenScope(RunState& run, qrl::ScreenMode mode) : run_(run) { run_.EnterScreen(mode); }
    ~ScreenScope() { run_.LeaveScreen(); }
    ScreenScope(const ScreenScope&) = delete;
    ScreenScope& operator=(const ScreenScope&) = delete;

   private:
    RunState& run_;
  };

  // The open selection: 0 none, 1 text choice, 2 novel-mode choice, 4 click map, 6 scene tree.
  [[nodiscard]] qrl::SelectMode SelectMode() const { return selectMode_; }
  void BeginSelection(qrl::SelectMode mode) { selectMode_ = mode; }
  void EndSelection() { selectMode_ = qrl::SelectMode::None; }

  // The open in-screen yes/no prompt: 0 none, 1 quick load, 3 return to title.
  [[nodiscard]] qrl::PromptKind PromptKind() const { return promptKind_; }
  void OpenPrompt(qrl::PromptKind kind) { promptKind_ = kind; }
  void ClosePrompt() { promptKind_ = qrl::PromptKind::None; }

  // Why the interpreter waits: 0 none, 1 page end, 2 click in page, 4 page end keeping the
  // voice, 5 page end without cursor.
  [[nodiscard]] qrl::WaitKind WaitKind() const { return waitKind_; }
  void WaitFor(qrl::WaitKind kind) { waitKind_ = kind; }
  void EndWait() { waitKind_ = qrl::WaitKind::None; }

  // Sets back the words a new game, a loaded game or a replay starts from.
  void ResetRunState();

  // Holds on the player's clicks and keys.
  InputLock inputLock;
  [[nodiscard]] bool InputLocked() const { return inputLock.Locked(); }

  // Whether one of the engine's own screens (the backlog, a prompt, the config screen, ...)
  // stands over the game; the menus, the symbols and the background animation keep still.
  [[nodiscard]] bool SystemScreenUp() const { return systemScreenUp_; }
  void EnterSystemScreen() { systemScreenUp_ = true; }
  void LeaveSystemScreen() { systemScreenUp_ = false; }
  // Up for the length of a scope; what was found is put back as it ends.
  class SystemScreenScope : ScopedValue<bool> {
   public:
    explicit SystemScreenScope(RunState& run) : ScopedValue(run.systemScreenUp_, true) {}
  };

  // Whether a blocking effect (a transition, a shake, a movie, ...) is running: input only
  // asks it to end early.
  [[nodiscard]] bool AnimationRunning() const { return animationRunning_; }
  void BeginAnimation() { animationRunning_ = true; }
  // Also clears a mark left by an effect that never returned (a new game starts).
  void EndAnimation() { animationRunning_ = false; }
  // Running for the length of a scope; what was found is put back as it ends, so nested
  // effects can neither leave the mark stuck nor clear it early.
  class AnimationScope : ScopedValue<bool> {
   public:
    explicit AnimationScope(RunState& run) : ScopedValue(run.animationRunning_, true) {}
  };

  // Why a running effect or wait is asked to stop (an AbortReason).
  int32_t AbortRequest = 0;

  // Counts the games a load or a return to the title put in place of the one that ran. What
  // runs inside a command (a roll, an effect, a wait, the script's pass) belongs to the game
  // it started in and ends, drawing nothing more, once another has replaced it.
  [[nodiscard]] uint32_t GameNumber() const { return gameNumber_; }
  void ReplaceGame() { ++gameNumber_; }
  // Watches for another game from the moment it is made.
  class GameWatch {
   public:
    explicit GameWatch(const RunState& run) : run_(run), number_(run.GameNumber()) {}
    [[nodiscard]] bool Replaced() const { return run_.GameNumber() != number_; }

   private:
    const RunState& run_;
    uint32_t number_;
  };

  // Whether the game has decided to end (the player agreed, or its data is missing): the
  // close asks nothing more and the story stops running.
  [[nodiscard]] bool QuitWithoutAsking() const { return quitWithoutAsking_; }
  void DecideToQuit() { quitWithoutAsking_ = true; }
  void ForgetQuitDecision() { quitWithoutAsking_ = false; }

  // Whether the idle pass runs the script; paused while a dialog, a screen or a wait of its
  // own holds the story. Each resume frees the story at once, however many paused it.
  [[nodiscard]] bool InterpreterEnabled() const { return interpreterEnabled_; }
  void PauseInterpreter() { interpreterEnabled_ = false; }
  void ResumeInterpreter() { interpreterEnabled_ = true; }
  // Puts back a state kept aside (a save, a script swapped out for a moment).
  void RestoreInterpreterEnabled(bool enabled) { interpreterEnabled_ = enabled; }

  // Whether the story skips: waits and effects are passed over. The quick buttons and the
  // skip button word are kept by the callers, as each way of starting and stopping differs.
  [[nodiscard]] bool Skipping() const { return skipping_; }
  void SkippingOn() { skipping_ = true; }
  void SkippingOff() { skipping_ = false; }

  // The loop's counts of idle passes and 55 ms ticks; the pace of what moves on its own.
  int32_t IdlePassCount = 0;
  int32_t TimerTicks = 0;
  // The last mouse position over the paint box; keyboard clicks use it.
  int32_t LastMouseX = 0, LastMouseY = 0;

  // The menus' and the tool bar's states, mirrored by the window (MenuState.cpp).
  MenuState Menus;
  // Enables the menu items and the full-screen tool bar for the current state.
  void UpdateMenuState();
  void SetMainMenuVisible(bool visible);

  // Full screen (FullScreen.cpp).
  void EnterFullScreen();
  void LeaveFullScreen();
  void ForceWindowed();
  // The window's bounds before the last EnterFullScreen.
  WindowBounds SavedWindowBounds;

 private:
  void ShowAsWindow();

  qrl::ScreenMode screenMode_ = qrl::ScreenMode::Story;
  qrl::SelectMode selectMode_ = qrl::SelectMode::None;
  qrl::PromptKind promptKind_ = qrl::PromptKind::None;
  qrl::WaitKind waitKind_ = qrl::WaitKind::None;
  bool systemScreenUp_ = false;
  bool animationRunning_ = false;
  bool quitWithoutAsking_ = false;
  bool interpreterEnabled_ = false;
  bool skipping_ = false;
  uint32_t gameNumber_ = 0;

  Engine& engine_;
};

}  // namespace qrl
