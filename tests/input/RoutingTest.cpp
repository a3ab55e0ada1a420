// Who gets each mouse, wheel and key event, by the engine's state.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Input.h"
#include "engine/shell/Loop.h"
#include "screens/Backlog.h"
#include "screens/ConfigScreen.h"
#include "screens/PanicScreen.h"
#include "screens/Screens.h"
#include "stage/BackgroundAnimation.h"
#include "stage/MessageWindow.h"
#include "stage/QuickButtons.h"
#include "stage/Stage.h"
#include "stage/Video.h"
#include "tests/support/RecordingWindowHost.h"
#include "tests/support/TestPlatform.h"

namespace qrl {
namespace {

using Button = Loop::MouseButton;
using Key = Loop::Key;

// Gives a test its own engine, wired to a recording window host and a test registry key. The table
// tests build a new one for every row, so what one row's setup leaves behind cannot reach the
// next.
struct Fixture : test::TestEngine {
  Fixture() {
    e.window = &host;
    e.config.RegistryKeyPath = "Software\\Test";
    e.config.RegistrySection = "Game";
  }
  // Returns a reference, so the same call sets a script variable before the event and reads it
  // back afterwards.
  int32_t& S(SysVar v) { return e.script.vars.S(v); }
  // Copies the engine's text into a std::string, so that comparisons look at the characters and
  // not at pointers.
  std::string handledBy() const { return e.loop.InputHandledBy; }
  RecordingWindowHost host;
};

// One row of the mouse-down table: setup puts the engine into a state, one press of the button
// follows, and the name in handledBy must match before check looks at the side effects.
struct ClickCase {
  const char* name;
  std::function<void(Fixture&)> setup;
  Button button;
  std::string handledBy;
  // Rows without side effects to test leave this out. It needs a callable default, because the
  // loop calls it for every row and an empty std::function would throw.
  std::function<void(Fixture&)> check = [](Fixture&) {};
};

// Most rows set up a single owner. The order between owners is pinned only by rows that make two
// of them ready at once, such as the prompt with the panic screen, so a change of priority needs a
// row of that kind.
TEST(InputRouting, MouseDownGoesToTheFirstOwnerInOrder) {
  const ClickCase cases[] = {
      {"video first", [](Fixture& f) { f.e.stage.video.Panel2Visible = true; }, Button::Left,
       "video"},
      {"cut: right ignored", [](Fixture& f) { f.S(SysVar::ClickAction) = 56; }, Button::Right,
       "click action", [](Fixture& f) { EXPECT_EQ(f.S(SysVar::ClickAction), 56); }},
      {"cut: left ends the sleep and clears",
       [](Fixture& f) {
         // A click action, a sleep and an animation are all pending here. The click action must be
         // named as the owner, ahead of the animation that owns the click in a later row.
         f.S(SysVar::ClickAction) = 56;
         f.e.script.interpreter.WaitCounter = -1;
         f.e.run.BeginAnimation();
       },
       Button::Left, "click action",
       [](Fixture& f) {
         // One click settles all three: the action returns to 0, the wait counter goes from -1 to
         // 0, and the running animation is asked to abort. The right button in the row above
         // leaves the action at 56.
         EXPECT_EQ(f.S(SysVar::ClickAction), 0);
         EXPECT_EQ(f.e.script.interpreter.WaitCounter, 0);
         EXPECT_EQ(f.e.run.AbortRequest, 1);
       }},
      {"jump clears", [](Fixture& f) { f.S(SysVar::ClickAction) = 57; }, Button::Left,
       "click action", [](Fixture& f) { EXPECT_EQ(f.S(SysVar::ClickAction), 0); }},
      {"ignore stays", [](Fixture& f) { f.S(SysVar::ClickAction) = 66; }, Button::Left,
       "click action", [](Fixture& f) { EXPECT_EQ(f.S(SysVar::ClickAction), 66); }},
      {"animation", [](Fixture& f) { f.e.run.BeginAnimation(); }, Button::Left, "animation",
       [](Fixture& f) { EXPECT_EQ(f.e.run.AbortRequest, 1); }},
      {"prompt before panic",
       [](Fixture& f) {
         // With both up, the prompt must get the click. If the panic screen came first, its name
         // would be reported instead.
         f.e.run.OpenPrompt(PromptKind::QuickLoad);
         f.e.screens.panicScreen.PanicScreenShown = 1;
       },
       Button::Left, "prompt"},
      {"panic", [](Fixture& f) { f.e.screens.panicScreen.PanicScreenShown = 1; }, Button::Right,
       "panic screen"},
      {"locked: a left click still clears the pop-up",
       [](Fixture& f) {
         // The lock takes the click, but the pending pop-up flag must still drop to 0. Otherwise
         // it would outlast the lock, and the next right click would only close a menu.
         f.e.run.inputLock.Lock();
         f.e.loop.PopupPending = 1;
       },
       Button::Left, "locked", [](Fixture& f) { EXPECT_EQ(f.e.loop.PopupPending, 0); }},
      {"config screen", [](Fixture& f) { f.e.screens.configScreen.ConfigScreenOpen = 1; },
       Button::Left, "config screen"},
      {"backlog", [](Fixture& f) { f.e.screens.backlog.BacklogShown = 1; }, Button::Right,
       "backlog"},
      {"erased window", [](Fixture& f) { f.e.run.EnterScreen(ScreenMode::WindowErased); },
       Button::Left, "erased window"},
      {"sequence roll", [](Fixture& f) { f.e.run.EnterScreen(ScreenMode::Roll); }, Button::Left,
       "sequence roll"},
      {"map", [](Fixture& f) { f.e.run.EnterScreen(ScreenMode::Map); }, Button::Left, "map"},
      {"gallery", [](Fixture& f) { f.e.run.EnterScreen(ScreenMode::Gallery); }, Button::Left,
       "gallery"},
      {"mode 7", [](Fixture& f) { f.e.run.EnterScreen(ScreenMode::PictureScroll); }, Button::Left,
       "nothing"},
      {"recollection", [](Fixture& f) { f.e.run.EnterScreen(ScreenMode::Recollection); },
       Button::Left, "recollection"},
      {"rewind: right ends", [](Fixture& f) { f.e.run.EnterScreen(ScreenMode::PageRewind); },
       Button::Right, "page rewind"},
      {"rewind: left steps", [](Fixture& f) { f.e.run.EnterScreen(ScreenMode::PageRewind); },
       Button::Left, "quick buttons"},
      {"status", [](Fixture& f) { f.e.run.EnterScreen(ScreenMode::StatusScreen); }, Button::Left,
       "status"},
      {"sleep wait ends and does not advance",
       [](Fixture& f) {
         // A sleep and a page-end wait are active together, which shows that one click ends one
         // thing only.
         f.e.script.interpreter.WaitCounter = 40;
         f.e.run.WaitFor(WaitKind::PageEnd);
       },
       Button::Left, "sleep wait",
       [](Fixture& f) {
         // The sleep is cut from 40 to 0 and noted in WaitCutByClick, while the page-end wait
         // stays. A second click is needed to turn the page.
         EXPECT_EQ(f.e.script.interpreter.WaitCounter, 0);
         EXPECT_EQ(f.S(SysVar::WaitCutByClick), 1);
         EXPECT_EQ(f.e.run.WaitKind(), WaitKind::PageEnd);
       }},
      {"first click while skipping only stops it",
       [](Fixture& f) {
         // Skipping and a click wait are both set, so the test can tell a click that only stops
         // the skip from one that also advances the text.
         f.e.run.SkippingOn();
         f.e.run.WaitFor(WaitKind::ClickInPage);
       },
       Button::Left, "stop skip",
       [](Fixture& f) {
         EXPECT_FALSE(f.e.run.Skipping());
         EXPECT_EQ(f.e.run.WaitKind(), WaitKind::ClickInPage);
       }},
      {"click wait resolved", [](Fixture& f) { f.e.run.WaitFor(WaitKind::ClickInPage); },
       Button::Left, "wait",
       [](Fixture& f) {
         // Resolving a wait also starts the debounce at 5. While it is above zero a choice is not
         // committed, as the row with a debounce of 2 shows, so one quick double click cannot both
         // advance the text and pick an answer.
         EXPECT_EQ(f.e.run.WaitKind(), WaitKind::None);
         EXPECT_EQ(f.e.loop.ClickDebounce, 5);
       }},
      {"choice committed", [](Fixture& f) { f.e.run.BeginSelection(SelectMode::TextChoice); },
       Button::Left, "choice"},
      {"choice not committed inside the debounce",
       [](Fixture& f) {
         // The same selection as in the row before, but with 2 left in the debounce: the click is
         // reported as "debounce" and not as "choice".
         f.e.run.BeginSelection(SelectMode::TextChoice);
         f.e.loop.ClickDebounce = 2;
       },
       Button::Left, "debounce"},
      {"right commits a click map",
       [](Fixture& f) { f.e.run.BeginSelection(SelectMode::ClickMap); }, Button::Right, "choice"},
      {"right in the story: the right-click action", [](Fixture&) {}, Button::Right, "popup"},
      {"middle only sets the debounce", [](Fixture& f) { f.e.run.WaitFor(WaitKind::PageEnd); },
       Button::Middle, "nothing",
       [](Fixture& f) {
         // The middle button leaves the page-end wait alone, yet it sets the same debounce of 5 as
         // a click that was acted on.
         EXPECT_EQ(f.e.run.WaitKind(), WaitKind::PageEnd);
         EXPECT_EQ(f.e.loop.ClickDebounce, 5);
       }},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    c.setup(f);
    // The point is the same for every row, so the differences in the result come from the engine's
    // state and the button.
    f.e.loop.PBMouseDown(c.button, 10, 10);
    EXPECT_EQ(f.handledBy(), c.handledBy);
    c.check(f);
  }
}

// Each row names who reacts to the pointer in one state. Two states answer "nothing", the erased
// window and skipping, although the plain story hands the move to the quick buttons.
TEST(InputRouting, MouseMoveByScreenAndSelection) {
  struct Case {
    std::function<void(Fixture&)> setup;
    std::string handledBy;
  } cases[] = {
      {[](Fixture& f) { f.e.run.inputLock.Lock(); }, "locked"},
      {[](Fixture& f) { f.e.screens.configScreen.ConfigScreenOpen = 1; }, "config screen"},
      {[](Fixture& f) { f.e.run.OpenPrompt(PromptKind::ReturnToTitle); }, "prompt"},
      {[](Fixture& f) { f.e.screens.backlog.BacklogShown = 1; }, "backlog"},
      {[](Fixture& f) { f.e.run.EnterScreen(ScreenMode::Recollection); }, "recollection"},
      {[](Fixture& f) { f.e.run.EnterScreen(ScreenMode::WindowErased); }, "nothing"},
      {[](Fixture&) {}, "quick buttons"},
      {[](Fixture& f) { f.e.run.SkippingOn(); }, "nothing"},
      {[](Fixture& f) { f.e.run.BeginSelection(SelectMode::NovelChoice); }, "choice"},
      {[](Fixture& f) { f.e.run.BeginSelection(SelectMode::ClickMap); }, "click map"},
      {[](Fixture& f) { f.e.run.BeginSelection(SelectMode::SceneTree); }, "scene tree"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handledBy);
    Fixture f;
    c.setup(f);
    f.e.loop.PBMouseMove(123, 456);
    EXPECT_EQ(f.handledBy(), c.handledBy);
    // Position and hover flag are updated whoever handled the move, even under the lock. Keyboard
    // clicks and the context menu use this position later, so an early return that skipped it
    // would make them act at an old point.
    EXPECT_EQ(f.e.run.LastMouseX, 123);
    EXPECT_EQ(f.e.run.LastMouseY, 456);
    EXPECT_EQ(f.e.loop.HoverCheckPending, 1);
  }
}

TEST(InputRouting, ToolbarFollowsThePointerOnlyInFullScreen) {
  Fixture f;
  // Height 10 would be within reach of the toolbar, but in a window it must stay hidden.
  f.e.loop.PBMouseMove(100, 10);
  EXPECT_FALSE(f.host.menus.toolbarVisible);
  f.e.settings.FullScreenActive = 1;
  // The limit is 30: row 29 shows the toolbar and row 30 hides it again.
  f.e.loop.PBMouseMove(100, 29);
  EXPECT_TRUE(f.host.menus.toolbarVisible);
  f.e.loop.PBMouseMove(100, 30);
  EXPECT_FALSE(f.host.menus.toolbarVisible);
}

// A delta of 120 is one notch away from the player and -120 one notch back. Turning away opens the
// page rewind, or the backlog when WheelMode is 1; turning back resolves a click wait but does not
// commit a choice.
TEST(InputRouting, Wheel) {
  struct Case {
    std::function<void(Fixture&)> setup;
    int delta;
    std::string handledBy;
  } cases[] = {
      {[](Fixture& f) { f.e.screens.backlog.BacklogShown = 1; }, 120, "backlog"},
      {[](Fixture& f) { f.e.stage.backgroundAnimation.BgAnim.frameCount = 1; }, -120, "ignored"},
      {[](Fixture& f) { f.e.loop.WheelBusy = 1; }, -120, "ignored"},
      {[](Fixture& f) { f.e.run.EnterScreen(ScreenMode::PageRewind); }, -120, "page rewind"},
      {[](Fixture&) {}, 120, "page rewind"},
      {[](Fixture& f) { f.e.settings.WheelMode = 1; }, 120, "backlog"},
      {[](Fixture& f) { f.e.run.WaitFor(WaitKind::ClickInPage); }, -120, "wait"},
      {[](Fixture& f) { f.e.run.BeginSelection(SelectMode::TextChoice); }, -120, "nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handledBy);
    Fixture f;
    c.setup(f);
    // Read after setup, because one row sets the flag to 1 itself. The handler must leave it as it
    // found it: 0 is 0 again afterwards, and the preset 1 is not cleared by the call that was
    // ignored.
    const int32_t busyBefore = f.e.loop.WheelBusy;
    f.e.loop.FormMouseWheel(c.delta);
    EXPECT_EQ(f.handledBy(), c.handledBy);
    EXPECT_EQ(f.e.loop.WheelBusy, busyBefore);
  }
  // Two notches on one engine: the first opens the backlog and marks its button, and the second,
  // in the other direction, must still resolve a click wait.
  Fixture f;
  f.e.settings.WheelMode = 1;
  f.e.loop.FormMouseWheel(120);
  EXPECT_EQ(f.S(SysVar::BacklogButton), 1);
  f.e.run.WaitFor(WaitKind::ClickInPage);
  f.e.loop.FormMouseWheel(-120);
  EXPECT_EQ(f.e.run.WaitKind(), WaitKind::None);
}

TEST(InputRouting, RightClickActionBySetting) {
  struct Case {
    int mode;
    std::string handledBy;
    std::function<void(Fixture&)> check;
  } cases[] = {
      {0, "popup",
       [](Fixture& f) {
         EXPECT_EQ(f.e.loop.PopupPending, 1);
         ASSERT_EQ(f.host.contextMenus.size(), 1u);
         // The menu opens 16 to the right of the pointer and at the same height: x 40 gives 56, y
         // stays 50.
         EXPECT_EQ(f.host.contextMenus[0].x, 40 + 16);
         EXPECT_EQ(f.host.contextMenus[0].y, 50);
       }},
      {1, "erase window", [](Fixture& f) { EXPECT_EQ(f.e.loop.PopupPending, 0); }},
      {2, "skip",
       [](Fixture& f) {
         EXPECT_TRUE(f.e.run.Skipping());
         EXPECT_EQ(f.S(SysVar::SkipButton), 2);
       }},
      {3, "auto",
       [](Fixture& f) {
         // A new engine has no remembered level, and this action then starts auto mode at 5. The
         // Shift key starts it at 4, as a later test shows, so the two defaults are not
         // interchangeable.
         EXPECT_EQ(f.S(SysVar::LastAutoLevel), 5);
         EXPECT_EQ(f.S(SysVar::AutoLevel), 5);
       }},
      {4, "panic screen", [](Fixture&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Fixture f;
    f.e.settings.RightClickMode = c.mode;
    // Move and press share one point, so the expected menu position holds for either of them.
    f.e.loop.PBMouseMove(40, 50);
    f.e.loop.PBMouseDown(Button::Right, 40, 50);
    EXPECT_EQ(f.handledBy(), c.handledBy);
    c.check(f);
  }
  Fixture f;  // a remembered auto level is kept
  f.e.settings.RightClickMode = 3;
  f.S(SysVar::LastAutoLevel) = 2;
  // Called directly, without a mouse event: the action depends on the setting and the stored
  // level, and takes 2 in place of the default 5.
  f.e.loop.DoRightClickAction();
  EXPECT_EQ(f.S(SysVar::AutoLevel), 2);
}

TEST(InputRouting, DismissedPopupMakesTheNextRightClickOnlyCloseIt) {
  Fixture f;
  f.e.loop.PBMouseDown(Button::Right, 5, 5);
  EXPECT_EQ(f.host.contextMenus.size(), 1u);
  // The engine is not told of the dismissal, so PopupPending is still 1 from the first click. This
  // click uses it up: the host gets one close, and the count of menus stays at 1.
  f.e.loop.PBMouseDown(Button::Right, 5, 5);  // the menu was dismissed without a choice
  EXPECT_EQ(f.handledBy(), "close popup");
  EXPECT_EQ(f.host.contextMenus.size(), 1u);
  EXPECT_EQ(f.host.popupCloses, 1);
  // The flag was cleared by the close, so this action opens a second menu at once.
  f.e.loop.FormKeyDown(Key::Tab, {});  // Tab is a right-click action too
  EXPECT_EQ(f.host.contextMenus.size(), 2u);
  f.e.loop.FormKeyPress(Loop::kEscChar);
  EXPECT_EQ(f.e.loop.PopupPending, 0);
}

TEST(InputRouting, KeyboardClicksActAtTheLastMousePosition) {
  // Enter and both cases of Z act as a left click, so each resolves the click wait.
  for (char key : {Loop::kEnterChar, 'Z', 'z'}) {
    Fixture f;
    f.e.loop.PBMouseMove(70, 80);
    f.e.run.WaitFor(WaitKind::ClickInPage);
    f.e.loop.FormKeyPress(key);
    EXPECT_EQ(f.handledBy(), "wait");
    EXPECT_EQ(f.e.run.WaitKind(), WaitKind::None);
  }
  Fixture f;
  f.e.loop.PBMouseMove(70, 80);
  // X stands for the right button. The menu appears beside the last mouse position, at 70 + 16 =
  // 86, because a key event carries no position of its own.
  f.e.loop.FormKeyPress('x');
  ASSERT_EQ(f.host.contextMenus.size(), 1u);
  EXPECT_EQ(f.host.contextMenus[0].x, 86);
}

// The yes/no prompt answers the mouse alone: Enter, Esc, "Z", "X" and the arrows leave it open
// and act on nothing else meanwhile.
TEST(InputRouting, KeysLeaveTheYesNoPromptAlone) {
  Fixture f;
  f.e.run.OpenPrompt(PromptKind::ReturnToTitle);
  // A click wait lies under the prompt as a witness: Enter or Z would resolve it if the key got
  // past the prompt.
  f.e.run.WaitFor(WaitKind::ClickInPage);
  for (char key : {Loop::kEnterChar, Loop::kEscChar, 'Z', 'X'}) {
    f.e.loop.FormKeyPress(key);
    EXPECT_EQ(f.handledBy(), "ignored") << int(key);
  }
  for (Key key : {Key::Up, Key::Down, Key::Left, Key::Right, Key::Tab}) {
    f.e.loop.FormKeyDown(key, {});
    EXPECT_EQ(f.handledBy(), "ignored");
  }
  EXPECT_EQ(f.e.run.PromptKind(), PromptKind::ReturnToTitle);
  EXPECT_EQ(f.e.run.WaitKind(), WaitKind::ClickInPage);
  EXPECT_TRUE(f.host.contextMenus.empty());
}

// Ctrl skips only while it is held, so its release matters. Shift is a toggle: the first press
// starts auto mode at level 4 and the second returns it to 0.
TEST(InputRouting, ShiftAndCtrlAndTheirSwap) {
  Fixture f;
  f.e.loop.FormKeyDown(Key::Ctrl, {});
  EXPECT_TRUE(f.e.run.Skipping());
  EXPECT_EQ(f.S(SysVar::SkipButton), 2);
  f.e.loop.FormKeyUp(Key::Ctrl);
  EXPECT_FALSE(f.e.run.Skipping());
  EXPECT_EQ(f.S(SysVar::SkipButton), 0);
  f.e.loop.FormKeyDown(Key::Shift, {});
  EXPECT_EQ(f.S(SysVar::AutoLevel), 4);
  f.e.loop.FormKeyDown(Key::Shift, {});
  EXPECT_EQ(f.S(SysVar::AutoLevel), 0);

  Fixture g;
  // The swap exchanges the whole behaviour, release included: letting go of Shift must now end the
  // skip, or it would run on after the key is up.
  g.e.settings.CtrlShiftSwap = 1;
  g.e.loop.FormKeyDown(Key::Shift, {});
  EXPECT_TRUE(g.e.run.Skipping());
  g.e.loop.FormKeyUp(Key::Shift);
  EXPECT_FALSE(g.e.run.Skipping());
  g.e.loop.FormKeyDown(Key::Ctrl, {});
  EXPECT_EQ(g.S(SysVar::AutoLevel), 4);
}

// Saving and quick saving stop at permission 1, while loading is still allowed at 1 and stops at
// 2. Letters work in either case.
TEST(InputRouting, CharacterKeysFollowThePermissions) {
  struct Case {
    int32_t permission;
    char key;
    std::string handledBy;
  } cases[] = {
      {0, 's', "save"},     {1, 's', "nothing"},    {0, 'L', "load"},    {1, 'l', "load"},
      {2, 'l', "nothing"},  {0, 'q', "quick save"}, {1, 'Q', "nothing"}, {0, 'w', "erase window"},
      {0, '\b', "backlog"}, {0, 'c', "settings"},   {0, 'v', "voice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + std::to_string(c.permission));
    Fixture f;
    f.S(SysVar::SavePermission) = c.permission;
    f.e.loop.FormKeyPress(c.key);
    EXPECT_EQ(f.handledBy(), c.handledBy);
  }
  Fixture f;
  f.e.stage.backgroundAnimation.BgAnim.frameCount = 1;
  f.e.loop.FormKeyPress('s');
  EXPECT_EQ(f.handledBy(), "nothing");
  // The background animation from the step before is still set. A locked engine reports "ignored",
  // which differs from the "nothing" of a key that was looked at but had no effect.
  f.e.run.inputLock.Lock();
  f.e.loop.FormKeyPress('c');
  EXPECT_EQ(f.handledBy(), "ignored");
}

TEST(InputRouting, SpaceTogglesAutoKeepingTheLevel) {
  Fixture f;
  f.e.config.LayoutValues[lv::SPD_MAX] = 8;
  // With SPD_MAX at 8 a remembered 9 cannot be used, so auto mode starts at 4 instead.
  f.S(SysVar::LastAutoLevel) = 9;  // outside 1..SPD_MAX
  f.e.loop.FormKeyPress(' ');
  EXPECT_EQ(f.S(SysVar::AutoLevel), 4);
  EXPECT_EQ(f.S(SysVar::AutoButton), 2);
  // The level is changed while auto mode runs. Switching off must store this 6, not the 4 it
  // started with, so that the third press brings 6 back.
  f.S(SysVar::AutoLevel) = 6;
  f.e.loop.FormKeyPress(' ');
  EXPECT_EQ(f.S(SysVar::AutoLevel), 0);
  EXPECT_EQ(f.S(SysVar::LastAutoLevel), 6);
  EXPECT_EQ(f.S(SysVar::AutoButton), 0);
  f.e.loop.FormKeyPress(' ');
  EXPECT_EQ(f.S(SysVar::AutoLevel), 6);
}

TEST(InputRouting, ArrowKeysLightTheNextChoice) {
  Fixture f;
  auto& s = f.e.script;
  f.e.run.BeginSelection(SelectMode::TextChoice);
  f.e.config.LayoutValues[lv::SELECT_Y_PITCH] = 40;
  s.choices.ChoiceCount = 3;
  s.choices.ChoiceMenuLeft = 200;
  s.choices.ChoiceMenuTop = 100;
  s.choices.ChoiceBoxWidth = 300;
  // SelectedChoice counts from 1 and row from 0: choice 1 with Down lands on row 1, the second
  // choice. The ends do not wrap, so choice 3 with Down stays on row 2. From 0, Down goes to the
  // last row, and from -1, Up goes to the first.
  struct Case {
    int32_t selected;
    Key key;
    int row;
  } cases[] = {{1, Key::Down, 1}, {3, Key::Down, 2}, {0, Key::Down, 2},
               {3, Key::Up, 1},   {1, Key::Up, 0},   {-1, Key::Up, 0}};
  for (const Case& c : cases) {
    s.choices.SelectedChoice = c.selected;
    f.e.loop.FormKeyDown(c.key, {});
    // The cursor is placed 57 in from the right edge of the box, at 443. Rows are 40 apart, so row
    // 1 gives 100 + 31 + 40 = 171.
    EXPECT_EQ(f.host.cursor.x, 200 + 300 - 57);
    EXPECT_EQ(f.host.cursor.y, 100 + 31 + c.row * 40) << c.selected;
    // The remembered position has to follow the cursor, since a keyboard click acts there.
    EXPECT_EQ(f.e.run.LastMouseY, f.host.cursor.y);
  }
}

TEST(AutoGauge, HitInBothDirections) {
  // Eight levels of 10 make a band of 80 after an offset of 5. A hit is 0 before the band, 1 to 8
  // inside it, 9 beyond it and -1 outside the gauge. For y = 284, (284 - 205) / 10 = 7, so the
  // level is 8.
  AutoGaugeGeometry v{100, 200, 20, 100, 8, 10, 0, 5, false};
  // Vertical: t = 205, band 205..284, below up to 299.
  struct Case {
    int x, y, hit;
  } vertical[] = {{100, 200, 0}, {119, 204, 0}, {100, 205, 1},  {100, 214, 1},  {100, 284, 8},
                  {100, 285, 9}, {100, 299, 9}, {100, 300, -1}, {120, 250, -1}, {99, 250, -1}};
  for (const Case& c : vertical) EXPECT_EQ(AutoGaugeHit(v, c.x, c.y), c.hit) << c.x << "," << c.y;
  // Lying flat, the levels run backwards: x = 105 is level 8 and x = 184 is level 1, from 8 - 79 /
  // 10. The end zones do not swap, so 0 is still on the left and 9 on the right.
  AutoGaugeGeometry h{100, 200, 100, 20, 8, 10, 5, 0, true};
  Case horizontal[] = {{100, 200, 0}, {104, 219, 0}, {105, 200, 8}, {114, 200, 8},
                       {184, 200, 1}, {185, 200, 9}, {199, 200, 9}, {150, 220, -1}};
  for (const Case& c : horizontal) EXPECT_EQ(AutoGaugeHit(h, c.x, c.y), c.hit) << c.x << "," << c.y;
  // The band is then empty, so a point beyond the offset counts as past it and gives 9.
  h.dot = 0;  // a zero dot size never divides
  EXPECT_EQ(AutoGaugeHit(h, 150, 205), 9);
}

TEST(AutoGauge, EitherButtonSetsTheLevel) {
  for (Button button : {Button::Left, Button::Right}) {
    Fixture f;
    auto& lvals = f.e.config.LayoutValues;
    lvals[lv::SPD_TW] = 3;
    lvals[lv::SPD_OFS_X] = 600;
    lvals[lv::SPD_OFS_Y] = 20;
    lvals[lv::SPD_MAX] = 8;
    lvals[lv::SPD_DOT_SIZE] = 10;
    lvals[lv::SPD_DIR] = 1;
    // Together with the offsets this puts the gauge at x 600 to 699 and y 20 to 39, so both clicks
    // below fall inside it.
    f.e.stage.quickButtons.AutoGaugeWork = Bitmap(100, 20);
    f.e.stage.messageWindow.SetWindowShown(true);
    f.S(SysVar::AutoLevel) = 4;
    f.e.loop.PBMouseDown(button, 600 + 35, 25);  // dot 3 from the left: level 8 - 3
    EXPECT_EQ(f.handledBy(), "auto gauge");
    EXPECT_EQ(f.S(SysVar::AutoLevel), 5);
    EXPECT_EQ(f.S(SysVar::LastAutoLevel), 5);
    // Already at the maximum, so a click at the left end has no higher level to go to and must
    // leave 8.
    f.S(SysVar::AutoLevel) = 8;
    f.e.loop.PBMouseDown(button, 600, 25);  // the faster end stops at SPD_MAX
    EXPECT_EQ(f.S(SysVar::AutoLevel), 8);
  }
}

}  // namespace
}  // namespace qrl
