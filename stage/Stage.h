#pragma once
// The stage: layers, scene, transitions, glyphs, message window, effects, movies.
#include <cstdint>

#include "platform/Bitmap.h"

namespace qrl {

class Engine;

class Stage {
 public:
  explicit Stage(Engine& engine) : engine_(engine) {}

  // Layers, 800x600 each; scene composition fills them.
  static constexpr int kLayerWidth = 800;
  static constexpr int kLayerHeight = 600;
  Bitmap SceneImage{kLayerWidth, kLayerHeight};
  Bitmap ScreenImage{kLayerWidth, kLayerHeight};
  Bitmap PreviousScreen{kLayerWidth, kLayerHeight};
  Bitmap WorkImage{kLayerWidth, kLayerHeight};
  Bitmap WipeMask{kLayerWidth, kLayerHeight};

  // Frame pacer (stage/FramePacer.cpp).
  uint32_t FramePacerBase = 0;
  void StartFramePacer();
  // Waits for the next frame of `period` ms and returns how many periods have passed (>= 1).
  int WaitFrame(int32_t period);
  void SleepUntilTick(uint32_t tick);

  // Primitives that use stage state (stage/Blend.h has the pure ones).
  void SetBlendAlpha(int alpha);
  void BlendRun(const uint8_t* a, const uint8_t* b, uint8_t* dst, int groups);
  void BlendBlock(int x, int y, int alpha);
  void DarkenImage(const Bitmap& src, Bitmap& dst, int v);
  void DrawSpriteLowerMask(Bitmap& dst, int x, int y, const Bitmap& picture);

  // Transitions (stage/Transitions.cpp).
  void RunTransition(int32_t n);
  void CrossFade(int step, int interval);
  void CrossFadePreset(int type);
  void DrawMosaic(const Bitmap& bitmap, int size);
  void SepiaFadeScene();
  void SepiaCrossFade();
  int32_t& TransitionSpeed();  // S016
  int32_t& WaitCutByClick();   // S019

 private:
  [[maybe_unused]] Engine& engine_;
  int blendAlpha_ = 0;
};

}  // namespace qrl
