// Back to the title script: music, the looping sound, the voice, window, choices, replays and
// the menus are put back as a new game finds them.
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/Commands.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "screens/MapControl.h"
#include "screens/SceneTree.h"
#include "screens/Screens.h"
#include "stage/MessageWindow.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"

namespace qrl {

void Interpreter::ReturnToTitle() {
  Engine& e = engine_;
  RunState& run = e.run;
  engine_.script.vars.S(SysVar::WindowPositionAlt) = 0;
  e.stage.messageWindow.ToggleWindowPosition(0);
  e.screens.EndWhatRuns();
  engine_.script.vars.S(SysVar::DayOverlayShown) = 0;
  engine_.script.sounds.ChangeBgm(0);
  // The scene's looping sound and its voice are the old game's, as its music is: the title
  // keeps neither.
  e.sound.StopSeLoop();
  e.sound.StopVoice();
  e.script.EndChoiceReplay();
  engine_.script.vars.S(SysVar::OverlayShown) = 0;

  if (run.ScreenMode() == ScreenMode::Map) e.screens.mapControl.LeaveMapControl();
  if (run.SelectMode() == SelectMode::SceneTree) e.screens.sceneTree.FreeSelTreePictures();

  for (MenuItem item : {MenuItem::N1, MenuItem::N2, MenuItem::N19}) run.Menus.Show(item, false);
  e.screens.ReplayKind = 0;
  run.UpdateMenuState();  // the items a replay turned off follow the game's rules again
  for (MenuItem item : {MenuItem::N5, MenuItem::N8, MenuItem::N9, MenuItem::N10})
    run.Menus.Enable(item, true);
  e.window->ShowMenuState(run.Menus);

  run.ClosePrompt();
  if (run.SelectMode() == SelectMode::TextChoice || run.SelectMode() == SelectMode::NovelChoice)
    engine_.script.choices.RestoreChoiceBackground();
  e.stage.messageWindow.CloseMessageWindow();

  // The name and the call stack change only with the script, so a missing title script
  // leaves the running one whole.
  if (engine_.script.commands.LoadMainScript("STITLE")) {
    CallDepth = 0;
    ScriptName = "STITLE";
  }
  run.EndSelection();
  run.EndWait();
  run.LeaveScreen();
}

}  // namespace qrl
