// Input routing: who gets each mouse, wheel and key event, in a fixed order, and the
// right-click action and keyboard shortcuts.
#include "engine/shell/Input.h"

#include <cstdint>

#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/Prompt.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "engine/shell/Loop.h"
#include "screens/Backlog.h"
#include "screens/ConfigScreen.h"
#include "screens/Gallery.h"
#include "screens/MapControl.h"
#include "screens/PageHistory.h"
#include "screens/PanicScreen.h"
#include "screens/Recollection.h"
#include "screens/SaveSlots.h"
#include "screens/SceneTree.h"
#include "screens/Screens.h"
#include "screens/SequenceRoll.h"
#include "screens/WindowErase.h"
#include "stage/BackgroundAnimation.h"
#include "stage/ClickWait.h"
#include "stage/MessageWindow.h"
#include "stage/QuickButtons.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"
#include "stage/Video.h"
#include "stage/sound/Sound.h"

namespace qrl {
namespace {

constexpr int kToolbarZone = 30;  // the tool bar shows while the pointer is this near the top

// Click actions a script sets in S056.
constexpr int32_t kClickCutsWait = 56, kClickJumps = 57, kClickIgnored = 66;

}  // namespace

// Turns a point into a gauge zone: -1 for a miss, 0 for the strip before the dots, max + 1 for the
// strip after them, and 1 to max for a dot. AutoGaugeClick reads the two strips as one step up and
// one step down.
int AutoGaugeHit(const AutoGaugeGeometry& g, int x, int y) {
  // The level band is tested before dividing, so a dot size of 0 never divides.
  const int64_t band = static_cast<int64_t>(g.max) * g.dot;
  if (!g.horizontal) {
    if (x < g.originX || x >= static_cast<int64_t>(g.originX) + g.width) return -1;
    // Sums are made in 64 bits so that large layout values cannot overflow. With originY 100,
    // dotOfsY 10, dot 8 and max 5, the dots cover 110 to 149.
    const int64_t t = static_cast<int64_t>(g.originY) + g.dotOfsY;
    if (y >= g.originY && y < t) return 0;
    if (y >= t + band && y < static_cast<int64_t>(g.originY) + g.height) return g.max + 1;
    // In that example y 126 gives 16 / 8 + 1 = 3. The band is empty when dot is 0, so the division
    // is not reached.
    if (y >= t && y < t + band) return static_cast<int>((y - t) / g.dot + 1);
    return -1;
  }
  if (y < g.originY || y >= static_cast<int64_t>(g.originY) + g.height) return -1;
  const int64_t t = static_cast<int64_t>(g.originX) + g.dotOfsX;
  if (x >= g.originX && x < t) return 0;
  if (x >= t + band && x < static_cast<int64_t>(g.originX) + g.width) return g.max + 1;
  // Horizontal levels run the other way: with max 5 and dot 8, the leftmost dot is 5 and the one
  // starting 32 further right is 1.
  if (x >= t && x < t + band) return static_cast<int>(g.max - (x - t) / g.dot);
  return -1;
}

bool Loop::BgAnimRunning() const {
  return engine_.stage.backgroundAnimation.BgAnimRunning();
}

// ---- Mouse ----

void Loop::PBMouseMove(int x, int y) {
  Engine& e = engine_;
  // Stored before any check, even under a lock, because Enter, Z, X and the context menu use this
  // position later in place of a real click.
  run_.LastMouseX = x;
  run_.LastMouseY = y;
  HoverCheckPending = true;
  // A question asked over a command that runs takes the pointer all the same: it is the one
  // thing on the screen that answers.
  const bool asked = run_.PromptKind() != PromptKind::None;
  if ((run_.InputLocked() || run_.AnimationRunning()) && !asked) return Handled("locked");
  if (e.screens.configScreen.ConfigScreenOpen) {
    e.screens.configScreen.ConfigMouseMove(x, y);
    return Handled("config screen");
  }
  if (e.settings.FullScreenActive) {
    // Comes before the question and backlog checks, so the tool bar can be reached over either.
    // The host is told only when visibility changes, not on each move.
    const bool show = y < kToolbarZone;
    if (run_.Menus.toolbarVisible != show) {
      run_.Menus.toolbarVisible = show;
      engine_.window->ShowMenuState(run_.Menus);
    }
  }
  if (asked) {
    e.script.prompt.PromptMouseMove(x, y);
    return Handled("prompt");
  }
  if (e.screens.backlog.BacklogShown) {
    e.screens.backlog.BacklogMouseMove(x, y);
    return Handled("backlog");
  }
  switch (run_.ScreenMode()) {
    case ScreenMode::Story:
      break;
    case ScreenMode::Map:
      e.screens.mapControl.MapMouseMove(x, y);
      return Handled("map");
    case ScreenMode::Gallery:
      e.screens.gallery.GalleryMouseMove(x, y);
      return Handled("gallery");
    case ScreenMode::Recollection:
      e.screens.recollection.RecollectionMouseMove(x, y);
      return Handled("recollection");
    case ScreenMode::StatusScreen:
      e.screens.mapControl.StatusMouseMove(x, y);
      return Handled("status");
    default:
      return Handled("nothing");
  }
  switch (run_.SelectMode()) {
    case SelectMode::None:
      // Skipping leaves the quick buttons without hover, so they are not redrawn under the
      // pointer.
      if (run_.Skipping()) return Handled("nothing");
      e.stage.quickButtons.HoverQuickButtons(x, y);
      return Handled("quick buttons");
    case SelectMode::TextChoice:
    case SelectMode::NovelChoice:
      // The quick buttons stay usable during a choice, so both they and the options follow the
      // pointer.
      e.stage.quickButtons.HoverQuickButtons(x, y);
      e.script.choices.ChoiceMouseMove(x, y);
      return Handled("choice");
    case SelectMode::ClickMap:
      e.script.choices.ClickMapMouseMove(x, y);
      return Handled("click map");
    case SelectMode::SceneTree:
      e.screens.sceneTree.SceneTreeMouseMove(x, y);
      return Handled("scene tree");
    default:
      return Handled("nothing");
  }
}

// Steps 2 to 4 of a press: what a script asked the next click to do. True when it did.
bool Loop::ScriptClickAction(MouseButton button) {
  Engine& e = engine_;
  // Held by reference: writing 0 below disarms the action, so it serves one click.
  int32_t& action = e.script.vars.S(SysVar::ClickAction);
  switch (action) {
    case kClickCutsWait: {
      Handled("click action");
      // A right press is used up but leaves the action armed, so a later press of another button
      // still carries it out.
      if (button == MouseButton::Right) return true;
      e.script.interpreter.WaitCounter = 0;
      e.sound.StopVoice();
      // Asked only while an animation runs, so no abort request is left behind for a later one.
      if (run_.AnimationRunning()) run_.AbortRequest = AbortByClick;
      // An open question takes its band along; with none open the screen stays as it is.
      const bool keepScreen = run_.PromptKind() == PromptKind::None;
      // The question is opened, given its answer and closed in one go, which runs the closing path
      // without waiting for the player. Whether one was open is read beforehand, since afterwards
      // one always is.
      run_.OpenPrompt(PromptKind::ReturnToTitle);
      e.script.prompt.PromptAnswer = 3;
      e.script.prompt.ClosePrompt(button, keepScreen);
      action = 0;
      return true;
    }
    case kClickJumps:
      Handled("click action");
      // The label to jump to is taken from script string 8.
      e.script.interpreter.GotoLabel(e.script.ScriptStrings[8].view());
      action = 0;
      return true;
    case kClickIgnored:
      Handled("click action");
      // Not cleared here: clicks stay swallowed until the script sets another value.
      return true;
    default:
      return false;
  }
}

// The checks run from what lies on top down to the story, and the first that takes the press ends
// it. Moving one changes who gets the click, so the order is part of the behaviour.
void Loop::PBMouseDown(MouseButton button, int x, int y) {
  Engine& e = engine_;
  // A question asked over a video or a running animation takes the click, which either would
  // only take as a request to end.
  const bool asked = run_.PromptKind() != PromptKind::None;
  if (!asked && e.stage.video.VideoInput()) return Handled("video");
  // Goes ahead of an open question, so an armed script action wins over the question's own answer.
  if (ScriptClickAction(button)) return;
  if (asked) {
    e.script.prompt.ClosePrompt(button, false);
    return Handled("prompt");
  }
  if (run_.AnimationRunning()) {
    // The click ends the voice along with the animation, unless the player lets voices run through
    // clicks.
    if (!e.settings.VoiceThrough) e.sound.StopVoice();
    run_.AbortRequest = AbortByClick;
    return Handled("animation");
  }
  if (e.screens.panicScreen.PanicScreenShown) {
    e.screens.panicScreen.ClosePanicScreen();
    return Handled("panic screen");
  }
  // Cleared even if the lock below refuses the press, so the next right click runs its action
  // instead of closing a menu.
  if (button == MouseButton::Left) PopupPending = false;
  if (run_.InputLocked()) return Handled("locked");
  if (e.screens.configScreen.ConfigScreenOpen) {
    e.screens.configScreen.ConfigMouseDown(button, x, y);
    return Handled("config screen");
  }
  // Pressing again soon after a story click, which sets the debounce to 5, leaves the voice alone;
  // so does a page end that is marked to keep it.
  if (run_.WaitKind() != WaitKind::PageEndKeepVoice && button == MouseButton::Left &&
      ClickDebounce < 3 && !e.settings.VoiceThrough)
    e.sound.StopVoice();
  if (e.screens.backlog.BacklogShown) {
    if (button == MouseButton::Right) {
      e.screens.backlog.CloseBacklog();
    } else {
      e.screens.backlog.BacklogMouseDown(button, x, y);
    }
    return Handled("backlog");
  }
  if (run_.ScreenMode() != ScreenMode::Story) return ScreenModeClick(button, x, y);
  StoryMouseDown(button, x, y);
}

// Step 13: the screen that run_.ScreenMode() names takes the click.
void Loop::ScreenModeClick(MouseButton button, int x, int y) {
  Screens& screens = engine_.screens;
  switch (run_.ScreenMode()) {
    case ScreenMode::WindowErased:
      screens.windowErase.RestoreErasedWindow();
      return Handled("erased window");
    case ScreenMode::Roll:
      screens.sequenceRoll.StopSequenceRoll();
      return Handled("sequence roll");
    case ScreenMode::Map:
      screens.mapControl.MapMouseDown(button, x, y);
      return Handled("map");
    case ScreenMode::Gallery:
      screens.gallery.GalleryMouseDown(button, x, y);
      return Handled("gallery");
    case ScreenMode::Recollection:
      screens.recollection.RecollectionMouseDown(button, x, y);
      return Handled("recollection");
    case ScreenMode::PageRewind:
      if (button == MouseButton::Right) {
        screens.pageHistory.EndPageRewind();
        return Handled("page rewind");
      }
      // Other buttons do nothing in a rewind, but the press still counts as handled.
      if (button == MouseButton::Left) ClickQuickButton();
      return Handled("quick buttons");
    case ScreenMode::StatusScreen:
      screens.mapControl.StatusMouseDown(button, x, y);
      return Handled("status");
    default:
      return Handled("nothing");
  }
}

// Step 14: a click on the auto gauge sets the auto level. True when it hit.
bool Loop::AutoGaugeClick(int x, int y) {
  Engine& e = engine_;
  const int tw = e.config.layout(lv::SPD_TW);
  int32_t& autoLevel = e.script.AutoLevel();
  // The gauge takes clicks only while it can matter: window shown, auto mode on, no skipping, and
  // a SPD_TW from 1 to 3. Otherwise the click falls through to the story.
  if (!engine_.stage.messageWindow.WindowShown() || run_.Skipping() || autoLevel == 0 || tw < 1 ||
      tw > 3)
    return false;
  AutoGaugeGeometry gauge;
  gauge.originX = e.config.layout(lv::SPD_OFS_X);
  gauge.originY = e.config.layout(lv::SPD_OFS_Y);
  // With a SPD_TW of 3 the offsets count from the screen; with 1 or 2 they count from the message
  // window and need its position added.
  if (tw != 3) {
    gauge.originX += e.config.layout(lv::MessageWindowPosX);
    gauge.originY += e.config.layout(lv::MessageWindowPosY);
  }
  // The size comes from the gauge's bitmap, not the layout, so the click area matches the picture.
  gauge.width = e.stage.quickButtons.AutoGaugeWork.width();
  gauge.height = e.stage.quickButtons.AutoGaugeWork.height();
  gauge.max = e.config.layout(lv::SPD_MAX);
  gauge.dot = e.config.layout(lv::SPD_DOT_SIZE);
  gauge.dotOfsX = e.config.layout(lv::SPD_DOT_OFS_X);
  gauge.dotOfsY = e.config.layout(lv::SPD_DOT_OFS_Y);
  gauge.horizontal = e.config.layout(lv::SPD_DIR) != 0;
  const int hit = AutoGaugeHit(gauge, x, y);
  if (hit < 0) return false;
  if (hit == 0) {
    if (autoLevel < gauge.max) ++autoLevel;
  } else if (hit == gauge.max + 1) {
    // Stops at 1, because level 0 means auto mode is off and the gauge must not switch it off.
    if (autoLevel > 1) --autoLevel;
  } else {
    autoLevel = hit;
  }
  // Remembered so that Shift, Space and the right-click action come back to the level picked here.
  e.script.vars.S(SysVar::LastAutoLevel) = autoLevel;
  e.stage.quickButtons.DrawQuickButtons(1);
  return true;
}

// The interpreter's wait ends as a left click ends it.
void Loop::ResolveWait() {
  Engine& e = engine_;
  // The kind of wait is looked at before EndWait clears it. A page end starts a new page; a wait
  // inside a page only loses its cursor, and the text goes on below what is there.
  if (EndsPage(run_.WaitKind())) {
    e.script.messagePage.StartNewPage();
  } else if (run_.WaitKind() == WaitKind::ClickInPage) {
    e.stage.clickWait.EraseClickWaitCursor();
  }
  run_.EndWait();
}

// Steps 14 to 22: a click in the story.
void Loop::StoryMouseDown(MouseButton button, int x, int y) {
  Engine& e = engine_;
  auto& s = e.script;
  if (AutoGaugeClick(x, y)) return Handled("auto gauge");
  // Asks for the rest of the line at once, but only while text is still appearing: the delay is on
  // and neither a wait nor a selection is open.
  const auto finishText = [&] {
    if (e.settings.TextDelayOn && run_.WaitKind() == WaitKind::None &&
        run_.SelectMode() == SelectMode::None)
      s.interpreter.FinishTextNow = true;
  };
  finishText();
  // The click is spent on ending the timed wait, so it does not also turn the page. The flag below
  // records that a click, not the count, ended it.
  if (s.interpreter.WaitCounter != 0) {
    s.interpreter.WaitCounter = 0;
    e.stage.transitions.WaitCutByClick() = 1;
    return Handled("sleep wait");
  }
  // Likewise, a click that stops skipping does nothing more.
  if (run_.Skipping() && run_.SelectMode() == SelectMode::None) {
    s.interpreter.StopSkip();
    return Handled("stop skip");
  }
  finishText();
  if (button == MouseButton::Left && run_.SelectMode() == SelectMode::None) {
    // ClickQuickButton takes no position and acts on the hovered button, so the hover is first
    // brought to where the press fell.
    e.stage.quickButtons.HoverQuickButtons(x, y);
    if (ClickQuickButton()) return Handled("quick buttons");
  }
  if (button == MouseButton::Right) {
    // In these two selections a right press is an answer of its own; in a text or novel choice it
    // falls through to the right-click action.
    if (run_.SelectMode() == SelectMode::ClickMap || run_.SelectMode() == SelectMode::SceneTree) {
      s.choices.CommitChoice(MouseButton::Right);
      return Handled("choice");
    }
    DoRightClickAction();
    return;
  }
  if (button == MouseButton::Left) {
    if (run_.SelectMode() == SelectMode::None) {
      ResolveWait();
      Handled("wait");
    } else if (ClickDebounce == 0) {
      // A choice needs the debounce to be 0, so the second press of a double click on the text
      // before it cannot pick an option by accident.
      s.choices.CommitChoice(MouseButton::Left);
      // The mode is read again because committing the choice can change it.
      if (run_.SelectMode() != SelectMode::SceneTree) ClickQuickButton();
      Handled("choice");
    } else {
      Handled("debounce");
    }
  } else {
    Handled("nothing");
  }
  // Set again by a press that was refused for debounce, so rapid clicking keeps a choice closed to
  // clicks.
  ClickDebounce = 5;
}

void Loop::PBMouseUp(MouseButton, int x, int y) {
  Engine& e = engine_;
  if (e.screens.configScreen.ConfigScreenOpen) {
    e.screens.configScreen.ConfigMouseUp(x, y);
    return Handled("config screen");
  }
  if (e.screens.backlog.BacklogShown) {
    e.screens.backlog.BacklogMouseUp(x, y);
    return Handled("backlog");
  }
  if (run_.ScreenMode() == ScreenMode::Story) {
    bool changed = false;
    // These three buttons are lit only while pressed, so release clears them. Skip and auto show a
    // lasting mode and are left alone.
    for (SysVar n : {SysVar::QuickSaveButton, SysVar::QuickLoadButton, SysVar::BacklogButton}) {
      if (e.script.vars.S(n) != 0) {
        e.script.vars.S(n) = 0;
        changed = true;
      }
    }
    if (changed) e.stage.quickButtons.DrawQuickButtons(1);
    return Handled("quick buttons");
  }
  if (run_.ScreenMode() == ScreenMode::Recollection) {
    e.screens.recollection.RecollectionDrop(x, y);
    return Handled("recollection");
  }
  Handled("nothing");
}

// ---- Wheel ----

void Loop::FormMouseWheel(int delta) {
  Engine& e = engine_;
  // A step may let further events in before it is done; the busy flag turns away a wheel turn that
  // arrives inside another.
  if (WheelBusy || e.screens.configScreen.ConfigScreenOpen) return Handled("ignored");
  if (e.screens.backlog.BacklogShown) {
    e.screens.backlog.ScrollBacklog(delta);
    return Handled("backlog");
  }
  if (run_.PromptKind() != PromptKind::None || run_.InputLocked() || BgAnimRunning())
    return Handled("ignored");
  // Kept busy for the whole step, whatever the step throws.
  struct Busy {
    bool& word;
    explicit Busy(bool& w) : word(w) { word = true; }
    ~Busy() { word = false; }
  } busy(WheelBusy);
  // Reported in advance so that the paths below which simply return are covered too.
  Handled("nothing");
  if (run_.ScreenMode() == ScreenMode::PageRewind) {
    // However large the delta, one event moves one page. Wheel up gives 1, as the Left key does,
    // and wheel down gives -1, as the Right key does.
    e.screens.pageHistory.StepPageRewind(delta < 0 ? -1 : 1);
    return Handled("page rewind");
  }
  if (run_.ScreenMode() != ScreenMode::Story || run_.SelectMode() != SelectMode::None) return;
  if (delta > 0) {
    if (e.settings.WheelMode == 0) {
      e.screens.pageHistory.StartPageRewind();
      return Handled("page rewind");
    }
    if (e.settings.WheelMode == 1) {
      OpenBacklogFromStory();
      return Handled("backlog");
    }
  } else if (delta < 0) {
    // Wheel down reads on like a left click, but goes straight to the wait: it does not finish
    // text, press quick buttons or set the debounce.
    if (!e.settings.VoiceThrough) e.sound.StopVoice();
    ResolveWait();
    Handled("wait");
  }
}

void Loop::OpenBacklogFromStory() {
  Engine& e = engine_;
  // The button is drawn as on before the backlog opens. The 1 set afterwards is not drawn here,
  // and the next mouse release in the story clears it.
  e.script.vars.S(SysVar::BacklogButton) = 2;
  e.stage.quickButtons.DrawQuickButtons(1);
  e.screens.backlog.OpenBacklog();
  e.script.vars.S(SysVar::BacklogButton) = 1;
}

// ---- Keys ----

void Loop::FormKeyDown(Key key, Modifiers shift) {
  Engine& e = engine_;
  // Tested before everything else, so the player can leave full screen even under a question or a
  // lock.
  if (key == Key::Tab && shift.alt && e.settings.FullScreenActive) {
    run_.LeaveFullScreen();
    return Handled("full screen");
  }
  // A video under a question waits for its answer.
  if (run_.PromptKind() == PromptKind::None && e.stage.video.VideoInput()) return Handled("video");
  if (run_.PromptKind() != PromptKind::None || e.screens.backlog.BacklogShown ||
      run_.AnimationRunning() || run_.InputLocked() || e.screens.configScreen.ConfigScreenOpen)
    return Handled("ignored");
  if (run_.SelectMode() == SelectMode::TextChoice) {
    // Takes every key, so Ctrl cannot start skipping and Tab cannot open the menu while the
    // options are up.
    ChoiceKey(key);
    return Handled("choice");
  }
  if (run_.ScreenMode() == ScreenMode::PageRewind && run_.SelectMode() == SelectMode::None &&
      !BgAnimRunning()) {
    if (key == Key::Left) e.screens.pageHistory.StepPageRewind(1);
    if (key == Key::Right) e.screens.pageHistory.StepPageRewind(-1);
    return Handled("page rewind");
  }
  // Done after the choice and rewind keys, which use neither key. FormKeyUp must swap the same
  // way, or releasing the key would not end the skip it started.
  if (e.settings.CtrlShiftSwap) {
    if (key == Key::Shift) {
      key = Key::Ctrl;
    } else if (key == Key::Ctrl) {
      key = Key::Shift;
    }
  }
  if (run_.ScreenMode() != ScreenMode::Story) return Handled("nothing");
  StoryKeyDown(key);
}

// Up and Down in a text choice: the pointer goes onto the next option up or down. Where the
// platform cannot move the pointer, the option is still lit, and Enter chooses it.
void Loop::ChoiceKey(Key key) {
  auto& s = engine_.script;
  if (key != Key::Up && key != Key::Down) return;
  int row = 0;
  if (key == Key::Up) {
    // SelectedChoice counts from 1 and the row from 0, hence the 2: from option 3, Up gives row 1,
    // the second option. At the top, or with nothing valid selected, it gives the first row; there
    // is no wrapping.
    row = (s.choices.SelectedChoice < 2 || s.choices.SelectedChoice > s.choices.ChoiceCount)
              ? 0
              : s.choices.SelectedChoice - 2;
  } else {
    // SelectedChoice is already the row of the next option: from 2 of 4, Down gives row 2, the
    // third. At the bottom, or with nothing selected, it gives the last row.
    row = (s.choices.SelectedChoice < 1 || s.choices.SelectedChoice >= s.choices.ChoiceCount)
              ? s.choices.ChoiceCount - 1
              : s.choices.SelectedChoice;
  }
  const int x = s.choices.ChoiceMenuLeft + s.choices.ChoiceBoxWidth - 57;
  // With a menu top of 100 and a pitch of 40, row 2 gives 100 + 31 + 80 = 211.
  const int y = s.choices.ChoiceMenuTop + 31 + row * s.choices.ChoicePitch();
  engine_.window->MoveCursorTo(x, y);
  PBMouseMove(x, y);
}

void Loop::StoryKeyDown(Key key) {
  Engine& e = engine_;
  auto& s = e.script;
  switch (key) {
    case Key::Tab:
      DoRightClickAction();
      return;
    case Key::Shift: {
      run_.SkippingOff();
      int32_t& last = s.vars.S(SysVar::LastAutoLevel);
      // Level 4 is used only when none is remembered. The remembered level is kept when auto goes
      // off, so the next Shift brings it back.
      if (last == 0) last = 4;
      s.AutoLevel() = s.AutoLevel() != 0 ? 0 : last;
      e.stage.quickButtons.DrawQuickButtons(1);
      return Handled("auto");
    }
    case Key::Ctrl:
      if (run_.Skipping()) {
        s.interpreter.StopSkip();
        return Handled("stop skip");
      }
      // Auto and skip exclude each other, so auto is switched off before skipping starts.
      s.AutoLevel() = 0;
      s.interpreter.StopSkip();
      StartSkipping();
      return Handled("skip");
    case Key::Left:
      if (!BgAnimRunning() && run_.SelectMode() == SelectMode::None) {
        e.screens.pageHistory.StartPageRewind();
        return Handled("page rewind");
      }
      return Handled("nothing");
    default:
      return Handled("nothing");
  }
}

void Loop::StartSkipping() {
  Engine& e = engine_;
  e.sound.StopVoice();
  // The button state is set and drawn before skipping is turned on; the mouse hover leaves the
  // buttons alone from then on.
  e.script.vars.S(SysVar::SkipButton) = 2;
  e.stage.quickButtons.DrawQuickButtons(1);
  run_.SkippingOn();
}

void Loop::FormKeyUp(Key key) {
  Engine& e = engine_;
  if (e.screens.backlog.BacklogShown || e.screens.configScreen.ConfigScreenOpen)
    return Handled("ignored");
  if (e.settings.CtrlShiftSwap) {
    if (key == Key::Shift) {
      key = Key::Ctrl;
    } else if (key == Key::Ctrl) {
      key = Key::Shift;
    }
  }
  if (key != Key::Ctrl) return Handled("nothing");
  // The state is cleared on every screen so that skipping cannot outlast the key. Only the drawing
  // is held back when another screen is up or input is locked.
  e.script.vars.S(SysVar::SkipButton) = 0;
  run_.SkippingOff();
  if (run_.ScreenMode() == ScreenMode::Story && !run_.InputLocked())
    e.stage.quickButtons.DrawQuickButtons(1);
  Handled("skip");
}

void Loop::FormKeyPress(char key) {
  Engine& e = engine_;
  auto& s = e.script;
  if (run_.PromptKind() != PromptKind::None || e.screens.configScreen.ConfigScreenOpen)
    return Handled("ignored");
  if (e.screens.backlog.BacklogShown) {
    // Backspace also opens the backlog from the story, so the same key opens and closes it.
    if (key == kBackspaceChar) {
      e.screens.backlog.CloseBacklog();
      return Handled("backlog");
    }
    return Handled("ignored");
  }
  if (key == kEnterChar || key == 'Z' || key == 'z') {
    // Passed on before the animation and lock checks below, because PBMouseDown makes its own and
    // a click may end an animation.
    return PBMouseDown(MouseButton::Left, run_.LastMouseX, run_.LastMouseY);
  }
  if (key == 'V' || key == 'v') {
    // Repeats the last voice even while input is locked, though PlayNamedSound stays silent during
    // skipping.
    s.sounds.PlayNamedSound(s.interpreter.LastVoiceName.view());
    return Handled("voice");
  }
  if (run_.AnimationRunning() || run_.InputLocked()) return Handled("ignored");
  // Saving needs a value below 1 and loading one below 2, so 1 allows loading only and 2 or more
  // allows neither.
  const int32_t permission = s.SavePermission();
  const bool story = run_.ScreenMode() == ScreenMode::Story && !BgAnimRunning();
  const bool slots = story && e.screens.ReplayKind == 0;  // as the menus: no slot during a replay
  switch (key) {
    case 'S':
    case 's':
      if (permission < 1 && slots) {
        s.sounds.PlayNamedSound("SSE05");
        e.screens.saveSlots.OpenSaveLoadDialog(1);
        return Handled("save");
      }
      break;
    case 'L':
    case 'l':
      if (permission < 2 && slots) {
        s.sounds.PlayNamedSound("SSE06");
        e.screens.saveSlots.OpenSaveLoadDialog(0);
        return Handled("load");
      }
      break;
    case 'Q':
    case 'q':
      if (permission < 1 && slots) {
        e.screens.saveSlots.QuickSave();
        return Handled("quick save");
      }
      break;
    case 'C':
    case 'c':
      MenuItemClick(MenuItem::N26);
      return Handled("settings");
    case 'W':
    case 'w':
      // The erased window is a screen mode of its own, which lets W put the window back as well as
      // take it away.
      if (run_.ScreenMode() == ScreenMode::WindowErased) {
        e.screens.windowErase.RestoreErasedWindow();
        return Handled("erased window");
      }
      if (run_.ScreenMode() == ScreenMode::Story) {
        e.screens.windowErase.EraseMessageWindow();
        return Handled("erase window");
      }
      break;
    case 'X':
    case 'x':
      return PBMouseDown(MouseButton::Right, run_.LastMouseX, run_.LastMouseY);
    case kBackspaceChar:
      if (story) {
        OpenBacklogFromStory();
        return Handled("backlog");
      }
      break;
    case ' ':
      ToggleAutoMode();
      return Handled("auto");
    case kEscChar:
      PopupPending = false;
      return Handled("popup");
    default:
      break;
  }
  Handled("nothing");
}

void Loop::StartAutoMode(int32_t firstLevel) {
  Engine& e = engine_;
  auto& s = e.script;
  int32_t& last = s.vars.S(SysVar::LastAutoLevel);
  // The given level counts only when none is remembered; otherwise auto mode goes on at the old
  // speed.
  if (last == 0) last = firstLevel;
  s.AutoLevel() = last;
  e.stage.quickButtons.DrawQuickButtons(1);
  e.stage.quickButtons.AutoModeHook(1);
}

// Space: auto mode on or off, remembering the level.
void Loop::ToggleAutoMode() {
  Engine& e = engine_;
  auto& s = e.script;
  int32_t& last = s.vars.S(SysVar::LastAutoLevel);
  if (s.AutoLevel() == 0) {
    s.vars.S(SysVar::AutoButton) = 2;
    // A remembered level outside 1 to SPD_MAX, including 0 for none, is replaced by 4.
    if (last < 1 || last > e.config.layout(lv::SPD_MAX)) last = 4;
    s.AutoLevel() = last;
  } else {
    s.vars.S(SysVar::AutoButton) = 0;
    // The running level is saved before it is cleared, so a level set by other means also comes
    // back with the next Space.
    last = s.AutoLevel();
    s.AutoLevel() = 0;
  }
  s.vars.S(SysVar::SkipButton) = 0;
  e.stage.quickButtons.DrawQuickButtons(1);
}

void Loop::DoRightClickAction() {
  Engine& e = engine_;
  // A second right click while the menu is up only closes it, whatever action the player has set.
  if (PopupPending) {
    engine_.window->ClosePopupMenus();
    PopupPending = false;
    return Handled("close popup");
  }
  switch (e.settings.RightClickMode) {
    case 0:
      for (MenuItem item : {MenuItem::SM01, MenuItem::SM02, MenuItem::SM04, MenuItem::SM05})
        run_.Menus.Enable(item, true);
      engine_.window->ShowMenuState(run_.Menus);
      // Set before the menu opens, so a click that arrives while it is up already finds the flag.
      PopupPending = true;
      engine_.window->PopupContextMenu(run_.LastMouseX + 16, run_.LastMouseY);
      return Handled("popup");
    case 1:
      e.screens.windowErase.EraseMessageWindow();
      PopupPending = false;
      return Handled("erase window");
    case 2:
      StartSkipping();
      return Handled("skip");
    case 3:
      StartAutoMode(5);  // the right-click action starts at 5, the menus at 4
      return Handled("auto");
    case 4:
      e.screens.panicScreen.ShowPanicScreen();
      return Handled("panic screen");
    default:
      return Handled("nothing");
  }
}

}  // namespace qrl
