#pragma once
// The in-game configuration screen, and OpenConfig's choice between it and the settings dialog.
#include <cstdint>

namespace qrl {

class Engine;

class ConfigScreen {
 public:
  explicit ConfigScreen(Engine& engine) : engine_(engine) {}

  // The settings, by the dialog or the screen; the game is paused while they show.
  void OpenConfig();

  int32_t ConfigScreenOpen = 0;
  void ConfigMouseMove(int x, int y);
  void ConfigMouseDown(int button, int x, int y);
  void ConfigMouseUp(int x, int y);

 private:
  Engine& engine_;
};

}  // namespace qrl
