// Cross-fades from PreviousScreen to ScreenImage, the mosaic frame and the sepia fade.
#include <algorithm>

#include "engine/Engine.h"
#include "engine/run/RunState.h"
#include "stage/Blend.h"
#include "stage/FramePacer.h"
#include "stage/MessageWindow.h"
#include "stage/Pixels.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"

namespace qrl {
namespace {

void Show(Engine& engine, const Bitmap& picture) {
  engine.PB.picture().copyFrom(picture);
  engine.PB.present();
}

}  // namespace

void Transitions::CrossFade(int step, int interval) {
  Stage& stage = engine_.stage;
  // A step of 0 would never end; one over 256 is a single frame anyway.
  step = std::clamp(step, 1, 257);
  RunState& run = engine_.run;
  const RunState::GameWatch game(run);
  stage.framePacer.StartFramePacer();
  {
    const InputLock::Scope locked(run.inputLock);
    const RunState::AnimationScope running(run);
    run.AbortRequest = 0;
    // sum weights the new picture.
    for (int sum = 0; sum <= 256;
         sum += step * stage.framePacer.WaitFrame(interval, WaitCut::Abort)) {
      BlendImages(stage.ScreenImage, stage.PreviousScreen, stage.WorkImage, sum);
      Show(engine_, stage.WorkImage);
      if (run.AbortRequest != 0) break;
    }
  }
  // A game loaded or a return to the title meanwhile shows its own screen.
  if (!game.Replaced()) Show(engine_, stage.ScreenImage);
}

void Transitions::CrossFadePreset(int type) {
  switch (type) {
    case 1:
      CrossFade(24, 40);
      break;
    case 3:
      CrossFade(5, 50);
      break;
    case 4:
      CrossFade(2, 50);
      break;
    default:
      CrossFade(12, 40);
      break;
  }
}

void Transitions::DrawMosaic(const Bitmap& bitmap, int size) {
  size = std::max(size, 1);
  for (int y = 0; y < Stage::kLayerHeight; y += size) {
    for (int x = 0; x < Stage::kLayerWidth; x += size)
      engine_.stage.WorkImage.fillRect({x, y, size, size}, bitmap.pixel(x, y));
  }
  Show(engine_, engine_.stage.WorkImage);
}

void Transitions::SepiaFadeScene() {
  Stage& stage = engine_.stage;
  const InputLock::Scope locked(engine_.run.inputLock);
  // The fade starts from what is on display, not from the screen before the last update.
  stage.PreviousScreen.copyFrom(stage.ScreenImage);
  Bitmap sepia = stage.SceneImage;
  for (int y = 0; y < sepia.height(); ++y) {
    uint8_t* p = sepia.row(y);
    for (int x = 0; x < sepia.width(); ++x, p += 3) {
      const int m = (p[0] + p[1] + p[2]) / 3;
      p[0] = static_cast<uint8_t>(m / 4);
      p[1] = static_cast<uint8_t>(3 * m / 4);
      p[2] = static_cast<uint8_t>(m);
    }
  }
  stage.ScreenImage.copyFrom(sepia);
  stage.SceneImage.copyFrom(sepia);
  stage.messageWindow.DrawMessageWindow();
  SepiaCrossFade();
}

void Transitions::SepiaCrossFade() {
  Stage& stage = engine_.stage;
  const int rows = std::min(
      {stage.PreviousScreen.height(), stage.ScreenImage.height(), stage.WorkImage.height()});
  const int width =
      std::min({stage.PreviousScreen.width(), stage.ScreenImage.width(), stage.WorkImage.width()});
  const int groups = 3 * width / kGroupBytes;
  const RunState::GameWatch game(engine_.run);
  stage.framePacer.StartFramePacer();
  // No click check: this fade always runs to its end.
  for (int alpha = 48; alpha < 256; alpha += 8 * stage.framePacer.WaitFrame(20)) {
    stage.pixels.SetBlendAlpha(alpha);
    for (int r = 0; r < rows; ++r)
      stage.pixels.BlendRun(stage.PreviousScreen.row(r), stage.ScreenImage.row(r),
                            stage.WorkImage.row(r), groups);
    Show(engine_, stage.WorkImage);
  }
  if (!game.Replaced()) Show(engine_, stage.ScreenImage);
}

}  // namespace qrl
