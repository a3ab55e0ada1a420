#pragma once
// Script effects: effect scripts ("effect"), symbols over the scene ("manpu ") and their tick,
// sprite moves ("sprmv ", "INIT"), overlay animations ("efxanim ").
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"

namespace qrl {

class Engine;

class Effects {
 public:
  explicit Effects(Engine& engine) : engine_(engine) {}

  void PlayEffectScript(std::string_view label);
  void StartManpu(std::string_view arguments);
  void StopManpu();
  // The symbol ends with its scene, drawing nothing: the screen it stood on is gone.
  void DropManpu();
  // The 55 ms tick's step of the symbol: shown once, or blinking.
  void TickManpu();
  void MoveSprites(std::string_view arguments);
  void PlayEfxAnim(std::string_view arguments);

  // ---- Effect scripts ----
  enum class StepKind : int32_t {
    MoveWindow = 1,  // value x, level y: the picture moved inside the window
    Normal = 2,      // the screen as it is
    Fill = 3,        // value: the colour
    Blend = 4,       // value: the colour, level: its weight 0..255
    Negative = 5,    // every byte of the screen inverted
  };
  struct TEffectStep {
    StepKind kind = StepKind::Normal;
    int32_t wait = 1;  // ms, at least 1
    int32_t value = 0;
    int32_t level = 0;
    bool operator==(const TEffectStep&) const = default;
  };
  static constexpr size_t kMaxEffectSteps = 200;
  // The steps of the block ":label" of the definition script text already loaded in the
  // auxiliary buffer; empty when the label is missing.
  std::vector<TEffectStep> ReadEffectSteps(std::string_view label) const;
  std::vector<TEffectStep> EffectSteps;

  // ---- Symbols ----
  enum class ManpuMode : int32_t { Still = 0, Once = 1, Blink = 2 };
  struct TManpuState {
    bool active = false;
    ManpuMode mode = ManpuMode::Still;
    bool made = false;
    int halfWidth = 0, height = 0;
    Bitmap picture;  // the symbol left, its mask right
    Bitmap under, with, without;
  };
  TManpuState Manpu;
  int32_t& ManpuX();  // S032
  int32_t& ManpuY();  // S033

  // ---- Sprite moves ----
  static constexpr int kLayoutSlots = 10;
  static constexpr int kMaxMovedSprites = 4;
  // The layout at start-up and after "INIT": x of slots 0..9, all y 0.
  static constexpr std::array<int32_t, kLayoutSlots> kDefaultLayoutX = {400, 250, 550, 200, 400,
                                                                        600, 100, 300, 500, 700};
  int32_t& SpriteLayoutX(int slot);  // S080..S089
  int32_t& SpriteLayoutY(int slot);  // S090..S099

 private:
  // What one playback carries from step to step.
  struct EffectPlayback {
    bool negativeReady = false;  // WorkImage holds the negative
    int dx = 0, dy = 0;          // where the last move step put the picture
  };
  void ShowEffectStep(const TEffectStep& step, EffectPlayback& play);
  void TakeManpuGround();
  Engine& engine_;
};

}  // namespace qrl
