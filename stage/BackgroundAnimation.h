#pragma once
// Background animation ("bg_anim"): the scene becomes a loop of up to 32 full-screen frames,
// named pictures or shifted and blended copies of the scene (OFS), stepped by the idle pass
// until "END" adopts the frame on show or "RELEASE" stops it. While it runs the message
// window and its text are drawn into every frame.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"

namespace qrl {

class Engine;

class BackgroundAnimation {
 public:
  explicit BackgroundAnimation(Engine& engine) : engine_(engine) {}

  void RunBgAnim(std::string_view arguments);
  // The idle pass's step of a running animation.
  void StepBackgroundAnimation();
  // Shows the frame on display as the screen mode wants it (also a repaint's picture).
  void ShowFrameOnDisplay();
  // Stops a running animation (return to the title, end of a replay); the frames stay.
  void StopBackgroundAnimation();

  // An animation runs: the window, quick buttons, cursor, saves and menus read it.
  [[nodiscard]] bool BgAnimRunning() const { return BgAnim.frameCount != 0; }
  // The frames of the running animation, and the one on show; none when it is not running.
  std::vector<Bitmap*> RunningFrames();
  const Bitmap* FrameOnShow() const;

  // What the screen rebuild does to every frame while the animation runs: the clean window
  // area back in place, the window blended over it with the skin, the window put in.
  void PutCleanWindowAreasBack();
  void BlendWindowAreas(const Bitmap& skin);
  void PutWindowAreasIn();
  // Whether the frames' window areas were blended with their buttons (not inside an effect,
  // which holds the buttons back).
  [[nodiscard]] bool WindowAreasWhole() const { return windowAreasWhole_; }

  static constexpr int kSlots = 32;
  static constexpr int kOrderMax = 128;
  struct TBgAnimState {
    int32_t frameCount = 0;  // 0: no animation runs
    int32_t currentFrame = 0;
    int32_t orderLength = 0;
    int32_t position = 0;
    int32_t loadedSlots = 0;  // slots whose pictures exist
    int32_t delay = 1;        // idle passes per frame, at least 1
    int32_t startPass = 0;    // the idle pass it started on: the first frame shows a whole delay
    std::array<int32_t, kOrderMax> order{};
    std::array<Bitmap, kSlots> frames;
    // Each frame's window area with the window blended in, and without it.
    std::array<Bitmap, kSlots> windowAreas, cleanAreas;
    // The picture each slot was loaded from, so "END" can name the background it adopts.
    std::array<std::string, kSlots> names;
  };
  TBgAnimState BgAnim;
  bool BgAnimOffsetMode = false;

 private:
  void StartWithPictures(const std::string& arguments);
  void StartWithOffsets(const std::string& arguments);
  // No animation; the order back to 0, 1, 2, ... and empty.
  void ResetOrder();
  void MakeSlot(int k);
  void KeepCleanWindowArea(int k);
  void Run(bool ordered, bool playOnce, int frames);
  void PlayOnce();
  void AdoptFrame();
  void Release();
  // The frame with its clean window area put back.
  void WithoutWindow(int slot, Bitmap& target) const;

  bool windowAreasWhole_ = false;
  Engine& engine_;
};

}  // namespace qrl
