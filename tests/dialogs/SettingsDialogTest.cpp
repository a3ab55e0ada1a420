// The settings dialog's rules: what each control shows and what its change writes.
#include "engine/Host.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "screens/ConfigScreen.h"
#include "screens/Screens.h"
#include "screens/SettingsDialog.h"
#include "stage/sound/Sound.h"
#include "tests/dialogs/DialogFixture.h"

namespace qrl::test {
namespace {

using C = SettingControl;
using SettingsDialog = DialogFixture;

TEST_F(SettingsDialog, ChangesWriteTheStoreAndTheSettingInMemory) {
  struct Case {
    C control;
    int value;
    const char* stored;  // nullptr: never stored
    const char* expected;
  } cases[] = {
      {C::ScreenMode, 1, "SMode", "1"},      {C::TextSpeed, 1, "Delay", "1"},
      {C::StopAtUnread, 0, "Seen", "0"},     {C::RightClick, 3, "RC_MODE", "3"},
      {C::FontSize, 30, "FONTSIZE", "23"},   {C::FontSize, 5, "FONTSIZE", "18"},
      {C::FontBold, 1, "FONTBOLD", "1"},     {C::EffectClass2, 0, "SE2", "0"},
      {C::Volume2, -1000, "Vol2", "-1000"},  {C::BackGreen, -40, "TXBG_G", "40"},
      {C::NovelAlpha, -99, "TXBG_A2", "99"}, {C::GameOption7, 2, "GV07", "2"},
      {C::MasterVolume, -2000, nullptr, ""},
  };
  for (const Case& c : cases) {
    SettingControlChanged(e, c.control, c.value);
    if (c.stored) {
      EXPECT_EQ(Stored(c.stored), c.expected) << c.stored;
    }
  }
  const TUserSettings& s = e.settings;
  EXPECT_EQ(s.StopSkipAtUnread, 0);
  EXPECT_EQ(s.RightClickMode, 3);
  EXPECT_EQ(s.FontSizeSetting, 18);
  EXPECT_EQ(s.FontBold, 1);
  EXPECT_EQ(s.SoundSettings[15], 0);
  EXPECT_EQ(s.SoundSettings[2], -2500);
  EXPECT_EQ(s.SoundSettings[0], -5000);
  EXPECT_EQ(s.TextBackColor.g, 40);
  EXPECT_EQ(s.NovelBackAlpha, 99);
  EXPECT_EQ(e.script.vars.G(7), 2);
  EXPECT_EQ(e.script.vars.V(201), 2);
  EXPECT_EQ(e.screens.FontRedrawPending, 1);
  // Screen and graphics mode wait for the next start: memory keeps the old choice.
  EXPECT_EQ(s.FullScreenSetting, 0);
}

TEST_F(SettingsDialog, ControlsShowTheStoreWithMemoryAsDefault) {
  e.settings.BreakOnSelect = 1;
  e.settings.SoundSettings[0] = -2501;  // shown as -1000 (toward zero)
  e.settings.SoundSettings[3] = -1001;
  e.settings.TextBackColor.b = 77;
  e.settings.FontSizeSetting = 40;
  Store("Seen", 0);
  Store("Vol1", -123);
  EXPECT_EQ(SettingControlValue(e, C::StopAtUnread), 0);
  EXPECT_EQ(SettingControlValue(e, C::BreakOnSelect), 1);
  EXPECT_EQ(SettingControlValue(e, C::MasterVolume), -1000);
  EXPECT_EQ(SettingControlValue(e, C::Volume1), -123);
  EXPECT_EQ(SettingControlValue(e, C::Volume3), -400);
  EXPECT_EQ(SettingControlValue(e, C::BackBlue), -77);
  EXPECT_EQ(SettingControlValue(e, C::FontSize), 23);
  EXPECT_EQ(SettingControlValue(e, C::ScreenMode), 0);
}

TEST_F(SettingsDialog, DefaultColourRestoresTheWindowButNotTheNovelAlpha) {
  SettingControlChanged(e, C::BackRed, -1);
  SettingControlChanged(e, C::NovelAlpha, -2);
  DefaultTextBackColor(e);
  EXPECT_EQ(Stored("TXBG_R"), "10");
  EXPECT_EQ(Stored("TXBG_A"), "200");
  EXPECT_EQ(Stored("TXBG_A2"), "2");
  EXPECT_EQ(e.settings.TextBackColor.b, 30);
}

// The families come from fontconfig's Japanese faces: an ASCII-only family stays, the current
// font is found by any name of its family, and a name the settings could not store goes.
TEST_F(SettingsDialog, FontListShowsJapaneseFacesAndFindsTheCurrentOne) {
  const std::vector<FontFamily> families = {{"IPAゴシック", {"IPAGothic", "IPAゴシック"}},
                                            {"@ＭＳ ゴシック", {"@ＭＳ ゴシック"}},
                                            {"Droid Sans Fallback", {"Droid Sans Fallback"}},
                                            {"한글", {"한글"}},
                                            {"ＭＳ 明朝", {"ＭＳ 明朝"}},
                                            {"", {}}};
  const FontList list = MakeFontList(families, "IPAGothic");
  // Only names with a byte of 0x80 or above (names in Japanese): a plain ASCII name goes.
  EXPECT_EQ(list.names, (std::vector<std::string>{J("IPAゴシック"), J("ＭＳ 明朝")}));
  EXPECT_EQ(list.selected, 0);
  EXPECT_EQ(MakeFontList(families, "Droid Sans Fallback").selected, -1);
  EXPECT_EQ(MakeFontList(families, J("ＭＳ 明朝")).selected, 1);
  EXPECT_EQ(MakeFontList(families, J("IPAゴシック")).selected, 0);
  EXPECT_EQ(MakeFontList(families, "Gone").selected, -1);
  MessageFontChanged(e, J("游明朝"));
  EXPECT_EQ(e.settings.MessageFontName, J("游明朝"));
  EXPECT_EQ(Stored("FontName"), J("游明朝"));
}

// Stands in for the window: records the pause and changes the text speed as a player would.
struct FakeSettingsWindow : Host {
  Engine& e;
  int shown = 0, interpreterWhileShown = -1;
  ActiveForm formWhileShown = ActiveForm::None;
  explicit FakeSettingsWindow(Engine& engine) : e(engine) {}
  void ShowSettingsDialog() override {
    ++shown;
    interpreterWhileShown = e.run.InterpreterEnabled() ? 1 : 0;
    formWhileShown = e.sound.activeForm;
    SettingControlChanged(e, SettingControl::TextSpeed, 1);
  }
};

TEST_F(SettingsDialog, OpenConfigPausesShowsTheDialogAndAppliesItsChanges) {
  FakeSettingsWindow window(e);
  e.AttachHost(window);
  e.settings.TextDelayOn = 1;
  e.run.ResumeInterpreter();
  e.screens.configScreen.OpenConfig();
  EXPECT_EQ(window.shown, 1);
  EXPECT_EQ(window.interpreterWhileShown, 0);
  EXPECT_EQ(window.formWhileShown, ActiveForm::Settings);
  EXPECT_EQ(e.settings.UseConfigDialog, 1);  // the game has no settings screen pictures
  EXPECT_EQ(e.settings.TextDelayOn, 0);      // read back as the dialog closed
  EXPECT_TRUE(e.run.InterpreterEnabled());
  EXPECT_EQ(e.run.inputLock.Depth(), 0);
  EXPECT_FALSE(e.run.SystemScreenUp());
  e.DetachHost(window);
}

}  // namespace
}  // namespace qrl::test
