#pragma once
// The title's own screens: the map, the status screen, the title's quick-button hook and the
// day picture over the screen.
#include <string_view>

namespace qrl {

class Engine;

class MapControl {
 public:
  explicit MapControl(Engine& engine) : engine_(engine) {}

  // Start-up: the status screen's pictures.
  void LoadStatusImages();

  void OpenMapControl(std::string_view name);
  void MapMouseMove(int x, int y);
  void MapMouseDown(int button, int x, int y);
  void MapIdleStep();
  void RepaintMap();
  // The return to the title while the map shows.
  void LeaveMapControl();

  void OpenStatusScreen();
  void StatusMouseMove(int x, int y);
  void StatusMouseDown(int button, int x, int y);
  // The script command "chgprm".
  void RefreshAfterParameterChange();

  // The title's own quick buttons, action 1..6.
  void TitleQuickButtonHook(int action);
  // The day picture over the screen picture while S004 is set.
  void DrawDayOverlay();

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
