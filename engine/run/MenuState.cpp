// The menus' and the full-screen tool bar's enable and visible states.
#include "engine/run/MenuState.h"

#include <initializer_list>

#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "screens/Screens.h"
#include "stage/BackgroundAnimation.h"
#include "stage/Stage.h"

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

void RunState::UpdateMenuState() {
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
    if (ScreenMode() == ScreenMode::Recollection) EnableAll(m, kSaveItems, false);
    if (e.stage.backgroundAnimation.BgAnimRunning()) {
      EnableAll(m, {M::N22, M::N26, M::N21, M::N20, M::N4, M::N5, M::N8, M::N9, M::N10, M::N13},
                false);
      EnableAll(m, kSpeedButtons, false);
    }
  }
  engine_.window->ShowMenuState(m);
}

void RunState::SetMainMenuVisible(bool visible) {
  if (Menus.IsVisible(M::N12) == visible) return;
  for (M item : {M::N12, M::N20, M::N21, M::N26}) Menus.Show(item, visible);
  engine_.window->ShowMenuState(Menus);
}

}  // namespace qrl
