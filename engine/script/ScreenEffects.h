#pragma once
// The "special" command's screen effects.
#include <string_view>

namespace qrl {

class Engine;

class ScreenEffects {
 public:
  explicit ScreenEffects(Engine& engine) : engine_(engine) {}

  void RunSpecialEffect(std::string_view argument);
  // Percentage of the story's scenes seen, from the persistent flags.
  int ClearPercentage() const;

 private:
  Engine& engine_;
};

}  // namespace qrl
