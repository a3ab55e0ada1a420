// The primitives that keep stage state or reach other parts; the pure ones are in Blend.cpp.
#include "stage/Pixels.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/script/Diagnostics.h"
#include "stage/Blend.h"
#include "stage/FramePacer.h"
#include "stage/Stage.h"

namespace qrl {

void Pixels::SetBlendAlpha(int alpha) {
  // Kept within 0..256, so 300 is stored as 256 and -5 as 0. BlendRun uses the stored value until
  // the next call.
  blendAlpha_ = std::clamp(alpha, 0, 256);
}

void Pixels::BlendRun(const uint8_t* a, const uint8_t* b, uint8_t* dst, int groups) {
  BlendRunAlpha(a, b, dst, blendAlpha_, groups);
}

void Pixels::BlendBlock(int x, int y, int alpha) {
  Stage& stage = engine_.stage;
  // The caller's alpha is passed straight on: it is not clamped here and blendAlpha_ plays no
  // part.
  qrl::BlendBlock(stage.PreviousScreen, stage.ScreenImage, stage.WorkImage, x, y, alpha);
}

void Pixels::DarkenImage(const Bitmap& src, Bitmap& dst, int v) {
  // Started before the darkening, so the pixel work falls inside the paced time.
  engine_.stage.framePacer.StartFramePacer();
  qrl::DarkenImage(src, dst, v);
}

void Pixels::DrawSpriteLowerMask(Bitmap& dst, int x, int y, const Bitmap& picture) {
  if (!qrl::DrawSpriteLowerMask(dst, x, y, picture)) ReportError(engine_, 3, "ILLEGAL BMP");
}

}  // namespace qrl
