// What is lit found again under the pointer once the story has the screen back: while a screen
// or a dialog covered it, the pointer's moves were not the story's.
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/ScriptRuntime.h"
#include "screens/SceneTree.h"
#include "screens/Screens.h"
#include "stage/QuickButtons.h"
#include "stage/Stage.h"

namespace qrl {

void Stage::FollowPointer() {
  Engine& e = engine_;
  RunState& run = e.run;
  // The window knows where the pointer went over a dialog; moves over a screen were seen here.
  if (const auto at = e.window->PointerOnPicture()) {
    run.LastMouseX = at->x;
    run.LastMouseY = at->y;
  }
  if (run.InputLocked() || run.AnimationRunning() || run.SystemScreenUp() ||
      run.ScreenMode() != ScreenMode::Story)
    return;
  const int x = run.LastMouseX, y = run.LastMouseY;
  // As a move there would: the same parts take it.
  switch (run.SelectMode()) {
    case SelectMode::None:
      if (!run.Skipping()) quickButtons.HoverQuickButtons(x, y);
      return;
    case SelectMode::TextChoice:
    case SelectMode::NovelChoice:
      quickButtons.HoverQuickButtons(x, y);
      e.script.choices.ChoiceMouseMove(x, y);
      return;
    case SelectMode::ClickMap:
      e.script.choices.ClickMapMouseMove(x, y);
      return;
    case SelectMode::SceneTree:
      e.screens.sceneTree.SceneTreeMouseMove(x, y);
      return;
    default:
      return;
  }
}

}  // namespace qrl
