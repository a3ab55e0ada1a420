#pragma once
// Script effects: effect scripts ("effect"), symbols over the scene ("manpu ") and their idle
// step, sprite moves ("sprmv ", "INIT"), effect animations ("efxanim ").
#include <string_view>

namespace qrl {

class Engine;

class Effects {
 public:
  explicit Effects(Engine& engine) : engine_(engine) {}

  void PlayEffectScript(std::string_view label);
  void StartManpu(std::string_view arguments);
  void StopManpu();
  // The idle pass's step of the symbols.
  void StepSymbolAnimation();
  void MoveSprites(std::string_view layout);
  void PlayEfxAnim(std::string_view arguments);

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
