// What a click on a quick button does: the player's actions behind the buttons the window
// draws (skip, auto mode, quick save and load, backlog, settings, ...).
#include "engine/Engine.h"
#include "engine/Texts.h"
#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "engine/script/Prompt.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "engine/shell/Loop.h"
#include "screens/Backlog.h"
#include "screens/ConfigScreen.h"
#include "screens/MapControl.h"
#include "screens/PageHistory.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"
#include "screens/WindowErase.h"
#include "stage/MessageWindow.h"
#include "stage/QuickButtons.h"
#include "stage/Stage.h"

namespace qrl {

// Acts on the button recorded as hovered, as no position is passed in. True means the click was
// used up here; false means no quick button took it.
bool Loop::ClickQuickButton() {
  Stage& stage = engine_.stage;
  QuickButtons& buttons = engine_.stage.quickButtons;
  ScriptRuntime& s = engine_.script;
  auto& vars = s.vars;
  if (run_.SelectMode() == SelectMode::ClickMap || run_.SelectMode() == SelectMode::SceneTree ||
      run_.ScreenMode() == ScreenMode::Map)
    return false;
  // A reference, so the reset at the end clears the buttons' own record and not a copy.
  int32_t& hovered = buttons.HoveredQuickButton;
  if (run_.ScreenMode() == ScreenMode::PageRewind) {
    // While pages are rewound every click is a step: VoiceRepeat goes one way, anything else
    // hovered goes the other. Returning here keeps the buttons' usual actions from running.
    engine_.screens.pageHistory.StepPageRewind(hovered == qb::VoiceRepeat ? 1 : -1);
    return true;
  }
  const int32_t spdMax = engine_.config.layout(lv::SPD_MAX);
  if (hovered >= qb::TitleFirst && hovered <= qb::TitleLast) {
    // The hook counts from 1, so TitleFirst itself is passed as 1.
    engine_.screens.mapControl.TitleQuickButtonHook(hovered - qb::TitleFirst + 1);
    return true;
  }
  switch (hovered) {
    case qb::Skip:
      vars.S(SysVar::AutoButton) = 0;
      // Each branch sets the button's variable along with the run state, 2 for on and 0 for off,
      // before the redraw below reads them.
      if (run_.Skipping()) {
        vars.S(SysVar::SkipButton) = 0;
        run_.SkippingOff();
      } else {
        vars.S(SysVar::SkipButton) = 2;
        run_.SkippingOn();
      }
      buttons.DrawQuickButtons(1);
      break;
    case qb::Auto:
      if (s.AutoLevel() != 0) {
        vars.S(SysVar::AutoButton) = 0;
        // The level has to be saved before it is zeroed. Switched off at level 3, auto mode comes
        // back at 3 on the next click.
        vars.S(SysVar::LastAutoLevel) = s.AutoLevel();
        s.AutoLevel() = 0;
      } else {
        vars.S(SysVar::AutoButton) = 2;
        // A remembered level must lie in 1 to spdMax. A value of 0, for instance, would leave auto
        // mode off, so 4 is used instead.
        if (vars.S(SysVar::LastAutoLevel) < 1 || vars.S(SysVar::LastAutoLevel) > spdMax)
          vars.S(SysVar::LastAutoLevel) = 4;
        s.AutoLevel() = vars.S(SysVar::LastAutoLevel);
      }
      buttons.DrawQuickButtons(1);
      buttons.AutoModeHook(1);
      break;
    case qb::EraseWindow:
      // Level and button variable are cleared together, because level 0 is what the Auto case
      // takes as off.
      s.AutoLevel() = 0;
      vars.S(SysVar::AutoButton) = 0;
      buttons.FlashQuickButton(qb::EraseWindow);
      engine_.screens.windowErase.EraseMessageWindow();
      break;
    case qb::QuickSave:
      buttons.FlashQuickButton(qb::QuickSave);
      engine_.screens.saveSlots.QuickSave();
      buttons.DrawQuickButtons(1);
      break;
    case qb::QuickLoad:
      buttons.FlashQuickButton(qb::QuickLoad);
      s.prompt.ShowPrompt(texts::kLoadQuestion, PromptKind::QuickLoad);
      buttons.DrawQuickButtons(1);
      break;
    case qb::Backlog:
      s.AutoLevel() = 0;
      vars.S(SysVar::AutoButton) = 0;
      // Marked only while the buttons are drawn and the backlog opens; it is cleared again once
      // OpenBacklog returns.
      vars.S(SysVar::BacklogButton) = 2;
      buttons.DrawQuickButtons(1);
      engine_.screens.backlog.OpenBacklog();
      vars.S(SysVar::BacklogButton) = 0;
      break;
    case qb::VoiceRepeat:
      s.sounds.PlayNamedSound(s.interpreter.LastVoiceName.view());
      break;
    case qb::Config:
      engine_.screens.configScreen.OpenConfig();
      return true;
    case qb::WindowDown:
      // The position is tested first, so a repeated click on the same button does not toggle the
      // window back. WindowBack mirrors this.
      if (vars.S(SysVar::WindowPositionAlt) == 0) stage.messageWindow.ToggleWindowPosition(1);
      return true;
    case qb::WindowBack:
      if (vars.S(SysVar::WindowPositionAlt) != 0) stage.messageWindow.ToggleWindowPosition(1);
      return true;
    case qb::AutoFaster:
      // A lower level is faster. It stops at 1, since 0 would switch auto mode off; AutoSlower
      // stops at spdMax.
      if (s.AutoLevel() > 1) --s.AutoLevel();
      buttons.DrawQuickButtons(1);
      return true;
    case qb::AutoSlower:
      if (s.AutoLevel() < spdMax) ++s.AutoLevel();
      buttons.DrawQuickButtons(1);
      return true;
    case qb::Status:
      engine_.screens.mapControl.OpenStatusScreen();
      return true;
    default:
      // Reached when nothing is hovered or the value has no case, so the caller learns that the
      // click is still unused.
      return false;
  }
  // Only the cases that break get here. Those that return above keep their button hovered.
  hovered = 0;
  return true;
}

}  // namespace qrl
