// Window erase: the bare scene shows until the next click, then the screen comes back as it was.
#include "screens/WindowErase.h"

#include "engine/Engine.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/BackgroundAnimation.h"
#include "stage/QuickButtons.h"
#include "stage/Stage.h"

namespace qrl {

void WindowErase::EraseMessageWindow() {
  Engine& e = engine_;
  if (e.script.vars.S(SysVar::WindowActionsAllowed) == 0) return;
  e.run.EnterSystemScreen();
  e.run.UpdateMenuState();
  SystemScreenImage = e.stage.ScreenImage;
  e.run.EnterScreen(ScreenMode::WindowErased);
  BackgroundAnimation& animation = e.stage.backgroundAnimation;
  if (animation.BgAnimRunning()) {
    // The animation's frame without the window, not the scene under the animation.
    animation.ShowFrameOnDisplay();
    return;
  }
  e.PB.picture().copyFrom(e.stage.SceneImage);
  e.PB.present();
}

void WindowErase::RestoreErasedWindow() {
  Engine& e = engine_;
  e.run.LeaveScreen();
  e.run.LeaveSystemScreen();
  // Without a kept screen (never erased) the screen picture is the one to show; an open menu
  // comes back with its lit option.
  e.PB.picture().copyFrom(SystemScreenImage.empty() ? e.stage.ScreenImage : SystemScreenImage);
  e.stage.LightAnswers();
  e.PB.present();
  SystemScreenImage = Bitmap();
  e.stage.quickButtons.DrawQuickButtons(1);
  e.run.UpdateMenuState();
  e.stage.FollowPointer();
}

}  // namespace qrl
