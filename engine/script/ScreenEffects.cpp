// The "special" command's small screen effects: white flash, shake, sepia, clear percentage.
#include "engine/script/ScreenEffects.h"

#include <string>

#include "engine/Engine.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/CanvasText.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"

namespace qrl {

namespace {

// The persistent flag ranges that count toward the clear percentage (228 bits).
constexpr struct {
  int from, to;
} kClearRanges[] = {{1, 38},    {101, 131}, {201, 250}, {301, 337},
                    {401, 444}, {501, 521}, {601, 607}};

}  // namespace

int ScreenEffects::ClearPercentage() const {
  int total = 0, seen = 0;
  for (auto range : kClearRanges) {
    total += range.to - range.from + 1;
    seen += engine_.script.FlagBitsE.Count(range.from, range.to);
  }
  return seen * 100 / total;
}

void ScreenEffects::RunSpecialEffect(std::string_view argument) {
  if (argument.empty()) return;
  Clock& clock = engine_.platform.clock;
  PaintSurface& pb = engine_.PB;
  switch (argument[0]) {
    case '0': {
      Bitmap kept = pb.picture();
      for (int i = 0; i < 7; ++i) {
        pb.picture().fill(Bgr{255, 255, 255});
        pb.present();
        clock.sleep(20);
        pb.picture().copyFrom(kept);
        pb.present();
        clock.sleep(20);
      }
      break;
    }
    case '1':
      // The picture moves inside the window; the window itself stays put.
      for (int a = 20; a >= 2; a -= 2) {
        engine_.stage.scene.DrawShakeFrame(0, (a & 2) ? a : -a);
        clock.sleep(50);
      }
      engine_.stage.scene.DrawShakeFrame(0, 0);
      break;
    case '3':
    case '4':
      engine_.stage.transitions.SepiaFadeScene();
      break;
    case '6':
      engine_.stage.canvasText.DrawCanvasText(std::to_string(ClearPercentage()), 570, 12, 32,
                                              0xFFFFFF, true);
      break;
    default:
      break;
  }
}

}  // namespace qrl
