#pragma once
// The transitions from PreviousScreen (old) to ScreenImage (new) on the paint box: the
// numbered effects, the cross-fades, the mosaic and the sepia fades.
#include <cstdint>

namespace qrl {

class Bitmap;
class Engine;

// The numbered effects the engine itself asks for; a script names any of 0..22, or a timed
// cross-fade from 128 up.
namespace effect {
enum Number : int32_t {
  None = 0,
  QuickCrossFade = 1,
  CrossFadeAtSpeed = 3,  // at the speed the script set (S016)
  Cut = 4,
  Blinds = 6,
  Columns = 10,
  DitheredSteps = 17,
  LastNumbered = 22,
  TimedFadeFirst = 128,
};
}  // namespace effect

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
