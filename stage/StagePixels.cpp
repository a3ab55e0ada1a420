// The primitives that keep stage state or reach other parts; the pure ones are in Blend.cpp.
#include <algorithm>

#include "engine/Engine.h"
#include "engine/script/ServicesStubs.h"
#include "stage/Blend.h"
#include "stage/Stage.h"

namespace qrl {

void Stage::SetBlendAlpha(int alpha) {
  blendAlpha_ = std::clamp(alpha, 0, 256);
}

void Stage::BlendRun(const uint8_t* a, const uint8_t* b, uint8_t* dst, int groups) {
  BlendRunAlpha(a, b, dst, blendAlpha_, groups);
}

void Stage::BlendBlock(int x, int y, int alpha) {
  qrl::BlendBlock(PreviousScreen, ScreenImage, WorkImage, x, y, alpha);
}

void Stage::DarkenImage(const Bitmap& src, Bitmap& dst, int v) {
  StartFramePacer();
  qrl::DarkenImage(src, dst, v);
}

void Stage::DrawSpriteLowerMask(Bitmap& dst, int x, int y, const Bitmap& picture) {
  if (!qrl::DrawSpriteLowerMask(dst, x, y, picture)) ReportError(engine_, 3, "ILLEGAL BMP");
}

}  // namespace qrl
