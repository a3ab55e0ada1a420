#pragma once
// The main loop: one idle pass and one 55 ms tick at a time, the start of the game, the
// close question, and the mode words and state words shared by the loop, input and screens.
// All state starts at zero.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/shell/InputLock.h"
#include "engine/shell/Modes.h"
#include "engine/shell/WindowBounds.h"

namespace qrl {

class Engine;
class Host;
struct MenuState;
enum class MenuItem;

class Loop {
  // Out of line, so that a change to the window's interface or the menus rebuilds only the
  // files that use them.
  std::unique_ptr<Host> nullWindow_;
  std::unique_ptr<MenuState> menus_;

 public:
  explicit Loop(Engine& engine);
  ~Loop();
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  static constexpr int kPassFloorMs = 20;
  static constexpr int kTickMs = 55;

  // The host runs these; each returns to the event loop quickly.
  // No word of the command line ("-R" included) changes what the engine does.
  void FormCreate(const std::vector<std::string>& args);
  // One pass of the main loop; returns the milliseconds until the next pass is due.
  int AppIdle();
  // True while the story waits for a click or a choice and nothing moves: a pass has
  // nothing to do until the next tick or input.
  [[nodiscard]] bool QuietWait() const;
  void Timer1Timer();
  // Re-presents the screen after the window was exposed.
  void PBPaint();
  // True when the window may close.
  [[nodiscard]] bool FormCloseQuery();
  void FormDestroy();
  void FormResize();

  void InitEngine();
  void StartGame();
  void ResetRunState();
  void SeedRandom();
  void EndChoiceReplay();

  // Full screen and the menus' enable states.
  void EnterFullScreen();
  void LeaveFullScreen();
  void ForceWindowed();
  // Enables the menu items and the full-screen tool bar for the current state.
  void UpdateMenuState();
  void SetMainMenuVisible(bool visible);
  // A menu item or tool bar button was chosen.
  void MenuItemClick(MenuItem item);

  // Input from the window, in picture coordinates (Input.cpp).
  using MouseButton = qrl::MouseButton;
  // The keys the engine tells apart; every other key is Other.
  enum class Key { Other, Tab, Shift, Ctrl, Left, Right, Up, Down };
  struct Modifiers {
    bool shift = false, ctrl = false, alt = false;
  };
  // Character keys as a key press delivers them.
  static constexpr char kEnterChar = '\r', kBackspaceChar = '\b', kEscChar = 27;
  void PBMouseMove(int x, int y);
  void PBMouseDown(MouseButton button, int x, int y);
  void PBMouseUp(MouseButton button, int x, int y);
  void FormMouseWheel(int delta);
  void FormKeyDown(Key key, Modifiers shift);
  void FormKeyUp(Key key);
  void FormKeyPress(char key);
  void DoRightClickAction();
  // A left click on the quick button under the pointer runs its action; false when none
  // took it (QuickButtonClick.cpp).
  bool ClickQuickButton();
  // Auto mode on at the remembered level (S027), which becomes `firstLevel` when none is kept.
  void StartAutoMode(int32_t firstLevel);

  // The window the engine runs in; never null (a host that does nothing until one attaches).
  Host* window;
  // The window attaches itself as it opens and detaches as it goes; detaching puts back the
  // host that does nothing, so the engine may outlive its window.
  void AttachHost(Host& host);
  void DetachHost(const Host& host);

  // Which screen owns input and the idle and tick steps (0 = the story).
  qrl::ScreenMode ScreenMode = qrl::ScreenMode::Story;
  // The open selection: 0 none, 1 text choice, 2 novel-mode choice, 4 click map, 6 scene tree.
  qrl::SelectMode SelectMode = qrl::SelectMode::None;
  // The open in-screen yes/no prompt: 0 none, 1 quick load, 3 return to title.
  qrl::PromptKind PromptKind = qrl::PromptKind::None;
  // Why the interpreter waits: 0 none, 1 page end, 2 click in page, 4 page end keeping the
  // voice, 5 page end without cursor.
  qrl::WaitKind WaitKind = qrl::WaitKind::None;

  // Holds on the player's clicks and keys.
  InputLock inputLock;
  [[nodiscard]] bool InputLocked() const { return inputLock.Locked(); }

