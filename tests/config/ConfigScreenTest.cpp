// The configuration screen: its regions and their order, the knob arithmetic, the actions, the
// slide, what it stores as it closes and the full-screen switch that follows, and layouts and
// stored values beyond reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/Files.h"
#include "screens/ConfigScreen.h"
#include "screens/Screens.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"
#include "tests/support/RecordingWindowHost.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ViriEncoder.h"

namespace qrl::test {
namespace {

constexpr Bgr kBase{0x10, 0x10, 0x10}, kParts{0xF0, 0xF0, 0xF0};
constexpr Bgr kKnob{0, 0, 250}, kAutoKnob{0, 250, 0};

// w x h of colour c with its mask (all shown) to the right.
Bitmap Masked(int w, int h, Bgr c) {
  Bitmap b(2 * w, h);
  b.fill({255, 255, 255});
  b.fillRect({0, 0, w, h}, c);
  return b;
}

// Pictures are stored with a lossy step: colours come back within a few steps.
bool Near(Bgr a, Bgr b) {
  return std::abs(a.r - b.r) <= 4 && std::abs(a.g - b.g) <= 4 && std::abs(a.b - b.b) <= 4;
}

// Regions apart from each other; the volume bars are 110 wide for a 10-pixel knob (travel 100),
// the auto bar 100 wide for 5 levels.
TConfigScreenLayout Layout() {
  TConfigScreenLayout l;
  l.Gra = {"cfg_base", "cfg_parts"};
  l.VolKnob = "cfg_knob";
  l.AutoKnob = "cfg_aknob";
  l.WmWin = {10, 10, 60, 30};
  l.WmFull = {70, 10, 120, 30};
  l.GmNormal = {10, 40, 60, 60};
  l.GmFast = {70, 40, 120, 60};
  l.TmNormal = {10, 70, 60, 90};
  l.TmFast = {70, 70, 120, 90};
  l.MsStop = {10, 100, 60, 120};
  l.MsNone = {70, 100, 120, 120};
  l.MwScene = {10, 130, 60, 150};
  l.MwLog = {70, 130, 120, 150};
  l.Detail = {700, 500, 780, 530};
  l.Close = {700, 550, 780, 580};
  l.VolCvTest = {500, 500, 560, 520};
  l.VolDefault = {580, 500, 640, 520};
  l.Default = {600, 550, 680, 580};
  l.VolBar = {110, 10};
  l.VolFirst = {200, 200, 200, 200};
  l.VolSecond = {200, 220, 240, 260};
  l.Auto = {300, 300, 400, 310};
  l.RightClick = {20, 10, 200, 350, 230, 350, 260, 350, 290, 350, 320, 350};
  l.Hse = {20, 10, 200, 370, 230, 370, 260, 370, 290, 370, 320, 370};
  l.Sound = {20, 10, 200, 390, 230, 390, 260, 390, 290, 390};
  l.ShaselSize = {20, 10};
  l.Shasel = {{{200, 410, 230, 410, 260, 410},
               {200, 430, 230, 430, 260, 430},
               {200, 450, 230, 450, 260, 450}}};
  l.Voice = {20, 10, 400, 390, 430, 390};
  return l;
}

struct ConfigScreenTest : ::testing::Test {
  TestEngine t;
  Engine& e = t.e;
  ConfigScreen& sc = e.screens.configScreen;
  TUserSettings& s = e.settings;
  RecordingWindowHost host;
  int presents = 0;

  ConfigScreenTest() {
    e.config.ConfigScreenLayout = Layout();
    e.config.LayoutValues[lv::SPD_MAX] = 5;
    e.config.RegistryKeyPath = "Software\\QrlTest";
    e.config.RegistrySection = "config";
    Bitmap base(800, 600), parts(800, 600);
    base.fill(kBase);
    parts.fill(kParts);
    std::vector<gamedata::ArchiveEntry> pictures = {
        {"cfg_base", gamedata::EncodePicture(base)},
        {"cfg_parts", gamedata::EncodePicture(parts)},
        {"cfg_knob", gamedata::EncodePicture(Masked(10, 10, kKnob))},
        {"cfg_aknob", gamedata::EncodePicture(Masked(8, 10, kAutoKnob))}};
    gamedata::WriteFile(files::Join(t.platform.gameFolder, "zv_gra.qrl"),
                        gamedata::WriteArchive(IndexLayout::Resource, pictures));
    e.archives.LoadArchiveIndexes();
    host.onPresent = [this](const Bitmap&) { ++presents; };
    e.AttachHost(host);
    e.script.vars.S(27) = 5;
  }
  ~ConfigScreenTest() override { e.DetachHost(host); }

