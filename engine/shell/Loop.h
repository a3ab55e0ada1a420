#pragma once
// The main loop: one idle pass and one 55 ms tick at a time, the start of the game, input
// routing, the menus' actions and the close question. The run state it drives sits below
// (engine/run/RunState.h). All state starts at zero.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run/Modes.h"

namespace qrl {

class Engine;
class RunState;
enum class MenuItem;

class Loop {
 public:
  Loop(Engine& engine, RunState& run);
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
  void SeedRandom();

  // A menu item or tool bar button was chosen.
  void MenuItemClick(MenuItem item);
  // A menu of the window went away: the pointer's moves over it were the menu's.
  void MenuClosed();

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

  int32_t ClickDebounce = 0;
  bool HoverCheckPending = false;
  bool StartPending = false;

  // Set after the right-click menu was popped up, until an item, a left click or Esc.
  bool PopupPending = false;
  // Set while a wheel event is handled; another one meanwhile is dropped.
  bool WheelBusy = false;
  // Who handled the last input event ("prompt", "choice", ...); for tracing and tests.
  const char* InputHandledBy = "";

 private:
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
  RunState& run_;
};

}  // namespace qrl
