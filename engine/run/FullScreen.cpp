// The switch between the window and full screen: a full-screen window showing the picture
// scaled; the display mode stays.
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"

namespace qrl {

void RunState::EnterFullScreen() {
  Host& window = *engine_.window;
  TUserSettings& settings = engine_.settings;
  if (settings.FullScreenActive || settings.FullScreenSetting == 0) return;
  SavedWindowBounds = window.Bounds();
  window.SetFrameless(true);
  window.MoveTo(0, 0);
  SetMainMenuVisible(false);
  if (settings.FullScreenSetting != 1) return;  // a frameless window at the origin
  if (window.SetFullScreen(true)) {
    settings.FullScreenActive = 1;
    return;
  }
  // The window could not go full screen: back to the window as it was.
  settings.FullScreenActive = 0;
  SetMainMenuVisible(true);
  window.SetFrameless(false);
  window.SetBounds(SavedWindowBounds);
}

void RunState::LeaveFullScreen() {
  TUserSettings& settings = engine_.settings;
  if (!settings.FullScreenActive) return;
  settings.FullScreenActive = 0;
  ShowAsWindow();
}

// The window left full screen without being asked (resized, or by the desktop): it stays a
// window, and the setting follows. The full-screen state of the window is ended too, so
// nothing of it is left behind.
void RunState::ForceWindowed() {
  Engine& e = engine_;
  e.settings.FullScreenActive = 0;
  e.settings.FullScreenSetting = 0;
  ShowAsWindow();
  WriteSetting(e, "SMode", 0);
}

// The window back as it was before full screen: framed, with its menus, at its saved place.
void RunState::ShowAsWindow() {
  Host& window = *engine_.window;
  window.SetFullScreen(false);
  SetMainMenuVisible(true);
  Menus.toolbarVisible = false;
  window.ShowMenuState(Menus);
  window.SetFrameless(false);
  window.SetBounds(SavedWindowBounds);
}

}  // namespace qrl
