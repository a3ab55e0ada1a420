// What the menu items and the full-screen tool bar buttons do.
#include <iterator>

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

namespace {

using M = MenuItem;

// What an item does. The menu bar, the right-click menu and the tool bars share these; their
// items differ only in when they act and in whether they end the pop-up.
enum class Action {
  // Stands for N12 and N22, whose window actions only head submenus. They still need a row,
  // because a row's position has to match its item's index.
  None,
  AutoMode,
  Skip,
  Backlog,
  EraseWindow,
  RepeatVoice,
  QuickLoad,
  QuickSave,
  Load,
  Save,
  Settings,
  ReturnToTitle,
  Quit,
  NextRecollection,
  EndReplay,
  ExitMenu,
  Windowed,
};

// When an item acts: always, not while an effect runs, or not while input is held (skipping
// and auto mode stop first).
enum class When { Always, NoAnimation, InputFree };

// One row of the table. A row that leaves out the last two fields has no condition on when it acts
// and leaves PopupPending alone.
struct MenuEntry {
  MenuItem item;
  Action action;
  When when = When::Always;
  // The right-click menu's own items end the pop-up's pending state.
  bool endsPopup = false;
};

// In the order of MenuItem.
constexpr MenuEntry kMenuActions[] = {
    // The menu bar.
    {M::N12, Action::None},
    {M::N14, Action::Quit},
    {M::N15, Action::ReturnToTitle},
    {M::N1, Action::NextRecollection},
    {M::N2, Action::EndReplay},
    {M::N20, Action::Load, When::NoAnimation},
    {M::N21, Action::Save, When::NoAnimation},
    {M::N22, Action::None},
    {M::N23, Action::Skip},
    {M::N24, Action::Backlog},
    {M::N25, Action::AutoMode},
    {M::N27, Action::EraseWindow},
    {M::N26, Action::Settings, When::InputFree},
    // The right-click menu.
    {M::SM01, Action::AutoMode},
    {M::SM02, Action::Skip},
    {M::N4, Action::Backlog, When::Always, true},
    {M::SM04, Action::EraseWindow, When::Always, true},
    {M::SM05, Action::RepeatVoice, When::Always, true},
    {M::N5, Action::QuickLoad, When::Always, true},
    {M::N8, Action::QuickSave, When::Always, true},
    {M::N9, Action::Load, When::Always, true},
    {M::N10, Action::Save, When::Always, true},
    {M::N13, Action::Settings, When::Always, true},
    {M::N17, Action::ReturnToTitle},
    {M::N18, Action::Quit},
    // The tool bar's exit menu.
    {M::N6, Action::Quit},
    {M::N7, Action::ReturnToTitle},
    {M::N19, Action::EndReplay},
    // The full-screen tool bar.
    {M::SpeedButton1, Action::ExitMenu, When::InputFree},
    {M::SpeedButton2, Action::Settings, When::InputFree},
    {M::SpeedButton3, Action::Save, When::NoAnimation},
    {M::SpeedButton4, Action::Load, When::NoAnimation},
    {M::SpeedButton5, Action::Windowed},
};

// Compares each row's position with its item's index. Swapping the rows of N14 and N15, for
// example, stops the build: at i = 1 the row would hold the item with index 2.
constexpr bool InMenuItemOrder() {
  for (size_t i = 0; i < std::size(kMenuActions); ++i)
    if (MenuState::Index(kMenuActions[i].item) != i) return false;
  // The loop only visits rows that exist, so an item added to the enum without a row is caught by
  // this count.
  return std::size(kMenuActions) == kMenuItemCount;
}
// MenuItemClick indexes the table directly and relies on this check instead of searching for the
// item.
static_assert(InMenuItemOrder());

}  // namespace

// The window calls this as a menu hides, so it also runs when the player dismisses the menu
// without choosing anything.
void Loop::MenuClosed() {
  engine_.stage.FollowPointer();
}

// Looks up the item's row, applies its condition, acts, and last ends the pop-up if the row says
// so. A refused click returns before that last step; this never strands a pop-up, since the rows
// with endsPopup set all use When::Always.
void Loop::MenuItemClick(MenuItem item) {
  // Count has no row in the table, so it must not reach the lookup.
  if (item == M::Count) return;
  const MenuEntry& entry = kMenuActions[MenuState::Index(item)];
  Engine& e = engine_;
  auto& s = e.script;
  Screens& screens = e.screens;
  if (entry.when == When::NoAnimation && run_.AnimationRunning()) return;
  // The lock is tested before skipping and auto mode are stopped, so a click refused here leaves
  // both running.
  if (entry.when == When::InputFree) {
    if (run_.InputLocked()) return;
    s.interpreter.StopSkipAndAuto(1);
  }
  // One flag picks both the sound and the dialog's mode: 1 plays SSE05 and saves, 0 plays SSE06
  // and loads.
  const auto openSaveLoad = [&](int save) {
    s.sounds.PlayNamedSound(save ? "SSE05" : "SSE06");
    screens.saveSlots.OpenSaveLoadDialog(save);
  };
  switch (entry.action) {
    case Action::AutoMode:
      StartAutoMode(4);
      break;
    case Action::Skip:
      StartSkipping();
      break;
    case Action::Backlog:
      screens.backlog.OpenBacklog();
      break;
    case Action::EraseWindow:
      screens.windowErase.EraseMessageWindow();
      break;
    case Action::RepeatVoice:
      s.sounds.PlayNamedSound(s.interpreter.LastVoiceName.view());
      break;
    case Action::QuickLoad:
      // Nothing is loaded here; the click only puts up the question, tagged with its kind.
      s.prompt.ShowPrompt(texts::kQuickLoadQuestion, PromptKind::QuickLoad);
      break;
    case Action::QuickSave:
      screens.saveSlots.QuickSave();
      break;
    case Action::Load:
      openSaveLoad(0);
      break;
    case Action::Save:
      openSaveLoad(1);
      break;
    case Action::Settings:
      screens.configScreen.OpenConfig();
      break;
    case Action::ReturnToTitle:
      s.prompt.ShowPrompt(texts::kTitleQuestion, PromptKind::ReturnToTitle);
      break;
    case Action::Quit:
      e.window->RequestClose();
      break;
    case Action::NextRecollection:
      // Voice and looping effects are stopped before the next scene starts, so that they do not
      // sound on into it.
      e.sound.StopVoice();
      e.sound.StopSeLoop();
      screens.recollection.PlayNextRecollectionScene(0);
      break;
    case Action::EndReplay:
      // Both rows with this action use When::Always, so the effect check sits here. It comes
      // before the sounds are stopped, so a refused click changes nothing.
      if (run_.AnimationRunning()) break;
      e.sound.StopVoice();
      e.sound.StopSeLoop();
      // Kind 1 goes back to the gallery and kind 2 ends a recollection. With another value the
      // click has only stopped the sounds.
      if (screens.ReplayKind == 1) screens.gallery.ReturnFromGalleryReplay();
      if (screens.ReplayKind == 2) screens.recollection.EndRecollectionPlayback();
      break;
    case Action::ExitMenu:
      e.window->PopupExitMenu(4, 21);  // just under the tool bar
      break;
    case Action::Windowed:
      run_.LeaveFullScreen();
      // Copied after the switch, so the stored setting is whatever state the active flag holds by
      // then rather than an assumed 0.
      e.settings.FullScreenSetting = e.settings.FullScreenActive;
      WriteSetting(e, "SMode", e.settings.FullScreenSetting);
      break;
    case Action::None:
      break;
  }
  if (entry.endsPopup) PopupPending = false;
}

}  // namespace qrl
