// Menu enable states, the items' actions and the switch between the window and full screen.
#include <gtest/gtest.h>

#include <set>

#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "stage/BackgroundAnimation.h"
#include "stage/Stage.h"
#include "tests/support/RecordingWindowHost.h"
#include "tests/support/TestPlatform.h"

namespace qrl {
namespace {

using M = MenuItem;

struct Fixture : test::TestEngine {
  Fixture() {
    // The recording host stands in for the real window, so menu states, bounds and close requests
    // can be read back from it.
    e.window = &host;
    e.config.RegistryKeyPath = "Software\\Test";
    e.config.RegistrySection = "Game";
  }
  int storedSMode() {
    // The default of -1 tells a setting that was never stored from a stored 0. It reads the store
    // itself, not the value the engine holds in memory.
    return store.readInt(e.config.RegistryKeyPath, e.config.RegistrySection, "SMode", -1);
  }
  RecordingWindowHost host;
};

// Disabled looks at these items alone, so an item missing from the list can change its state
// without any of these tests noticing.
const M kWatched[] = {M::N12,          M::N22,          M::N26,          M::N21,
                      M::N20,          M::N5,           M::N8,           M::N9,
                      M::N10,          M::N13,          M::N4,           M::SpeedButton1,
                      M::SpeedButton2, M::SpeedButton3, M::SpeedButton4, M::SpeedButton5};

std::set<M> Disabled(const MenuState& m) {
  std::set<M> out;
  for (M item : kWatched)
    if (!m.IsEnabled(item)) out.insert(item);
  return out;
}

TEST(MenuState, EnableStatesPerStateWord) {
  // The items for saving and for loading are switched as groups, each with its speed button.
  // Permission 1 turns off the first group, 2 and 3 turn off both.
  const std::set<M> save = {M::N21, M::N8, M::N10, M::SpeedButton3};
  const std::set<M> load = {M::N20, M::N5, M::N9, M::SpeedButton4};
  std::set<M> both = save;
  both.insert(load.begin(), load.end());
  struct Case {
    const char* name;
    int systemScreenUp, permission, windowActions;
    bool bgAnim;
    std::set<M> disabled;
  } cases[] = {
      {"free", 0, 0, 1, false, {}},
      {"load only", 0, 1, 1, false, save},
      {"neither", 0, 2, 1, false, both},
      {"neither (3)", 0, 3, 1, false, both},
      {"no window actions: no saving", 0, 0, 0, false, save},
      {"system screen up",
       1,
       0,
       1,
       false,
       {M::N12, M::N22, M::N26, M::N21, M::N20, M::N5, M::N8, M::N9, M::N10, M::N13,
        M::SpeedButton1, M::SpeedButton2, M::SpeedButton3, M::SpeedButton4, M::SpeedButton5}},
      {"background animation: only the exit menu",
       0,
       0,
       1,
       true,
       {M::N22, M::N26, M::N21, M::N20, M::N4, M::N5, M::N8, M::N9, M::N10, M::N13, M::SpeedButton1,
        M::SpeedButton2, M::SpeedButton3, M::SpeedButton4, M::SpeedButton5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new engine, because an update may leave items as they were and a shared
    // one would carry states over.
    Fixture f;
    // Of the watched items a system screen leaves only N4 enabled, while a background animation
    // leaves only N12.
    if (c.systemScreenUp) f.e.run.EnterSystemScreen();
    f.e.script.SavePermission() = c.permission;
    f.e.script.WindowActionsAllowed() = c.windowActions;
    // A frame count other than zero is what marks an animation as running.
    f.e.stage.backgroundAnimation.BgAnim.frameCount = c.bgAnim ? 1 : 0;
    f.e.run.UpdateMenuState();
    EXPECT_EQ(Disabled(f.host.menus), c.disabled);
  }
}

TEST(MenuState, UnknownPermissionLeavesTheItemsAndScreensComeBack) {
  Fixture f;
  f.e.script.WindowActionsAllowed() = 1;
  f.e.script.SavePermission() = 1;
  f.e.run.UpdateMenuState();
  // The value 7 is none of the known permissions, so the update must keep what permission 1 set:
  // N21 off and N20 on.
  f.e.script.SavePermission() = 7;
  f.e.run.UpdateMenuState();
  EXPECT_FALSE(f.host.menus.IsEnabled(M::N21));
  EXPECT_TRUE(f.host.menus.IsEnabled(M::N20));
  f.e.run.EnterSystemScreen();
  f.e.run.UpdateMenuState();
  EXPECT_TRUE(f.host.menus.IsEnabled(M::N4));  // the log stays
  f.e.run.LeaveSystemScreen();
  // A known permission takes effect again, and with the system screen gone every watched item has
  // to be enabled.
  f.e.script.SavePermission() = 0;
  f.e.run.UpdateMenuState();
  EXPECT_TRUE(Disabled(f.host.menus).empty());
}

TEST(MenuActions, WhichItemsClearThePendingPopup) {
  // These clicks must leave a pending popup alone; those in the second list must cancel it.
  const M keep[] = {M::SM01, M::SM02, M::N17, M::N18};
  const M clear[] = {M::N4, M::SM04, M::SM05, M::N5, M::N8, M::N9, M::N10, M::N13};
  for (M item : keep) {
    // One engine per item, so that a screen or mode opened by one click cannot affect the next.
    Fixture f;
    f.e.loop.PopupPending = 1;
    f.e.loop.MenuItemClick(item);
    EXPECT_EQ(f.e.loop.PopupPending, 1) << int(item);
  }
  for (M item : clear) {
    Fixture f;
    f.e.loop.PopupPending = 1;
    f.e.loop.MenuItemClick(item);
    EXPECT_EQ(f.e.loop.PopupPending, 0) << int(item);
  }
}

TEST(MenuActions, AutoSkipAndExit) {
  Fixture f;
  f.e.loop.MenuItemClick(M::SM01);
  EXPECT_EQ(f.e.script.AutoLevel(), 4);
  f.e.loop.MenuItemClick(M::N23);
  EXPECT_TRUE(f.e.run.Skipping());
  EXPECT_EQ(f.e.script.vars.S(SysVar::SkipButton), 2);
  f.e.loop.MenuItemClick(M::N18);
  // The item only asks the host to close; the engine goes on running, which lets the test
  // continue.
  EXPECT_EQ(f.host.closeRequests, 1);
  // While input is locked the click is dropped, not queued: after the unlock a second click leaves
  // exactly one exit menu, not two.
  f.e.run.inputLock.Lock();
  f.e.loop.MenuItemClick(M::SpeedButton1);
  EXPECT_TRUE(f.host.exitMenus.empty());
  f.e.run.inputLock.Unlock();
  f.e.loop.MenuItemClick(M::SpeedButton1);
  EXPECT_EQ(f.host.exitMenus.size(), 1u);
}

TEST(MainMenu, VisibilityTogglesTheMenuBarItems) {
  Fixture f;
  f.e.run.SetMainMenuVisible(false);
  for (M item : {M::N12, M::N20, M::N21, M::N26}) EXPECT_FALSE(f.host.menus.IsVisible(item));
  // N22 is checked in both states because showing the menu must not bring it up with the others.
  EXPECT_FALSE(f.host.menus.IsVisible(M::N22));
  f.e.run.SetMainMenuVisible(true);
  EXPECT_TRUE(f.host.menus.IsVisible(M::N12));
  EXPECT_FALSE(f.host.menus.IsVisible(M::N22));  // never shown
}

TEST(FullScreen, SettingZeroStaysInTheWindow) {
  Fixture f;
  // The setting is left at its initial value here, which has to mean the window.
  f.e.run.EnterFullScreen();
  EXPECT_FALSE(f.host.frameless);
  EXPECT_FALSE(f.host.fullScreen);
  EXPECT_TRUE(f.e.run.Menus.IsVisible(M::N12));
}

TEST(FullScreen, SettingTwoIsAFramelessWindowAtTheOrigin) {
  Fixture f;
  f.e.settings.FullScreenSetting = 2;
  f.e.run.EnterFullScreen();
  EXPECT_TRUE(f.host.frameless);
  EXPECT_EQ(f.host.left, 0);
  EXPECT_EQ(f.host.top, 0);
  EXPECT_FALSE(f.host.fullScreen);
  // Setting 2 only removes the frame. FullScreenActive stays 0, so moving the mouse to the top
  // edge does not bring up the toolbar, unlike in real full screen.
  EXPECT_EQ(f.e.settings.FullScreenActive, 0);
  EXPECT_FALSE(f.host.menus.IsVisible(M::N12));
  f.e.loop.PBMouseMove(10, 5);
  EXPECT_FALSE(f.host.menus.toolbarVisible);
}

TEST(FullScreen, EnterAndLeaveRestoreTheWindow) {
  Fixture f;
  f.e.settings.FullScreenSetting = 1;
  f.e.run.EnterFullScreen();
  EXPECT_EQ(f.e.settings.FullScreenActive, 1);
  EXPECT_TRUE(f.host.fullScreen);
  EXPECT_FALSE(f.host.menus.IsVisible(M::N12));
  f.e.loop.PBMouseMove(10, 5);
  EXPECT_TRUE(f.host.menus.toolbarVisible);
  // Mimics a window grown to the screen size, so the left edge of 100 and the width of 808 checked
  // below have to come from the saved bounds.
  f.host.bounds = {1920, 1080, 0, 0};

  f.e.loop.FormKeyDown(Loop::Key::Tab, {false, false, true});  // Alt+Tab
  EXPECT_EQ(f.e.settings.FullScreenActive, 0);
  EXPECT_FALSE(f.host.fullScreen);
  EXPECT_FALSE(f.host.frameless);
  EXPECT_FALSE(f.host.menus.toolbarVisible);
  EXPECT_TRUE(f.host.menus.IsVisible(M::N12));
  EXPECT_EQ(f.host.bounds.left, 100);
  EXPECT_EQ(f.host.bounds.width, 808);
  // Alt+Tab ends full screen for now only; the window mode button, in contrast, also sets the
  // setting to 0.
  EXPECT_EQ(f.e.settings.FullScreenSetting, 1);  // the next start goes full screen again
}

TEST(FullScreen, RefusedFullScreenKeepsTheWindowAndTheSetting) {
  Fixture f;
  // The host refuses the switch, so the frame, the menu and the position have to be as before,
  // while the setting stays 1.
  f.host.fullScreenWorks = false;
  f.e.settings.FullScreenSetting = 1;
  f.e.run.EnterFullScreen();
  EXPECT_EQ(f.e.settings.FullScreenActive, 0);
  EXPECT_FALSE(f.host.frameless);
  EXPECT_TRUE(f.host.menus.IsVisible(M::N12));
  EXPECT_EQ(f.host.bounds.left, 100);
  EXPECT_EQ(f.e.settings.FullScreenSetting, 1);
}

TEST(FullScreen, WindowModeButtonAndForcedWindowStoreSModeZero) {
  Fixture f;
  f.e.settings.FullScreenSetting = 1;
  f.e.run.EnterFullScreen();
  // This is the player's own choice of the window, so it clears the setting in memory and in the
  // store.
  f.e.loop.MenuItemClick(M::SpeedButton5);
  EXPECT_EQ(f.e.settings.FullScreenActive, 0);
  EXPECT_EQ(f.e.settings.FullScreenSetting, 0);
  EXPECT_EQ(f.storedSMode(), 0);

  Fixture g;
  g.e.settings.FullScreenSetting = 1;
  g.e.run.EnterFullScreen();
  // A resize while FullScreenActive is still 1 means that something else ended full screen. The
  // engine then restores the window and stores 0, as the button does.
  g.e.loop.FormResize();  // left full screen behind our back
  EXPECT_EQ(g.e.settings.FullScreenActive, 0);
  EXPECT_EQ(g.e.settings.FullScreenSetting, 0);
  EXPECT_FALSE(g.host.fullScreen);
  EXPECT_EQ(g.host.bounds.left, 100);
  EXPECT_EQ(g.storedSMode(), 0);
}

TEST(FullScreen, QuittingInFullScreenKeepsTheSettingForTheNextStart) {
  Fixture f;
  f.e.settings.FullScreenSetting = 1;
  // Stored first, so the last check can tell a kept 1 from an overwritten 0; without it the store
  // would return -1.
  ASSERT_TRUE(WriteSetting(f.e, "SMode", 1));
  f.e.run.EnterFullScreen();
  // The order matters: a resize in full screen normally stores SMode 0, as the test before shows.
  // Once the form is being destroyed, the resize that follows must no longer count as leaving full
  // screen.
  f.e.loop.FormDestroy();
  f.e.loop.FormResize();  // the window shrinking back as it goes
  EXPECT_EQ(f.e.settings.FullScreenActive, 0);
  EXPECT_FALSE(f.host.fullScreen);
  EXPECT_EQ(f.e.settings.FullScreenSetting, 1);
  EXPECT_EQ(f.storedSMode(), 1);
}

}  // namespace
}  // namespace qrl
