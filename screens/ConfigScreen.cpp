// The in-game configuration screen's entry points (its pointer input is empty until the screen
// is built), and OpenConfig, which shows the settings dialog in its place.
#include "screens/ConfigScreen.h"

#include "engine/Engine.h"
#include "engine/resources/UserSettings.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "engine/shell/Loop.h"
#include "screens/Screens.h"
#include "stage/sound/Sound.h"

namespace qrl {

// The game is paused while the dialog is up; its changes take effect as it closes. The
// graphical settings screen is not part of this program yet, so the dialog serves every request.
void ConfigScreen::OpenConfig() {
  Engine& e = engine_;
  Loop& loop = e.loop;
  e.script.sounds.PlayNamedSound("SSE07");
  loop.InputLocked = 1;
  loop.InterpreterEnabled = 0;
  loop.SystemScreenUp = 1;
  loop.UpdateMenuState();
  const auto& pictures = e.config.ConfigScreenLayout.Gra;
  if (pictures[0].empty() || pictures[1].empty()) e.settings.UseConfigDialog = 1;
  {
    // The dialog has the focus: its sample voice and volume changes must be heard.
    const ActiveForm before = e.sound.activeForm;
    e.sound.activeForm = ActiveForm::Settings;
    loop.window->ShowSettingsDialog();
    e.sound.activeForm = before;
  }
  e.script.ApplySettings();
  loop.SystemScreenUp = 0;
  loop.UpdateMenuState();
  loop.InterpreterEnabled = 1;
  loop.InputLocked = 0;
}

void ConfigScreen::ConfigMouseMove(int, int) {}       // not built yet
void ConfigScreen::ConfigMouseDown(int, int, int) {}  // not built yet
void ConfigScreen::ConfigMouseUp(int, int) {}         // not built yet

}  // namespace qrl
