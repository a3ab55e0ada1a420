#pragma once
// The in-game configuration screen: the settings drawn from the game's own pictures and
// regions (_config CFG_*), sliding down over the game; and OpenConfig's choice between it and
// the settings dialog.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/Modes.h"
#include "platform/Bitmap.h"

namespace qrl {

class Engine;
struct TUserSettings;

// The regions of the screen, as the hit test gives them. The volume bars are 11..14, the
// right-click cells 20..24, the effect classes 25..29, the sound switches 30..33 and the
// game-option selectors 34..42 (three cells of V200, then V201, then V202).
namespace cfg {
inline constexpr int kNone = 0, kWindowed = 1, kFullScreen = 2, kGraphicsNormal = 3,
                     kGraphicsFast = 4, kTextNormal = 5, kTextFast = 6, kStopAtUnread = 7,
                     kNoStop = 8, kDetail = 9, kClose = 10, kVolumeBar1 = 11, kVoiceTest = 15,
                     kDefaultVolumes = 16, kWheelScene = 17, kWheelLog = 18, kAutoBar = 19,
                     kRightClick0 = 20, kEffectClass0 = 25, kMusicSwitch = 30, kVoice1Switch = 31,
                     kEffectsSwitch = 32, kVoice2Switch = 33, kSelector0 = 34, kAllDefaults = 43,
                     kVoice1 = 44, kVoice2 = 45;
}  // namespace cfg

enum class DraggedKnob : int32_t { None = 0, Volume1, Volume2, Volume3, Volume4, Auto };

// The first region (in the screen's fixed order) holding the point, or cfg::kNone.
int ConfigHitTest(const TConfigScreenLayout& layout, int x, int y);
// Whether the close button lies at least partly on the screen, where a click can reach it.
[[nodiscard]] bool CloseButtonOnScreen(const TConfigScreenLayout& layout);

// The layout as the screen uses it: coordinates kept to a range where no sum or product can
// overflow, and the auto-speed bar dropped when its arithmetic would divide by zero (fewer
// than two levels, or fewer pixels than levels).
TConfigScreenLayout UsableConfigLayout(const TConfigScreenLayout& layout, int32_t spdMax);

// One frame of the slide: the settings screen squeezed into the first h rows of `frame`, the
// game screen squeezed into the rest. All three pictures are 800x600.
void BuildConfigSlideFrame(Bitmap& frame, const Bitmap& settingsScreen, const Bitmap& gameScreen,
                           int h);

// What the screen writes to the settings store as it closes, in order.
std::vector<std::pair<std::string_view, int>> ConfigScreenWrites(const TUserSettings& s);

class ConfigScreen {
 public:
  explicit ConfigScreen(Engine& engine);

  // The settings, by the dialog or the screen; the game is paused while they show.
  void OpenConfig();
  void EnterConfigScreen();
  void ComposeConfigScreen();
  void CloseConfigScreen();

  bool ConfigScreenOpen = false;
  // The pointer, while the screen is open; any button acts.
  void ConfigMouseMove(int x, int y);
  void ConfigMouseDown(MouseButton button, int x, int y);
  void ConfigMouseUp(int x, int y);

  // A volume (-3000..0) for a pointer at x over bar k (0..3); the pointer is the knob's centre.
  int SliderPosToVolume(int k, int x) const;

  int32_t KnobWidth = 0;
  // Kept between openings: a press before the pointer moves acts on the last region hovered.
  int HoveredConfigCode = cfg::kNone;
  DraggedKnob DraggingKnob = DraggedKnob::None;
  int32_t AutoKnobOffset = 0;
  int32_t LastSliderValue = 0;

 private:
  void PressRegion(int code, int x);
  void StartVolumeDrag(int bar, int x);
  void DragAutoKnob(int x);
  void RestoreDefaults();
  void SetAutoKnobFromLevel();
  void ShowSettingsDialog();
  void Slide(int from, int step);
  void PresentSlideFrame(int h);
  void SwitchFullScreenIfChanged();
  void HighlightButton(int code, bool on);
  [[nodiscard]] bool VolumeBarUsable() const;

  Engine& engine_;
  TConfigScreenLayout layout_;  // the usable form of the game's layout, taken as the screen opens
  Bitmap ConfigBasePicture, ConfigPartsPicture, VolumeKnobPicture, AutoKnobPicture;
  Bitmap ConfigSavedScreen, ConfigOldScreen;
};

}  // namespace qrl
