// What the menu items and the full-screen tool bar buttons do.
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/Texts.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "engine/script/Prompt.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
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

using M = MenuItem;

void Loop::MenuItemClick(MenuItem item) {
  Engine& e = engine_;
  auto& s = e.script;
  Screens& screens = e.screens;
  const auto openSaveLoad = [&](int save) {
    s.sounds.PlayNamedSound(save ? "SSE05" : "SSE06");
    screens.saveSlots.OpenSaveLoadDialog(save);
  };
  const auto endReplay = [&] {
    if (run_.AnimationRunning()) return;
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
      if (!run_.AnimationRunning()) openSaveLoad(0);
      break;
    case M::N21:
    case M::SpeedButton3:
      if (!run_.AnimationRunning()) openSaveLoad(1);
      break;
    case M::N13:
      screens.configScreen.OpenConfig();
      PopupPending = 0;
      break;
    case M::N26:
    case M::SpeedButton2:
      if (run_.InputLocked()) break;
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
      engine_.window->RequestClose();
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
      if (run_.InputLocked()) break;
      s.interpreter.StopSkipAndAuto(1);
      engine_.window->PopupExitMenu(4, 21);  // just under the tool bar
      break;
    case M::SpeedButton5:
      run_.LeaveFullScreen();
      e.settings.FullScreenSetting = e.settings.FullScreenActive;
      WriteSetting(e, "SMode", e.settings.FullScreenSetting);
      break;
    case M::N12:
    case M::N22:
    case M::Count:
      break;
  }
}

}  // namespace qrl
