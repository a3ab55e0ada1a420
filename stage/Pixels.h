#pragma once
// Pixel primitives that keep state (the blend alpha) or reach the engine; stage/Blend.h has
// the pure ones.
#include <cstdint>

namespace qrl {

class Bitmap;
class Engine;

class Pixels {
 public:
  explicit Pixels(Engine& engine) : engine_(engine) {}

  void SetBlendAlpha(int alpha);
  void BlendRun(const uint8_t* a, const uint8_t* b, uint8_t* dst, int groups);
  void BlendBlock(int x, int y, int alpha);
  void DarkenImage(const Bitmap& src, Bitmap& dst, int v);
  void DrawSpriteLowerMask(Bitmap& dst, int x, int y, const Bitmap& picture);

 private:
  Engine& engine_;
  int blendAlpha_ = 0;
};

}  // namespace qrl
