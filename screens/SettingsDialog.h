#pragma once
// The settings dialog's rules, apart from its window: where each control takes its value from
// when the dialog is shown, and what a change of it writes to the settings store and to memory.
#include <string>
#include <string_view>
#include <vector>

#include "platform/FontList.h"

namespace qrl {

class Engine;

// The dialog's valued controls, in the order the dialog fills them.
enum class SettingControl {
  GraphicsMode,   // "GMode": 0 normal, 1 fast
  TextSpeed,      // "Delay": 0 normal, 1 fast
  ScreenMode,     // "SMode": 0 window, 1 full screen
  FontAntialias,  // "FONTAA"
  FontSize,       // "FONTSIZE", 18..23
  StopAtUnread,   // "Seen"
  BreakOnSelect,  // "BreakonSelect"
  Voice1,         // "CV1"
  Voice2,         // "CV2"
  MusicOn,        // "BGM_ENA"
  EffectsOn,      // "SE_ENA"
  FontBold,       // "FONTBOLD"
  MemorySave,     // "MemorySaveMode"
  VoiceThrough,   // "CV_THROUGH"
  EffectCut,      // "EFX_CUT"
  UseDialog,      // "CONFIG_MODE"
  MasterVolume,   // memory only, -3000..0
  Volume1,        // "Vol1", -3000..0
  Volume2,        // "Vol2"
  Volume3,        // "Vol3"
  RightClick,     // "RC_MODE", items 0..3
  Wheel,          // "WHEEL_MODE"
  CtrlShift,      // "CS_SWAP"
  EffectClass0,   // "SE0".."SE4"
  EffectClass1,
  EffectClass2,
  EffectClass3,
  EffectClass4,
  GameOption6,  // G6..G8
  GameOption7,
  GameOption8,
  BackRed,  // -TextBackColor, -255..0
  BackGreen,
  BackBlue,
  BackAlpha,
  NovelAlpha,  // -NovelBackAlpha
  Count
};

// The three radio groups whose changes write the store even before the dialog is armed.
[[nodiscard]] bool SettingWritesUnarmed(SettingControl control);

// The value a control shows: from the settings store with the memory setting as default, or
// from memory alone.
int SettingControlValue(Engine& engine, SettingControl control);

// A control's change: the store value and the memory setting, with the side effects (volumes,
// music, font refresh, redraw of the message window).
void SettingControlChanged(Engine& engine, SettingControl control, int value);

// The font list, from the families that can draw Japanese: the names they show (CP932), only
// those with a byte of 0x80 or above (names in Japanese), without vertical-writing variants
// ("@") and names with no CP932 form; `selected` is the entry whose family answers to
// `current` (-1 when none does).
struct FontList {
  std::vector<std::string> names;
  int selected = -1;
};
FontList MakeFontList(const std::vector<FontFamily>& families, std::string_view current);
void MessageFontChanged(Engine& engine, std::string_view name);

// "Default" of the text sheet: the window colour and its alpha back to the game's defaults.
void DefaultTextBackColor(Engine& engine);

// "Voice": the sample voice.
void PlaySampleVoice(Engine& engine);

}  // namespace qrl
