#pragma once
// The transitions from PreviousScreen (old) to ScreenImage (new) on the paint box: the
// numbered effects, the cross-fades, the mosaic and the sepia fades.
#include <cstdint>

namespace qrl {

class Bitmap;
class Engine;

class Transitions {
 public:
  explicit Transitions(Engine& engine) : engine_(engine) {}

  void RunTransition(int32_t n);
  void CrossFade(int step, int interval);
  void CrossFadePreset(int type);
  void DrawMosaic(const Bitmap& bitmap, int size);
  void SepiaFadeScene();
  int32_t& TransitionSpeed();  // S016
  int32_t& WaitCutByClick();   // S019

 private:
  void SepiaCrossFade();

  Engine& engine_;
};

}  // namespace qrl
