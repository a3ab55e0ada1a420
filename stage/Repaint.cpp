// The screen shown again after the window was exposed: what is on show depends on the screen
// that owns the display.
#include "engine/Engine.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/Prompt.h"
#include "engine/script/ScriptRuntime.h"
#include "screens/MapControl.h"
#include "screens/SceneTree.h"
#include "screens/Screens.h"
#include "stage/BackgroundAnimation.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/Video.h"
#include "stage/sound/Sound.h"

namespace qrl {

void Stage::PBPaint() {
  Engine& e = engine_;
  if (video.Panel2Visible) {
    // The paint box holds the video's picture; the window shows it again by itself.
  } else if (e.run.ScreenMode() == ScreenMode::Map) {
    e.screens.mapControl.RepaintMap();
  } else if (e.run.ScreenMode() == ScreenMode::WindowErased &&
             backgroundAnimation.BgAnimRunning()) {
    // The erased view of a running animation is its frame without the window, not the scene
    // under the animation.
    backgroundAnimation.ShowFrameOnDisplay();
  } else if (e.run.ScreenMode() == ScreenMode::WindowErased) {
    e.PB.picture().copyFrom(SceneImage);
    e.PB.present();
  } else {
    scene.PresentScreenImage();
  }
  e.sound.ApplyVolumes();
}

void Stage::LightAnswers() {
  engine_.script.choices.ShowLitChoice();
  engine_.script.prompt.ShowLitAnswer();
  engine_.screens.sceneTree.ShowLitEntry();
}

}  // namespace qrl