  void Click(int x, int y, MouseButton button = MouseButton::Left) {
    sc.ConfigMouseMove(x, y);
    sc.ConfigMouseDown(button, x, y);
    sc.ConfigMouseUp(x, y);
  }
  void Close() { Click(740, 560); }
  std::optional<std::string> Stored(const char* name) {
    return t.store.readString(e.config.RegistryKeyPath, e.config.RegistrySection, name);
  }
  // The left edge of the knob of colour c on row y of the screen, -1 when none.
  int KnobLeft(int y, Bgr c) const {
    for (int x = 0; x < 800; ++x)
      if (Near(e.stage.ScreenImage.pixel(x, y), c)) return x;
    return -1;
  }
};

TEST(ConfigHitTest, FirstRegionInTheScreensOrderWins) {
  TConfigScreenLayout l;
  // Pairs of regions over the same point: the one earlier in the order answers.
  l.WmWin = l.Detail = {0, 0, 10, 10};
  l.Close = l.VolCvTest = {20, 0, 30, 10};  // close (10) before the voice test (15)
  l.Default = l.MwScene = {40, 0, 50, 10};  // all defaults (43) before the wheel choice (17)
  l.VolBar = {10, 10};
  l.VolFirst = {60, 0, 0, 0};  // bar 1 before the auto bar; bars 2..4 left at 0, 0
  l.Auto = {60, 0, 70, 10};
  l.ShaselSize = {10, 10};
  l.Shasel[0] = {0, 0, 80, 0, 0, 0};  // selector 1, value 1 ...
  l.Shasel[1] = {80, 0, 0, 0, 0, 0};  // ... loses to selector 2, value 0
  l.Shasel[2] = {0, 0, 0, 0, 90, 0};
  l.Voice = {5, 5, 0, 0, 0, 0};
  l.RightClick = {0, 10, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // a group of width 0
  const struct {
    int x, y, code;
  } cases[] = {
      {5, 5, cfg::kWindowed},    {25, 5, cfg::kClose},         {45, 5, cfg::kAllDefaults},
      {65, 5, cfg::kVolumeBar1}, {85, 5, cfg::kSelector0 + 3}, {95, 5, cfg::kSelector0 + 8},
      {10, 10, cfg::kNone},      {100, 0, cfg::kNone},         {200, 200, cfg::kNone}};
  for (const auto& c : cases) EXPECT_EQ(ConfigHitTest(l, c.x, c.y), c.code) << c.x << "," << c.y;
  // A cell left at 0, 0 in a group with a size is hit at the corner, though never drawn.
  const struct {
    void (*clear)(TConfigScreenLayout&);
    int code;
  } corner[] = {{[](TConfigScreenLayout& l) { l.WmWin = l.Detail = {}; }, cfg::kVolumeBar1 + 1},
                {[](TConfigScreenLayout& l) { l.VolBar = {}; }, cfg::kSelector0},
                {[](TConfigScreenLayout& l) { l.ShaselSize = {}; }, cfg::kVoice1},
                {[](TConfigScreenLayout& l) { l.Voice = {}; }, cfg::kNone}};
  for (const auto& c : corner) {
    c.clear(l);
    EXPECT_EQ(ConfigHitTest(l, 0, 0), c.code);
  }
}

TEST_F(ConfigScreenTest, EveryRegionOfTheFixtureAnswersWithItsCode) {
  const TConfigScreenLayout l = UsableConfigLayout(Layout(), 5);
  const struct {
    int x, y, code;
  } cases[] = {{15, 15, 1},    {75, 15, 2},    {15, 45, 3},    {75, 45, 4},    {15, 75, 5},
               {75, 75, 6},    {15, 105, 7},   {75, 105, 8},   {705, 505, 9},  {705, 555, 10},
               {505, 505, 15}, {585, 505, 16}, {605, 555, 43}, {15, 135, 17},  {75, 135, 18},
               {205, 205, 11}, {205, 265, 14}, {305, 305, 19}, {205, 355, 20}, {325, 355, 24},
               {205, 375, 25}, {325, 375, 29}, {205, 395, 30}, {295, 395, 33}, {205, 415, 34},
               {265, 415, 36}, {205, 455, 40}, {265, 455, 42}, {405, 395, 44}, {435, 395, 45}};
  for (const auto& c : cases) EXPECT_EQ(ConfigHitTest(l, c.x, c.y), c.code) << c.x << "," << c.y;
}

TEST_F(ConfigScreenTest, OpensOnlyWithPicturesAndNoDialogChosen) {
  int dialogs = 0;
  host.onSettingsDialog = [&] { ++dialogs; };
  s.UseConfigDialog = 1;
  sc.OpenConfig();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(sc.ConfigScreenOpen, 0);

  s.UseConfigDialog = 0;
  e.run.ResumeInterpreter();
  sc.OpenConfig();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(sc.ConfigScreenOpen, 1);
  EXPECT_FALSE(e.run.InterpreterEnabled());  // the game waits
  EXPECT_TRUE(e.run.SystemScreenUp());
  EXPECT_EQ(e.run.inputLock.Depth(), 0);
  sc.OpenConfig();  // again over the open screen: nothing
  EXPECT_EQ(sc.ConfigScreenOpen, 1);
  Close();
  EXPECT_EQ(sc.ConfigScreenOpen, 0);
  EXPECT_TRUE(e.run.InterpreterEnabled());
  EXPECT_FALSE(e.run.SystemScreenUp());
}

TEST_F(ConfigScreenTest, SlidesInAndOutThirtyTwoRowsAPeriodAndRestoresTheGame) {
  e.stage.ScreenImage.fill({1, 2, 3});
  const Bitmap game = e.stage.ScreenImage;
  sc.OpenConfig();
  EXPECT_EQ(presents, 18 + 1);  // h = 32 .. 576, then the screen
  EXPECT_EQ(e.PB.picture().pixel(400, 599), kBase);
  sc.ConfigMouseMove(740, 560);  // lights the close button
  presents = 0;
  sc.ConfigMouseDown(MouseButton::Left, 740, 560);
  EXPECT_EQ(presents, 18 + 1);  // h = 568 .. 8, then the game
  EXPECT_EQ(e.stage.ScreenImage.pixel(400, 300), (Bgr{1, 2, 3}));
  EXPECT_EQ(e.PB.picture().pixel(400, 300), (Bgr{1, 2, 3}));

  // A slow machine: 35 ms a frame is four periods, 128 rows.
  t.pump.hook = [this] { t.clock.advance(35); };
  presents = 0;
  sc.OpenConfig();
  EXPECT_EQ(presents, 5 + 1);  // h = 32, 160, 288, 416, 544
}

TEST(ConfigSlideFrame, SqueezesBothScreensIntoTheirRows) {
  Bitmap top(800, 600), bottom(800, 600), frame(800, 600);
  for (int y = 0; y < 600; ++y) {
    top.fillRect({0, y, 800, 1}, {static_cast<uint8_t>(y & 255), static_cast<uint8_t>(y >> 8), 1});
    bottom.fillRect({0, y, 800, 1},
                    {static_cast<uint8_t>(y & 255), static_cast<uint8_t>(y >> 8), 2});
  }
  auto source = [&](int row) {
    const Bgr p = frame.pixel(5, row);
    return std::pair{int{p.r}, p.b + 256 * p.g};
  };
  BuildConfigSlideFrame(frame, top, bottom, 300);
  EXPECT_EQ(source(0), (std::pair{1, 0}));
  EXPECT_EQ(source(299), (std::pair{1, 598}));
  EXPECT_EQ(source(300), (std::pair{2, 0}));
  EXPECT_EQ(source(599), (std::pair{2, 598}));
  BuildConfigSlideFrame(frame, top, bottom, 32);  // 600 / 32 is not whole: step 18.75 rows
  EXPECT_EQ(source(31), (std::pair{1, 581}));
  EXPECT_EQ(source(32), (std::pair{2, 0}));
  EXPECT_EQ(source(599), (std::pair{2, 598}));
  // The ends never divide by zero: all game, all settings.
  BuildConfigSlideFrame(frame, top, bottom, 0);
  EXPECT_EQ(source(0), (std::pair{2, 0}));
  BuildConfigSlideFrame(frame, top, bottom, 600);
  EXPECT_EQ(source(599), (std::pair{1, 599}));
}

TEST_F(ConfigScreenTest, ComposesTheChoicesAndLightsButtonsOnThePaintBoxOnly) {
  s.TextDelayOn = 1;
  s.SoundSettings[13 + 2] = 1;
  e.script.vars.V(201) = 2;
  sc.OpenConfig();
  const Bitmap& screen = e.stage.ScreenImage;
  EXPECT_EQ(screen.pixel(15, 75), kParts);  // text speed: character by character
  EXPECT_EQ(screen.pixel(75, 75), kBase);
  EXPECT_EQ(screen.pixel(265, 375), kParts);  // effect class 2 on
  EXPECT_EQ(screen.pixel(205, 375), kBase);
  EXPECT_EQ(screen.pixel(265, 435), kParts);  // V201 = 2
  EXPECT_EQ(screen.pixel(15, 15), kParts);    // windowed
  EXPECT_EQ(screen.pixel(205, 355), kParts);  // right click 0

  Click(75, 75);
  EXPECT_EQ(s.TextDelayOn, 0);
  EXPECT_EQ(screen.pixel(15, 75), kBase);
  EXPECT_EQ(screen.pixel(75, 75), kParts);

  sc.ConfigMouseMove(705, 505);  // over the detail button
  EXPECT_EQ(e.PB.picture().pixel(705, 505), kParts);
  EXPECT_EQ(screen.pixel(705, 505), kBase);
  sc.ConfigMouseMove(5, 5);
  EXPECT_EQ(e.PB.picture().pixel(705, 505), kBase);
}

// A cell at the screen's left edge: the right-click choice is drawn there, a switch is not.
TEST_F(ConfigScreenTest, OnlySwitchCellsAtLeftZeroAreLeftUndrawn) {
  auto& l = e.config.ConfigScreenLayout;
  l.RightClick[2 + 2 * 1] = 0;
  l.Hse[2] = 0;
  s.RightClickMode = 1;
  s.SoundSettings[13] = 1;
  sc.OpenConfig();
  EXPECT_EQ(e.stage.ScreenImage.pixel(5, 355), kParts);  // right click 1
  EXPECT_EQ(e.stage.ScreenImage.pixel(5, 375), kBase);   // effect class 0
}

TEST_F(ConfigScreenTest, ActionsChangeTheirSettingsWithAnyButton) {
  auto& sound = s.SoundSettings;
  sc.OpenConfig();
  constexpr MouseButton L = MouseButton::Left, R = MouseButton::Right, M = MouseButton::Middle;
  const struct {
    int x, y;
    MouseButton button;
    int32_t* value;
    int32_t expected;
  } cases[] = {
      {75, 15, R, &s.FullScreenSetting, 1}, {75, 45, M, &s.GraphicsMode, 1},
      {75, 105, L, &s.StopSkipAtUnread, 0}, {75, 135, R, &s.WheelMode, 1},
      {265, 355, L, &s.RightClickMode, 2},  {205, 375, L, &sound[13], 1},
      {205, 375, L, &sound[13], 0},         {205, 395, L, &sound[11], 1},
      {235, 395, L, &sound[9], 1},          {265, 395, L, &sound[12], 1},
      {295, 395, L, &sound[10], 1},         {435, 395, L, &sound[10], 0},
      {405, 395, M, &sound[9], 0},          {235, 455, L, &e.script.vars.V(202), 1},
  };
  for (const auto& c : cases) {
    Click(c.x, c.y, c.button);
    EXPECT_EQ(*c.value, c.expected) << c.x << "," << c.y;
  }
}

TEST_F(ConfigScreenTest, VolumeKnobsFollowThePointerCentre) {
  sc.OpenConfig();
  // Bar 2 at x 200, 110 wide, knob 10 wide: the knob's centre runs from 205 to 305.
  const struct {
    int x, volume;
  } cases[] = {{150, -3000}, {205, -3000}, {206, -2970}, {255, -1500},
               {304, -30},   {305, 0},     {400, 0}};
  for (const auto& c : cases) EXPECT_EQ(sc.SliderPosToVolume(1, c.x), c.volume) << c.x;

  sc.ConfigMouseMove(230, 225);
  sc.ConfigMouseDown(MouseButton::Left, 230, 225);
  EXPECT_EQ(s.SoundSettings[1], -2250 * 5 / 2);
  sc.ConfigMouseMove(100, 0);  // dragging: anywhere on the screen
  EXPECT_EQ(s.SoundSettings[1], -7500);
  EXPECT_EQ(KnobLeft(225, kKnob), 200);
  sc.ConfigMouseMove(255, 0);
  EXPECT_EQ(s.SoundSettings[1], -3750);
  EXPECT_EQ(KnobLeft(225, kKnob), 250);
  sc.ConfigMouseUp(255, 0);
  sc.ConfigMouseMove(900, 225);
  EXPECT_EQ(s.SoundSettings[1], -3750);  // released
}

TEST_F(ConfigScreenTest, AutoKnobLevelsAndTheDragThatReachesZero) {
  e.script.vars.S(27) = 1;
  sc.OpenConfig();
  EXPECT_EQ(sc.AutoKnobOffset, 100);
  EXPECT_EQ(KnobLeft(305, kAutoKnob), 400);
  Close();
  e.script.vars.S(27) = 5;
  sc.OpenConfig();
  EXPECT_EQ(sc.AutoKnobOffset, 0);
  EXPECT_EQ(KnobLeft(305, kAutoKnob), 300);

  sc.ConfigMouseMove(345, 305);
  sc.ConfigMouseDown(MouseButton::Left, 345, 305);
  EXPECT_EQ(e.script.vars.S(27), 5 - 45 / 20);
  // The far end gives 5 - 100 / 20 = 0, which the composition raises to 1.
  sc.ConfigMouseMove(500, 0);
  EXPECT_EQ(sc.AutoKnobOffset, 100);
  EXPECT_EQ(e.script.vars.S(27), 1);
}

// An auto bar at the left edge is not drawn, yet a press on it sets the level.
TEST_F(ConfigScreenTest, AnAutoBarAtLeftZeroIsUndrawnButTakesThePointer) {
  e.config.ConfigScreenLayout.Auto = {0, 300, 100, 310};
  e.script.vars.S(27) = 3;
  sc.OpenConfig();
  EXPECT_EQ(KnobLeft(305, kAutoKnob), -1);
  Click(60, 305);
  EXPECT_EQ(e.script.vars.S(27), 5 - 60 / 20);
  EXPECT_EQ(KnobLeft(305, kAutoKnob), -1);
}

TEST_F(ConfigScreenTest, DefaultsTurnMusicOnButNeverOffAndKeepTheMaster) {
  auto& sound = s.SoundSettings;
  e.config.LayoutValues[lv::VOLUME1] = -600;
  e.config.LayoutValues[lv::VOLUME2] = -9000;  // beyond the range: the quietest
  e.config.LayoutValues[lv::VOLUME3] = -333;
  sound = {};
  sound[0] = -1234;
  sound[4] = -77;
  s.CtrlShiftSwap = s.FullScreenSetting = s.WheelMode = s.RightClickMode = 1;
  e.script.vars.V(200) = 2;
  e.script.vars.S(27) = 2;
  sc.OpenConfig();
  Click(605, 555);
  EXPECT_EQ(sound[0], -1234);
  EXPECT_EQ(sound[1], -1500);
  EXPECT_EQ(sound[2], -7500);
  EXPECT_EQ(sound[3], -832);  // toward zero
  EXPECT_EQ(sound[4], -77);
  for (int i : {9, 10, 11, 12, 13, 14, 15, 16, 17}) EXPECT_EQ(sound[i], 1) << i;
  EXPECT_EQ((std::vector{s.TextDelayOn, s.GraphicsMode, s.FullScreenSetting, s.StopSkipAtUnread,
                         s.BreakOnSelect, s.RightClickMode, s.WheelMode, s.CtrlShiftSwap,
                         s.EffectCutOnSkip}),
            (std::vector{1, 0, 0, 1, 1, 0, 0, 0, 1}));
  EXPECT_EQ(e.script.vars.V(200), 0);
  EXPECT_EQ(e.script.vars.S(27), 5);
  EXPECT_EQ(sc.AutoKnobOffset, 0);
  Click(605, 555);  // music already on stays on
  EXPECT_EQ(sound[11], 1);
}

TEST_F(ConfigScreenTest, ClosingStoresTheSettingsInOrder) {
  s.SoundSettings[1] = -7500;
  s.SoundSettings[2] = -2501;  // -1000.4
  s.SoundSettings[3] = -2499;  // -999.6
  s.TextDelayOn = 0;
  s.GraphicsMode = 1;
  s.SoundSettings[15] = 1;
  s.RightClickMode = 3;
  const std::vector<std::pair<std::string_view, int>> expected = {
      {"GMode", 1},    {"SMode", 0},    {"Seen", 0},     {"Delay", 1},      {"BreakonSelect", 0},
      {"Vol1", -3000}, {"Vol2", -1000}, {"Vol3", -1000}, {"CV1", 0},        {"CV2", 0},
      {"BGM_ENA", 0},  {"SE_ENA", 0},   {"SE0", 0},      {"SE1", 0},        {"SE2", 1},
      {"SE3", 0},      {"SE4", 0},      {"RC_MODE", 3},  {"WHEEL_MODE", 0}, {"CS_SWAP", 0}};
  EXPECT_EQ(ConfigScreenWrites(s), expected);

  // Out of range in memory: what is stored stays within -3000..0.
  s.SoundSettings[1] = -10000;
  s.SoundSettings[2] = 800;
  const auto writes = ConfigScreenWrites(s);
  EXPECT_EQ(writes[5].second, -3000);
  EXPECT_EQ(writes[6].second, 0);

  // Through the screen: the text speed chosen, the store written as it slides away.
  sc.OpenConfig();
  Click(15, 75);
  Close();
  EXPECT_EQ(Stored("Delay"), "0");
  EXPECT_EQ(Stored("Vol1"), "-3000");
  EXPECT_EQ(Stored("RC_MODE"), "3");
  EXPECT_FALSE(Stored("Vol0"));  // the master volume is not stored
}

TEST_F(ConfigScreenTest, ClosingSwitchesTheWindowToTheChosenMode) {
  sc.OpenConfig();
  Click(75, 15);  // full screen
  Close();
  EXPECT_TRUE(host.fullScreen);
  EXPECT_EQ(s.FullScreenActive, 1);
  EXPECT_EQ(Stored("SMode"), "1");

  sc.OpenConfig();
  Click(15, 15);  // windowed
  Close();
  EXPECT_FALSE(host.fullScreen);
  EXPECT_FALSE(host.frameless);
  EXPECT_EQ(s.FullScreenActive, 0);
  EXPECT_EQ(Stored("SMode"), "0");
}

TEST_F(ConfigScreenTest, TheLastHoveredRegionActsBeforeThePointerMoves) {
  sc.OpenConfig();
  Close();
  EXPECT_EQ(sc.HoveredConfigCode, cfg::kClose);
  sc.OpenConfig();
  sc.ConfigMouseDown(MouseButton::Left, 1, 1);  // no move since the last opening: still over close
  EXPECT_EQ(sc.ConfigScreenOpen, 0);
}

// However the layout is drawn up, the player can leave the screen: the close button is hit
// before any region laid over it, and without a close button on the screen the right button
// closes it.
TEST_F(ConfigScreenTest, ALayoutThatHidesOrLacksTheCloseButtonCanStillBeLeft) {
  struct Case {
    const char* name;
    void (*change)(TConfigScreenLayout&);
    MouseButton button;
  };
  const Case cases[] = {
      {"covered",
       [](TConfigScreenLayout& l) {
         l.WmWin = {0, 0, 800, 600};
       },
       MouseButton::Left},
      {"none",
       [](TConfigScreenLayout& l) {
         l.WmWin = {0, 0, 800, 600}, l.Close = {};
       },
       MouseButton::Right},
      {"off the screen",
       [](TConfigScreenLayout& l) {
         l.Close = {900, 700, 950, 720};
       },
       MouseButton::Right},
  };
  for (const Case& c : cases) {
    TConfigScreenLayout l = Layout();
    c.change(l);
    e.config.ConfigScreenLayout = l;
    sc.OpenConfig();
    ASSERT_EQ(sc.ConfigScreenOpen, 1) << c.name;
    Click(740, 560, c.button);
    EXPECT_EQ(sc.ConfigScreenOpen, 0) << c.name;
  }
  // With the close button on the screen the right button acts on the region under it.
  e.config.ConfigScreenLayout = Layout();
  sc.OpenConfig();
  Click(75, 15, MouseButton::Right);
  EXPECT_EQ(sc.ConfigScreenOpen, 1);
  EXPECT_EQ(s.FullScreenSetting, 1);
}

TEST_F(ConfigScreenTest, TheVoiceTestPlaysTheSampleVoice) {
  const auto voice = gamedata::EncodeOggVorbis(gamedata::SynthesizeVoice(22050, 2));
  gamedata::WriteFile(files::Join(t.platform.gameFolder, "zv_ogg1.qrl"),
                      gamedata::WriteArchive(IndexLayout::Resource, {{"SAMPLECV", *voice}}));
  e.archives.LoadArchiveIndexes();
  s.SoundSettings[9] = 1;
  e.sound.InitSound();
  sc.OpenConfig();
  Click(505, 505);
  const SoundBuffer* c = e.sound.Channel(kVoiceChannel);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->GetStatus() & kSoundStatusPlaying);
}

TEST_F(ConfigScreenTest, TheDetailButtonClosesTheScreenForTheDialog) {
  int dialogsWhileOpen = -1;
  host.onSettingsDialog = [&] { dialogsWhileOpen = sc.ConfigScreenOpen; };
  sc.OpenConfig();
  Click(705, 505);
  EXPECT_EQ(dialogsWhileOpen, 0);
  EXPECT_TRUE(e.run.InterpreterEnabled());
  EXPECT_FALSE(e.run.SystemScreenUp());
}

TEST_F(ConfigScreenTest, LayoutsThatWouldDivideByZeroLeaveTheirBarsInert) {
  auto& sound = s.SoundSettings;
  const struct {
    int32_t spdMax, autoRight;
  } autoCases[] = {{1, 400}, {0, 400}, {-3, 400}, {200, 400}};
  for (const auto& c : autoCases) {
    e.config.LayoutValues[lv::SPD_MAX] = c.spdMax;
    e.config.ConfigScreenLayout.Auto[2] = c.autoRight;
    e.script.vars.S(27) = 3;
    sc.OpenConfig();
    Click(350, 305);
    EXPECT_EQ(e.script.vars.S(27), 3) << c.spdMax;
    EXPECT_EQ(KnobLeft(305, kAutoKnob), -1) << c.spdMax;
    Close();
  }
  // A volume bar no wider than its knob: no drag, and the knob stays drawn at the bar.
  e.config.LayoutValues[lv::SPD_MAX] = 5;
  e.config.ConfigScreenLayout.VolBar = {10, 10};
  sound[1] = -3000;
  sc.OpenConfig();
  Click(205, 225);
  EXPECT_EQ(sound[1], -3000);
  EXPECT_EQ(KnobLeft(225, kKnob), 200);
  Close();
  // Stored volumes out of range are drawn at the bar's ends; wild coordinates are clipped.
  e.config.ConfigScreenLayout.VolBar = {110, 10};
  e.config.ConfigScreenLayout.Close = {700, 550, INT32_MAX, INT32_MAX};
  e.config.ConfigScreenLayout.Hse = {INT32_MAX, INT32_MAX, INT32_MIN, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  sound[1] = -20000;
  sound[2] = 5000;
  sound[13] = 1;
  s.RightClickMode = 9;
  e.script.vars.V(200) = -1;
  sc.OpenConfig();
  EXPECT_EQ(KnobLeft(225, kKnob), 200);
  EXPECT_EQ(KnobLeft(245, kKnob), 300);
  Close();
  EXPECT_EQ(Stored("Vol1"), "-3000");
  EXPECT_EQ(Stored("Vol2"), "0");
}

}  // namespace
}  // namespace qrl::test
