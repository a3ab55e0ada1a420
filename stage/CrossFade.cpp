// Cross-fades from PreviousScreen to ScreenImage, the mosaic frame and the sepia fade.
#include <algorithm>

#include "engine/Engine.h"
#include "engine/shell/Loop.h"
#include "engine/shell/ModeGuard.h"
#include "stage/Blend.h"
#include "stage/Stage.h"

namespace qrl {
namespace {

void Show(Engine& engine, const Bitmap& picture) {
  engine.PB.picture().copyFrom(picture);
  engine.PB.present();
}

}  // namespace

void Stage::CrossFade(int step, int interval) {
  // A step of 0 would never end; one over 256 is a single frame anyway.
  step = std::clamp(step, 1, 257);
  Loop& loop = engine_.loop;
  StartFramePacer();
  {
    const ModeWordGuard locked(loop.InputLocked, 1), running(loop.AnimationRunning, 1);
    loop.AbortRequest = 0;
    // sum weights the new picture.
    for (int sum = 0; sum <= 256; sum += step * WaitFrame(interval)) {
      BlendImages(ScreenImage, PreviousScreen, WorkImage, sum);
      Show(engine_, WorkImage);
      if (loop.AbortRequest != 0) break;
    }
  }
  Show(engine_, ScreenImage);
}

void Stage::CrossFadePreset(int type) {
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

void Stage::DrawMosaic(const Bitmap& bitmap, int size) {
  size = std::max(size, 1);
  for (int y = 0; y < kLayerHeight; y += size) {
    for (int x = 0; x < kLayerWidth; x += size)
      WorkImage.fillRect({x, y, size, size}, bitmap.pixel(x, y));
  }
  Show(engine_, WorkImage);
}

void Stage::SepiaFadeScene() {
  const ModeWordGuard locked(engine_.loop.InputLocked, 1);
  // The fade starts from what is on display, not from the screen before the last update.
  PreviousScreen.copyFrom(ScreenImage);
  Bitmap sepia = SceneImage;
  for (int y = 0; y < sepia.height(); ++y) {
    uint8_t* p = sepia.row(y);
    for (int x = 0; x < sepia.width(); ++x, p += 3) {
      const int m = (p[0] + p[1] + p[2]) / 3;
      p[0] = static_cast<uint8_t>(m / 4);
      p[1] = static_cast<uint8_t>(3 * m / 4);
      p[2] = static_cast<uint8_t>(m);
    }
  }
  ScreenImage.copyFrom(sepia);
  SceneImage.copyFrom(sepia);
  DrawMessageWindow();
  SepiaCrossFade();
}

void Stage::SepiaCrossFade() {
  const int rows = std::min({PreviousScreen.height(), ScreenImage.height(), WorkImage.height()});
  const int width = std::min({PreviousScreen.width(), ScreenImage.width(), WorkImage.width()});
  const int groups = 3 * width / kGroupBytes;
  StartFramePacer();
  // No click check: this fade always runs to its end.
  for (int alpha = 48; alpha < 256; alpha += 8 * WaitFrame(20)) {
    SetBlendAlpha(alpha);
    for (int r = 0; r < rows; ++r)
      BlendRun(PreviousScreen.row(r), ScreenImage.row(r), WorkImage.row(r), groups);
    Show(engine_, WorkImage);
  }
  Show(engine_, ScreenImage);
}

}  // namespace qrl
