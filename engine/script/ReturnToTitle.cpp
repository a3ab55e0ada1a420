// Back to the title script: music, window, choices, replays and the menus are put back as a
// new game finds them.
#include "engine/Engine.h"
#include "engine/script/Choices.h"
#include "engine/script/Commands.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "engine/shell/Host.h"
#include "engine/shell/Loop.h"
#include "engine/shell/Menus.h"
#include "screens/MapControl.h"
#include "screens/SceneTree.h"
#include "screens/Screens.h"
#include "stage/BackgroundAnimation.h"
#include "stage/Effects.h"
#include "stage/MessageWindow.h"
#include "stage/Stage.h"

namespace qrl {

void Interpreter::ReturnToTitle() {
  Engine& e = engine_;
  Loop& loop = e.loop;
  engine_.script.vars.S(SysVar::WindowPositionAlt) = 0;
  e.stage.messageWindow.ToggleWindowPosition(0);
  e.stage.backgroundAnimation.StopBackgroundAnimation();
  e.stage.effects.DropManpu();
  engine_.script.vars.S(SysVar::DayOverlayShown) = 0;
  engine_.script.sounds.ChangeBgm(0);
  loop.EndChoiceReplay();
  engine_.script.vars.S(SysVar::OverlayShown) = 0;

  if (loop.ScreenMode == ScreenMode::Map) e.screens.mapControl.LeaveMapControl();
  if (loop.SelectMode == SelectMode::SceneTree) e.screens.sceneTree.FreeSelTreePictures();

  for (MenuItem item : {MenuItem::N1, MenuItem::N2, MenuItem::N19}) loop.Menus.Show(item, false);
  e.screens.ReplayKind = 0;
  loop.UpdateMenuState();  // the items a replay turned off follow the game's rules again
  for (MenuItem item : {MenuItem::N5, MenuItem::N8, MenuItem::N9, MenuItem::N10})
    loop.Menus.Enable(item, true);
  loop.window->ShowMenuState(loop.Menus);

  loop.PromptKind = PromptKind::None;
  if (loop.SelectMode == SelectMode::TextChoice || loop.SelectMode == SelectMode::NovelChoice)
    engine_.script.choices.RestoreChoiceBackground();
  e.stage.messageWindow.CloseMessageWindow();

  // The name and the call stack change only with the script, so a missing title script
  // leaves the running one whole.
  if (engine_.script.commands.LoadMainScript("STITLE")) {
    CallDepth = 0;
    ScriptName = "STITLE";
  }
  loop.SelectMode = SelectMode::None;
  loop.WaitKind = WaitKind::None;
  loop.ScreenMode = ScreenMode::Story;
}

}  // namespace qrl