  // Whether one of the engine's own screens (the backlog, a prompt, the config screen, ...)
  // stands over the game; the menus, the symbols and the background animation keep still.
  [[nodiscard]] bool SystemScreenUp() const { return systemScreenUp_; }
  void EnterSystemScreen() { systemScreenUp_ = true; }
  void LeaveSystemScreen() { systemScreenUp_ = false; }
  // Up for the length of a scope; what was found is put back as it ends.
  class SystemScreenScope {
   public:
    explicit SystemScreenScope(Loop& loop) : loop_(loop), saved_(loop.systemScreenUp_) {
      loop_.systemScreenUp_ = true;
    }
    ~SystemScreenScope() { loop_.systemScreenUp_ = saved_; }
    SystemScreenScope(const SystemScreenScope&) = delete;
    SystemScreenScope& operator=(const SystemScreenScope&) = delete;

   private:
    Loop& loop_;
    bool saved_;
  };

  // Whether a blocking effect (a transition, a shake, a movie, ...) is running: input only
  // asks it to end early.
  [[nodiscard]] bool AnimationRunning() const { return animationRunning_; }
  void BeginAnimation() { animationRunning_ = true; }
  // Also clears a mark left by an effect that never returned (a new game starts).
  void EndAnimation() { animationRunning_ = false; }
  // Running for the length of a scope; what was found is put back as it ends, so nested
  // effects can neither leave the mark stuck nor clear it early.
  class AnimationScope {
   public:
    explicit AnimationScope(Loop& loop) : loop_(loop), saved_(loop.animationRunning_) {
      loop_.animationRunning_ = true;
    }
    ~AnimationScope() { loop_.animationRunning_ = saved_; }
    AnimationScope(const AnimationScope&) = delete;
    AnimationScope& operator=(const AnimationScope&) = delete;

   private:
    Loop& loop_;
    bool saved_;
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

  int32_t AbortRequest = 0;

  int32_t IdlePassCount = 0;
  int32_t TimerTicks = 0;
  int32_t ClickDebounce = 0;
  uint8_t HoverCheckPending = 0;
  uint8_t StartPending = 0;
  int32_t DeferredBgmState = 0;
  int32_t DeferredBgmNumber = 0;
  uint8_t AudioPresent = 0;

  // The last mouse position over the paint box; keyboard clicks use it.
  int32_t LastMouseX = 0, LastMouseY = 0;
  // 1 after the right-click menu was popped up, until an item, a left click or Esc.
  int32_t PopupPending = 0;
  // 1 while a wheel event is handled; another one meanwhile is dropped.
  int32_t WheelBusy = 0;
  // Who handled the last input event ("prompt", "choice", ...); for tracing and tests.
  const char* InputHandledBy = "";
  // The menus' and the tool bar's states, mirrored by the window.
  MenuState& Menus;
  // The window's bounds before the last EnterFullScreen.
  WindowBounds SavedWindowBounds;

 private:
  bool systemScreenUp_ = false;
  bool animationRunning_ = false;
  bool quitWithoutAsking_ = false;
  bool interpreterEnabled_ = false;
  bool skipping_ = false;

  void ClearFlagsAndVariables();
  // Starts the installer when the engine's own folder holds it.
  [[nodiscard]] bool HandOffToSetup();
  // Names, in one message, the archives that are there but could not be read.
  void TellDamagedArchives();
  void StoryPass(uint32_t passStart, int& result);
  void StoryTick();
  void BackgroundAnimationStep();
  // Input steps (Input.cpp).
  [[nodiscard]] bool ScriptClickAction(MouseButton button);
  void ScreenModeClick(MouseButton button, int x, int y);
  [[nodiscard]] bool AutoGaugeClick(int x, int y);
  void ResolveWait();
  void StoryMouseDown(MouseButton button, int x, int y);
  void ChoiceKey(Key key);
  void StoryKeyDown(Key key);
  void StartSkipping();
  void ToggleAutoMode();
  void OpenBacklogFromStory();
  void Handled(const char* who) { InputHandledBy = who; }
  [[nodiscard]] bool BgAnimRunning() const;

  Engine& engine_;
};

}  // namespace qrl
