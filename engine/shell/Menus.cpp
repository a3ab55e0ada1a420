// The menus, the full-screen tool bar and the switch between the window and full screen.
#include "engine/shell/Menus.h"

#include <initializer_list>

#include "engine/Engine.h"
#include "engine/Texts.h"
#include "engine/resources/UserSettings.h"
#include "engine/script/Interpreter.h"
#include "engine/script/Prompt.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "engine/shell/Host.h"
#include "engine/shell/Loop.h"
#include "screens/Backlog.h"
#include "screens/ConfigScreen.h"
#include "screens/Gallery.h"
#include "screens/Recollection.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"
#include "screens/WindowErase.h"
#include "stage/QuickButtons.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"

namespace qrl {
namespace {

using M = MenuItem;
const std::initializer_list<M> kSaveItems = {M::N21, M::N8, M::N10, M::SpeedButton3};
const std::initializer_list<M> kLoadItems = {M::N20, M::N5, M::N9, M::SpeedButton4};
const std::initializer_list<M> kSpeedButtons = {M::SpeedButton1, M::SpeedButton2, M::SpeedButton3,
                                                M::SpeedButton4, M::SpeedButton5};

void EnableAll(MenuState& menus, std::initializer_list<M> items, bool on) {
  for (M item : items) menus.Enable(item, on);
}

}  // namespace

void Loop::UpdateMenuState() {
  Engine& e = engine_;
  MenuState& m = Menus;
  if (SystemScreenUp()) {
    EnableAll(m, {M::N12, M::N22, M::N26, M::N21, M::N20, M::N5, M::N8, M::N9, M::N10, M::N13},
              false);
    EnableAll(m, kSpeedButtons, false);
  } else {
    EnableAll(
        m,
        {M::N12, M::N22, M::N26, M::N13, M::N4, M::SpeedButton1, M::SpeedButton2, M::SpeedButton5},
        true);
    switch (e.script.SavePermission()) {
      case 0:
        EnableAll(m, kSaveItems, true);
        EnableAll(m, kLoadItems, true);
        break;
      case 1:
        EnableAll(m, kLoadItems, true);
        EnableAll(m, kSaveItems, false);
        break;
      case 2:
      case 3:
        EnableAll(m, kSaveItems, false);
        EnableAll(m, kLoadItems, false);
        break;
      default:
        break;  // a value scripts are not meant to use leaves the items as they are
    }
    if (e.script.WindowActionsAllowed() == 0) EnableAll(m, kSaveItems, false);
    // A slot keeps neither a replay nor the recollection screen: a save made there could not
    // let the game go on, and a game loaded inside a replay would play on as the replay.
    if (e.screens.ReplayKind != 0) {
      EnableAll(m, kSaveItems, false);
      EnableAll(m, kLoadItems, false);
    }
    if (ScreenMode == ScreenMode::Recollection) EnableAll(m, kSaveItems, false);
    if (BgAnimRunning()) {
      EnableAll(m, {M::N22, M::N26, M::N21, M::N20, M::N4, M::N5, M::N8, M::N9, M::N10, M::N13},
                false);
      EnableAll(m, kSpeedButtons, false);
    }
  }
  window->ShowMenuState(m);
}

void Loop::SetMainMenuVisible(bool visible) {
  if (Menus.IsVisible(M::N12) == visible) return;
  for (M item : {M::N12, M::N20, M::N21, M::N26}) Menus.Show(item, visible);
  window->ShowMenuState(Menus);
}

void Loop::MenuItemClick(MenuItem item) {
  Engine& e = engine_;
  auto& s = e.script;
  Screens& screens = e.screens;
  const auto openSaveLoad = [&](int save) {
    s.sounds.PlayNamedSound(save ? "SSE05" : "SSE06");
    screens.saveSlots.OpenSaveLoadDialog(save);
  };
  const auto endReplay = [&] {
    if (AnimationRunning()) return;
    e.sound.StopVoice();
    e.sound.StopSeLoop();
    if (screens.ReplayKind == 1) screens.gallery.ReturnFromGalleryReplay();
    if (screens.ReplayKind == 2) screens.recollection.EndRecollectionPlayback();
  };
  switch (item) {
    case M::SM01:
    case M::N25:
      StartAutoMode(4);
      break;
    case M::SM02:
    case M::N23:
      StartSkipping();
      break;
    case M::N4:
      screens.backlog.OpenBacklog();
      PopupPending = 0;
      break;
    case M::N24:
      screens.backlog.OpenBacklog();
      break;
    case M::SM04:
      screens.windowErase.EraseMessageWindow();
      PopupPending = 0;
      break;
    case M::N27:
      screens.windowErase.EraseMessageWindow();
      break;
    case M::SM05:
      s.sounds.PlayNamedSound(s.interpreter.LastVoiceName.view());
      PopupPending = 0;
      break;
    case M::N5:
      s.prompt.ShowPrompt(texts::kQuickLoadQuestion, PromptKind::QuickLoad);
      PopupPending = 0;
      break;
    case M::N8:
      screens.saveSlots.QuickSave();
      PopupPending = 0;
      break;
    case M::N9:
      openSaveLoad(0);
      PopupPending = 0;
      break;
    case M::N10:
      openSaveLoad(1);
      PopupPending = 0;
      break;
    case M::N20:
    case M::SpeedButton4:
      if (!AnimationRunning()) openSaveLoad(0);
      break;
    case M::N21:
    case M::SpeedButton3:
      if (!AnimationRunning()) openSaveLoad(1);
      break;
    case M::N13:
      screens.configScreen.OpenConfig();
      PopupPending = 0;
      break;
    case M::N26:
    case M::SpeedButton2:
      if (InputLocked()) break;
      s.interpreter.StopSkipAndAuto(1);
      screens.configScreen.OpenConfig();
      break;
    case M::N15:
    case M::N17:
    case M::N7:
      s.prompt.ShowPrompt(texts::kTitleQuestion, PromptKind::ReturnToTitle);
      break;
    case M::N14:
    case M::N18:
    case M::N6:
      window->RequestClose();
      break;
    case M::N1:
      e.sound.StopVoice();
      e.sound.StopSeLoop();
      screens.recollection.PlayNextRecollectionScene(0);
      break;
    case M::N2:
    case M::N19:
      endReplay();
      break;
    case M::SpeedButton1:
      if (InputLocked()) break;
      s.interpreter.StopSkipAndAuto(1);
      window->PopupExitMenu(4, 21);  // just under the tool bar
      break;
    case M::SpeedButton5:
      LeaveFullScreen();
      e.settings.FullScreenSetting = e.settings.FullScreenActive;
      WriteSetting(e, "SMode", e.settings.FullScreenSetting);
      break;
    case M::N12:
    case M::N22:
    case M::Count:
      break;
  }
}

// ---- Full screen: a full-screen window showing the picture scaled; the display mode stays.

void Loop::EnterFullScreen() {
  TUserSettings& settings = engine_.settings;
  if (settings.FullScreenActive || settings.FullScreenSetting == 0) return;
  SavedWindowBounds = window->Bounds();
  window->SetFrameless(true);
  window->MoveTo(0, 0);
  SetMainMenuVisible(false);
  if (settings.FullScreenSetting != 1) return;  // a frameless window at the origin
  if (window->SetFullScreen(true)) {
    settings.FullScreenActive = 1;
    return;
  }
  // The window could not go full screen: back to the window as it was.
  settings.FullScreenActive = 0;
  SetMainMenuVisible(true);
  window->SetFrameless(false);
  window->SetBounds(SavedWindowBounds);
}

void Loop::LeaveFullScreen() {
  TUserSettings& settings = engine_.settings;
  if (!settings.FullScreenActive) return;
  settings.FullScreenActive = 0;
  window->SetFullScreen(false);
  SetMainMenuVisible(true);
  Menus.toolbarVisible = false;
  window->ShowMenuState(Menus);
  window->SetFrameless(false);
  window->SetBounds(SavedWindowBounds);
}

// The window left full screen without being asked (resized, or by the desktop): it stays a
// window, and the setting follows. The full-screen state of the window is ended too, so
// nothing of it is left behind.
void Loop::ForceWindowed() {
  Engine& e = engine_;
  e.settings.FullScreenActive = 0;
  e.settings.FullScreenSetting = 0;
  window->SetFullScreen(false);
  SetMainMenuVisible(true);
  Menus.toolbarVisible = false;
  window->ShowMenuState(Menus);
  window->SetFrameless(false);
  window->SetBounds(SavedWindowBounds);
  WriteSetting(e, "SMode", 0);
}

}  // namespace qrl
