// The in-game configuration screen: it slides down over the game, shows the settings with the
// game's own pictures, changes them by pointer, and stores them as it slides away. OpenConfig
// shows the settings dialog instead when the game has no pictures for the screen.
#include "screens/ConfigScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "screens/Screens.h"
#include "stage/Blend.h"
#include "stage/FramePacer.h"
#include "stage/QuickButtons.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"

namespace qrl {

namespace {

constexpr int kSlideStep = 32;  // rows per 10 ms period
constexpr int32_t kSlidePeriod = 10;
constexpr int kRows = 600;
constexpr uint32_t kFullScreenSettle = 100;  // ms around a full-screen switch
constexpr int kDefaultAutoLevel = 5;
constexpr int32_t kOffsetLimit = 8192;

using Int4 = TConfigScreenLayout::Int4;

void CopyRect(Bitmap& dst, const Bitmap& src, const Int4& r) {
  dst.copyFrom(src, r[0], r[1], r[0], r[1], r[2] - r[0], r[3] - r[1]);
}

// Cell i of a group stored as width, height, then (left, top) pairs.
template <size_t N>
void CopyGroupCell(Bitmap& dst, const Bitmap& src, const std::array<int32_t, N>& g, int i) {
  const int left = g[2 + 2 * i], top = g[3 + 2 * i];
  dst.copyFrom(src, left, top, left, top, g[0], g[1]);
}

// The switches' cells: one left at 0 is not drawn (the right-click choice has no such rule).
template <size_t N>
void CopySwitchCell(Bitmap& dst, const Bitmap& src, const std::array<int32_t, N>& g, int i) {
  if (g[2 + 2 * i] != 0) CopyGroupCell(dst, src, g, i);
}

// A volume from the _config's default (-3000..0) in memory units.
int32_t DefaultVolume(const TGameConfig& c, int k) {
  return std::clamp(c.layout(lv::VOLUME1 + k), -3000, 0) * 5 / 2;
}

int32_t Toggled(int32_t v) {
  return v != 0 ? 0 : 1;
}

const Int4* PushButton(const TConfigScreenLayout& l, int code) {
  switch (code) {
    case cfg::kDetail:
      return &l.Detail;
    case cfg::kClose:
      return &l.Close;
    case cfg::kVoiceTest:
      return &l.VolCvTest;
    case cfg::kDefaultVolumes:
      return &l.VolDefault;
    case cfg::kAllDefaults:
      return &l.Default;
    default:
      return nullptr;
  }
}

}  // namespace

ConfigScreen::ConfigScreen(Engine& engine) : engine_(engine) {}

// ---- Opening ----

void ConfigScreen::OpenConfig() {
  Engine& e = engine_;
  RunState& run = e.run;
  // Opening again over the open screen would keep the screen itself as the game's picture.
  if (ConfigScreenOpen) return;
  e.script.sounds.PlayNamedSound("SSE07");
  run.inputLock.Lock();
  run.PauseInterpreter();
  run.EnterSystemScreen();
  run.UpdateMenuState();
  const auto& pictures = e.config.ConfigScreenLayout.Gra;
  if (pictures[0].empty() || pictures[1].empty()) e.settings.UseConfigDialog = 1;
  if (e.settings.UseConfigDialog) {
    ShowSettingsDialog();
    e.script.ApplySettings();
    run.LeaveSystemScreen();
    run.UpdateMenuState();
    run.ResumeInterpreter();
    run.inputLock.Unlock();
    e.stage.FollowPointer();
    return;
  }
  // The game stays paused until the screen closes.
  run.inputLock.Unlock();
  EnterConfigScreen();
}

void ConfigScreen::ShowSettingsDialog() {
  Engine& e = engine_;
  // The dialog has the focus: its sample voice and volume changes must be heard.
  const Sound::ActiveFormScope focused(e.sound, ActiveForm::Settings);
  e.window->ShowSettingsDialog();
}

void ConfigScreen::EnterConfigScreen() {
  Engine& e = engine_;
  const TConfigScreenLayout& given = e.config.ConfigScreenLayout;
  if (given.Gra[0].empty() || given.Gra[1].empty()) return;
  ConfigSavedScreen = e.stage.ScreenImage;
  auto load = [&e](const std::string& name, Bitmap& picture) {
    picture = Bitmap();
    if (!e.archives.LoadPicture(name, picture)) picture = Bitmap();
  };
  load(given.Gra[0], ConfigBasePicture);
  load(given.Gra[1], ConfigPartsPicture);
  load(given.VolKnob, VolumeKnobPicture);
  AutoKnobPicture = Bitmap();
  if (!given.AutoKnob.empty()) load(given.AutoKnob, AutoKnobPicture);
  KnobWidth = VolumeKnobPicture.width() / 2;
  layout_ = UsableConfigLayout(given, e.config.layout(lv::SPD_MAX));
  ConfigScreenOpen = true;
  SetAutoKnobFromLevel();
  ConfigOldScreen = e.stage.ScreenImage;
  ComposeConfigScreen();

  RunState& run = e.run;
  run.inputLock.Lock();
  Slide(kSlideStep, kSlideStep);
  run.inputLock.Unlock();
  e.stage.scene.PresentScreenImage();
}

// ---- Sliding ----

// From `from` visible rows, `step` rows per period, until the screen is wholly in or out.
void ConfigScreen::Slide(int from, int step) {
  FramePacer& pacer = engine_.stage.framePacer;
  pacer.StartFramePacer();
  int h = from;
  do {
    PresentSlideFrame(h);
    h += step * pacer.WaitFrame(kSlidePeriod);
  } while (h > 0 && h < kRows);
}

void ConfigScreen::PresentSlideFrame(int h) {
  Engine& e = engine_;
  BuildConfigSlideFrame(e.stage.WorkImage, e.stage.ScreenImage, ConfigOldScreen, h);
  e.PB.picture().copyFrom(e.stage.WorkImage);
  e.PB.present();
}

// ---- Drawing ----

void ConfigScreen::ComposeConfigScreen() {
  Engine& e = engine_;
  const TConfigScreenLayout& l = layout_;
  const TUserSettings& s = e.settings;
  const auto& sound = s.SoundSettings;
  const Bitmap& parts = ConfigPartsPicture;
  Bitmap& screen = e.stage.ScreenImage;
  screen.copyFrom(ConfigBasePicture);

  CopyRect(screen, parts, s.FullScreenSetting == 0 ? l.WmWin : l.WmFull);
  CopyRect(screen, parts, s.GraphicsMode == 0 ? l.GmNormal : l.GmFast);
  CopyRect(screen, parts, s.TextDelayOn ? l.TmNormal : l.TmFast);
  CopyRect(screen, parts, s.StopSkipAtUnread ? l.MsStop : l.MsNone);
  CopyRect(screen, parts, s.WheelMode == 0 ? l.MwScene : l.MwLog);

  for (int k = 0; k < 4; ++k) {
    // Memory volumes run from -7500 to 0; one out of range is shown at the bar's end.
    const double v = std::clamp(sound[k], -7500, 0);
    const int travel = l.VolBar[0] - KnobWidth;
    const int x = l.VolFirst[k] + static_cast<int>(std::trunc(travel * (v * 0.4 + 3000) / 3000));
    DrawSpriteRightMask(screen, x, VolumeKnobPicture, l.VolSecond[k]);
  }

  int32_t& level = e.script.vars.S(SysVar::LastAutoLevel);
  if (level < 1) level = 1;
  if (l.Auto[0] != 0)
    DrawSpriteRightMask(screen, l.Auto[0] + AutoKnobOffset, AutoKnobPicture, l.Auto[1]);

  if (l.RightClick[0] != 0 && s.RightClickMode >= 0 && s.RightClickMode < 5)
    CopyGroupCell(screen, parts, l.RightClick, s.RightClickMode);
  for (int i = 0; i < 5; ++i)
    if (sound[13 + i]) CopySwitchCell(screen, parts, l.Hse, i);
  if (sound[9]) CopySwitchCell(screen, parts, l.Voice, 0);
  if (sound[10]) CopySwitchCell(screen, parts, l.Voice, 1);
  // Music, voice class 1, effects, voice class 2.
  const int switches[] = {11, 9, 12, 10};
  for (int i = 0; i < 4; ++i)
    if (sound[switches[i]]) CopySwitchCell(screen, parts, l.Sound, i);
  if (l.ShaselSize[0] != 0)
    for (int j = 0; j < 3; ++j) {
      const int32_t value = e.script.vars.V(200 + j);
      if (value < 0 || value > 2) continue;
      const int left = l.Shasel[j][2 * value], top = l.Shasel[j][2 * value + 1];
      screen.copyFrom(parts, left, top, left, top, l.ShaselSize[0], l.ShaselSize[1]);
    }
}

// Push buttons light on the paint box only; the composed screen keeps them unlit.
void ConfigScreen::HighlightButton(int code, bool on) {
  const Int4* r = PushButton(layout_, code);
  if (!r) return;
  Engine& e = engine_;
  CopyRect(e.PB.picture(), on ? ConfigPartsPicture : ConfigBasePicture, *r);
  e.PB.present();
}

// ---- Pointer ----

int ConfigScreen::SliderPosToVolume(int k, int x) const {
  const TConfigScreenLayout& l = layout_;
  const int r = x - l.VolFirst[k], w = KnobWidth / 2, width = l.VolBar[0];
  if (r <= w) return -3000;
  if (r >= width - w) return 0;
  const int travel = width - KnobWidth;
  if (travel <= 0) return -3000;  // not reached: the bar leaves no pixel between its ends
  return (r - w) * 3000 / travel - 3000;
}

bool ConfigScreen::VolumeBarUsable() const {
  return layout_.VolBar[0] > KnobWidth;
}

void ConfigScreen::ConfigMouseMove(int x, int y) {
  Engine& e = engine_;
  switch (DraggingKnob) {
    case DraggedKnob::None:
      break;
    case DraggedKnob::Auto:
      DragAutoKnob(x);
      ComposeConfigScreen();
      e.stage.scene.PresentScreenImage();
      return;
    default: {
      const int k = static_cast<int>(DraggingKnob) - 1;
      const int v = SliderPosToVolume(k, x);
      if (v == LastSliderValue) return;
      LastSliderValue = v;
      e.settings.SoundSettings[k] = v * 5 / 2;
      ComposeConfigScreen();
      e.stage.scene.PresentScreenImage();
      e.sound.ApplyVolumes();
      return;
    }
  }
  const int code = ConfigHitTest(layout_, x, y);
  if (code == HoveredConfigCode) return;
  HighlightButton(HoveredConfigCode, false);
  HighlightButton(code, true);
  HoveredConfigCode = code;
}

void ConfigScreen::ConfigMouseDown(MouseButton button, int x, int /*y*/) {
  // A layout without a close button on the screen would keep the player here: the right
  // button closes it instead.
  const int code = button == MouseButton::Right && !CloseButtonOnScreen(layout_)
                       ? cfg::kClose
                       : HoveredConfigCode;
  if (code == cfg::kNone) return;
  PressRegion(code, x);
  if (code == cfg::kDetail || code == cfg::kClose) return;
  ComposeConfigScreen();
  engine_.stage.scene.PresentScreenImage();
}

void ConfigScreen::ConfigMouseUp(int /*x*/, int /*y*/) {
  DraggingKnob = DraggedKnob::None;
  // The press recomposed the screen, which took the light off.
  if (HoveredConfigCode == cfg::kVoiceTest || HoveredConfigCode == cfg::kDefaultVolumes)
    HighlightButton(HoveredConfigCode, true);
}

void ConfigScreen::PressRegion(int code, int x) {
  using namespace cfg;
  Engine& e = engine_;
  RunState& run = e.run;
  TUserSettings& s = e.settings;
  auto& sound = s.SoundSettings;
  switch (code) {
    case kWindowed:
    case kFullScreen:
      s.FullScreenSetting = code - kWindowed;
      break;
    case kGraphicsNormal:
    case kGraphicsFast:
      s.GraphicsMode = code - kGraphicsNormal;
      break;
    case kTextNormal:
    case kTextFast:
      s.TextDelayOn = code == kTextNormal;
      break;
    case kStopAtUnread:
    case kNoStop:
      s.StopSkipAtUnread = code == kStopAtUnread;
      break;
    case kDetail:
      CloseConfigScreen();
      ShowSettingsDialog();
      e.script.ApplySettings();
      run.ResumeInterpreter();
      run.inputLock.Unlock();
      break;
    case kClose:
      run.ResumeInterpreter();
      run.inputLock.Unlock();
      CloseConfigScreen();
      break;
    case kVoiceTest:
      e.sound.PlayVoiceOrSe("SAMPLECV");
      break;
    case kDefaultVolumes:
      for (int k = 0; k < 3; ++k) sound[1 + k] = DefaultVolume(e.config, k);
      e.sound.ApplyVolumes();
      break;
    case kAllDefaults:
      RestoreDefaults();
      break;
    case kWheelScene:
    case kWheelLog:
      s.WheelMode = code - kWheelScene;
      break;
    case kAutoBar:
      DragAutoKnob(x);
      DraggingKnob = DraggedKnob::Auto;
      break;
    case kMusicSwitch:
      sound[11] = Toggled(sound[11]);
      e.script.sounds.RestartBgm();
      break;
    case kVoice1Switch:
      sound[9] = Toggled(sound[9]);
      break;
    case kEffectsSwitch:
      sound[12] = Toggled(sound[12]);
      break;
    case kVoice2Switch:
      sound[10] = Toggled(sound[10]);
      break;
    case kVoice1:
    case kVoice2:
      sound[9 + code - kVoice1] = 1 - sound[9 + code - kVoice1];
      break;
    default:
      if (code >= kVolumeBar1 && code < kVolumeBar1 + 4) {
        StartVolumeDrag(code - kVolumeBar1, x);
      } else if (code >= kRightClick0 && code < kRightClick0 + 5) {
        s.RightClickMode = code - kRightClick0;
      } else if (code >= kEffectClass0 && code < kEffectClass0 + 5) {
        sound[13 + code - kEffectClass0] = Toggled(sound[13 + code - kEffectClass0]);
      } else if (code >= kSelector0 && code < kSelector0 + 9) {
        e.script.vars.V(200 + (code - kSelector0) / 3) = (code - kSelector0) % 3;
      }
      break;
  }
}

void ConfigScreen::StartVolumeDrag(int bar, int x) {
  // A bar no wider than its knob has no travel to map the pointer to.
  if (!VolumeBarUsable()) return;
  Engine& e = engine_;
  const int v = SliderPosToVolume(bar, x);
  LastSliderValue = v;
  e.settings.SoundSettings[bar] = v * 5 / 2;
  e.sound.ApplyVolumes();
  DraggingKnob = static_cast<DraggedKnob>(bar + 1);
}

// The level may reach 0 at the bar's right end; the next composition raises it to 1.
void ConfigScreen::DragAutoKnob(int x) {
  const Int4& bar = layout_.Auto;
  const int32_t spdMax = engine_.config.layout(lv::SPD_MAX);
  const int32_t span = bar[2] - bar[0];
  if (span <= 0) return;  // no usable bar (see UsableConfigLayout)
  AutoKnobOffset = std::clamp(x - bar[0], 0, span);
  engine_.script.vars.S(SysVar::LastAutoLevel) = spdMax - AutoKnobOffset / (span / spdMax);
}

void ConfigScreen::SetAutoKnobFromLevel() {
  const Int4& bar = layout_.Auto;
  if (bar[0] == 0) return;
  const int64_t spdMax = engine_.config.layout(lv::SPD_MAX);
  const int64_t offset =
      (bar[2] - bar[0]) / (spdMax - 1) * (spdMax - engine_.script.vars.S(SysVar::LastAutoLevel));
  AutoKnobOffset = static_cast<int32_t>(std::clamp<int64_t>(offset, -kOffsetLimit, kOffsetLimit));
}

void ConfigScreen::RestoreDefaults() {
  Engine& e = engine_;
  TUserSettings& s = e.settings;
  auto& sound = s.SoundSettings;
  for (int k = 0; k < 3; ++k) sound[1 + k] = DefaultVolume(e.config, k);
  e.sound.ApplyVolumes();
  // Music is switched on, never off.
  if (sound[11] == 0) {
    sound[11] = 1;
    e.script.sounds.RestartBgm();
  }
  sound[12] = 1;
  s.TextDelayOn = 1;
  s.GraphicsMode = 0;
  s.FullScreenSetting = 0;
  s.StopSkipAtUnread = 1;
  s.BreakOnSelect = 1;
  s.RightClickMode = 0;
  s.WheelMode = 0;
  s.CtrlShiftSwap = 0;
  s.EffectCutOnSkip = 1;
  sound[9] = 1;
  sound[10] = 1;
  for (int i = 13; i <= 17; ++i) sound[i] = 1;
  for (int v = 200; v <= 202; ++v) e.script.vars.V(v) = 0;
  e.script.vars.S(SysVar::LastAutoLevel) = kDefaultAutoLevel;
  SetAutoKnobFromLevel();
}

// ---- Closing ----

void ConfigScreen::CloseConfigScreen() {
  Engine& e = engine_;
  RunState& run = e.run;
  if (!ConfigScreenOpen) return;
  run.inputLock.Lock();
  Slide(kRows - kSlideStep, -kSlideStep);

  e.stage.ScreenImage = ConfigSavedScreen;
  for (Bitmap* p : {&ConfigSavedScreen, &ConfigBasePicture, &ConfigPartsPicture, &VolumeKnobPicture,
                    &AutoKnobPicture})
    *p = Bitmap();
  ConfigScreenOpen = false;
  DraggingKnob = DraggedKnob::None;

  for (const auto& [name, value] : ConfigScreenWrites(e.settings)) WriteSetting(e, name, value);
  SwitchFullScreenIfChanged();

  run.inputLock.Unlock();
  run.LeaveSystemScreen();
  run.UpdateMenuState();
  ConfigOldScreen = Bitmap();
  e.stage.scene.PresentScreenImage();
  e.stage.FollowPointer();
}

// The window follows the screen's choice at once; the desktop gets a moment on each side.
void ConfigScreen::SwitchFullScreenIfChanged() {
  Engine& e = engine_;
  TUserSettings& s = e.settings;
  if (s.FullScreenActive == s.FullScreenSetting) return;
  WriteSetting(e, "SMode", s.FullScreenSetting);
  auto settle = [&e] {
    e.platform.clock.sleep(kFullScreenSettle);
    e.platform.pump.PumpMessages();
  };
  if (s.FullScreenActive) {
    settle();
    e.run.LeaveFullScreen();
  }
  if (s.FullScreenSetting != 0) {
    e.run.EnterFullScreen();
    settle();
  }
}

}  // namespace qrl
