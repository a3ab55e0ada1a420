#pragma once
// The sounds the script asks for: sounds by name and the music by number.
#include <cstdint>
#include <string_view>

namespace qrl {

class Engine;

class ScriptSounds {
 public:
  explicit ScriptSounds(Engine& engine) : engine_(engine) {}

  void PlayNamedSound(std::string_view name);
  [[nodiscard]] bool SoundExists(std::string_view name);
  // A negative number fades the music out at that speed.
  void ChangeBgm(int32_t n);
  void RestartBgm();

 private:
  Engine& engine_;
};

}  // namespace qrl
