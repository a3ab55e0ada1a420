// The timed banner ("saved", "loading"): a dark blue band with a line of text fades in across
// the middle of the screen, stays for a while and fades out, on the frame pacer.
#include <algorithm>

#include "engine/Engine.h"
#include "engine/run/RunState.h"
#include "engine/script/Prompt.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/Blend.h"
#include "stage/CanvasText.h"
#include "stage/FramePacer.h"
#include "stage/Pixels.h"
#include "stage/Stage.h"

namespace qrl {

namespace {

constexpr int kTop = 214, kWidth = 800, kHeight = 52;
constexpr int kTextHeight = 48;
constexpr Bgr kTint{0x80, 0x40, 0x00};  // TColor 0x804000
constexpr int kGroups = kWidth * 3 / kGroupBytes;

// Edge rows blend in over 8 rows; the middle takes the tint at 160/256.
int TintAlpha(int row) {
  const int edge = std::min(row, kHeight - 1 - row);
  return edge < 8 ? edge * 20 : 160;
}

}  // namespace

void Prompt::ShowBanner(std::string_view text, int holdMs) {
  Engine& e = engine_;
  Stage& stage = e.stage;
  Bitmap& pb = e.PB.picture();
  e.run.EnterSystemScreen();
  e.run.UpdateMenuState();

  Bitmap band(kWidth, kHeight), saved(kWidth, kHeight), tint(kWidth, kHeight);
  band.copyFrom(pb, 0, 0, 0, kTop, kWidth, kHeight);
  saved.copyFrom(band);
  tint.fill(kTint);
  for (int y = 0; y < kHeight; ++y)
    BlendRunAlpha(band.row(y), tint.row(y), band.row(y), TintAlpha(y), kGroups);
  const int x = (kWidth - stage.canvasText.CanvasTextWidth(text, kTextHeight)) / 2;
  stage.canvasText.DrawCanvasTextOn(band, text, x + 3, 6, kTextHeight, 0x000000);
  stage.canvasText.DrawCanvasTextOn(band, text, x, 3, kTextHeight, 0xFFFFFF);

  // One frame of the fade: the saved strip towards the band by a/256, shown in place.
  const auto showBlend = [&](int a) {
    stage.pixels.SetBlendAlpha(a);
    for (int y = 0; y < kHeight; ++y)
      stage.pixels.BlendRun(saved.row(y), band.row(y), tint.row(y), kGroups);
    pb.copyFrom(tint, 0, kTop);
    e.PB.present();
  };
  stage.framePacer.StartFramePacer();
  int a = 0;
  do {
    showBlend(a);
    a += 16 * stage.framePacer.WaitFrame(20);
  } while (a < 256);
  pb.copyFrom(band, 0, kTop);
  e.PB.present();
  e.platform.clock.sleep(static_cast<uint32_t>(std::max(holdMs, 0)));
  // The pacer starts again after the hold, or the whole hold would count as late frames and
  // the fade-out would be skipped.
  stage.framePacer.StartFramePacer();
  for (a = 240; a >= 0; a -= 16 * stage.framePacer.WaitFrame(20)) showBlend(a);

  pb.copyFrom(saved, 0, kTop);
  e.PB.present();
  e.run.LeaveSystemScreen();
  e.run.UpdateMenuState();
}

}  // namespace qrl
