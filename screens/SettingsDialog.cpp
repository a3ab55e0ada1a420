/*
 * Carries values between the controls of the settings dialog and the game's settings. A control is
 * named by a SettingControl, which leads to a name in the settings store, to a field in memory, or
 * to both. SettingControlValue turns these into a control position, and SettingControlChanged
 * takes a new position back, updates memory and store and sets off what depends on it, such as
 * volumes, music or glyphs. Changes to the font or the text background only raise
 * FontRedrawPending here; the redraw itself happens elsewhere. The remaining functions fill the
 * font list, take the chosen font, restore the background colour and play a sample voice.
 */
#include "screens/SettingsDialog.h"

#include <algorithm>
#include <cstdint>

#include "engine/Engine.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "platform/TextCodec.h"
#include "screens/Screens.h"
#include "stage/Glyphs.h"
#include "stage/sound/Sound.h"

namespace qrl {
namespace {

using C = SettingControl;

constexpr int kMinDialogFontSize = 18, kMaxDialogFontSize = 23;

// The store value each control reads and writes; nullptr for those kept in memory only.
// "FONTBOLD" is read and "FONTBold" written: the store compares names without case.
const char* ValueName(C control) {
  // Indexed by the enum value, so the names must stand in the order of SettingControl.
  static constexpr const char* kNames[] = {"GMode",
                                           "Delay",
                                           "SMode",
                                           "FONTAA",
                                           "FONTSIZE",
                                           "Seen",
                                           "BreakonSelect",
                                           "CV1",
                                           "CV2",
                                           "BGM_ENA",
                                           "SE_ENA",
                                           "FONTBold",
                                           "MemorySaveMode",
                                           "CV_THROUGH",
                                           "EFX_CUT",
                                           "CONFIG_MODE",
                                           nullptr,
                                           "Vol1",
                                           "Vol2",
                                           "Vol3",
                                           "RC_MODE",
                                           "WHEEL_MODE",
                                           "CS_SWAP",
                                           "SE0",
                                           "SE1",
                                           "SE2",
                                           "SE3",
                                           "SE4",
                                           "GV06",
                                           "GV07",
                                           "GV08",
                                           "TXBG_R",
                                           "TXBG_G",
                                           "TXBG_B",
                                           "TXBG_A",
                                           "TXBG_A2"};
  // Catches a missing or extra name, but not two names in the wrong order.
  static_assert(std::size(kNames) == static_cast<size_t>(C::Count));
  return kNames[static_cast<size_t>(control)];
}

// Counts from the first control of a group, which works only while the group's enumerators stay
// consecutive.
int Offset(C control, C first) {
  return static_cast<int>(control) - static_cast<int>(first);
}

// The memory setting behind a control that has one of its own.
int32_t* MemorySetting(Engine& engine, C control) {
  // The pointer leads straight into engine.settings, so writing through it changes the live
  // setting. Controls that the callers handle in their own switch give nullptr.
  TUserSettings& s = engine.settings;
  auto& sound = s.SoundSettings;
  switch (control) {
    case C::FontAntialias:
      return &s.FontAntialias;
    case C::FontSize:
      return &s.FontSizeSetting;
    case C::StopAtUnread:
      return &s.StopSkipAtUnread;
    case C::BreakOnSelect:
      return &s.BreakOnSelect;
    case C::Voice1:
      return &sound[9];
    case C::Voice2:
      return &sound[10];
    case C::MusicOn:
      return &sound[11];
    case C::EffectsOn:
      return &sound[12];
    case C::FontBold:
      return &s.FontBold;
    case C::MemorySave:
      return &s.MemorySaveMode;
    case C::VoiceThrough:
      return &s.VoiceThrough;
    case C::EffectCut:
      return &s.EffectCutOnSkip;
    case C::UseDialog:
      return &s.UseConfigDialog;
    case C::RightClick:
      return &s.RightClickMode;
    case C::Wheel:
      return &s.WheelMode;
    case C::CtrlShift:
      return &s.CtrlShiftSwap;
    case C::EffectClass0:
    case C::EffectClass1:
    case C::EffectClass2:
    case C::EffectClass3:
    case C::EffectClass4:
      // EffectClass0 to EffectClass4 map to sound settings 13 to 17.
      return &sound[13 + Offset(control, C::EffectClass0)];
    case C::BackRed:
      return &s.TextBackColor.r;
    case C::BackGreen:
      return &s.TextBackColor.g;
    case C::BackBlue:
      return &s.TextBackColor.b;
    case C::BackAlpha:
      return &s.TextBackColor.a;
    case C::NovelAlpha:
      return &s.NovelBackAlpha;
    default:
      return nullptr;
  }
}

bool IsFontControl(C control) {
  return control == C::FontAntialias || control == C::FontSize || control == C::FontBold;
}

// A range test: the enumerators from BackRed to NovelAlpha must stay together, with no other
// control between them.
bool IsColorControl(C control) {
  return control >= C::BackRed && control <= C::NovelAlpha;
}

// A track bar's volume (-3000..0) on the sound engine's scale, truncated toward zero.
int32_t ToSoundVolume(int position) {
  // -3000 becomes -7500, and -1 becomes -2, since -2.5 loses its fraction. The product is taken in
  // 64 bits so it cannot overflow.
  return static_cast<int32_t>(static_cast<int64_t>(position) * 5 / 2);
}
// The way back truncates too, so small steps can be lost: position -1 gives volume -2, which reads
// back as 0.
int FromSoundVolume(int32_t volume) {
  return static_cast<int>(static_cast<int64_t>(volume) * 2 / 5);
}

// The cached glyphs must go before the redraw, or text would be drawn again in the old look.
void FontRefresh(Engine& engine) {
  ResetGlyphCache(engine);
  engine.screens.FontRedrawPending = true;
}

}  // namespace

// True for the three controls whose change SettingControlChanged only writes to the store, without
// touching memory or anything that runs.
bool SettingWritesUnarmed(SettingControl control) {
  return control == C::GraphicsMode || control == C::TextSpeed || control == C::ScreenMode;
}

// Finds the position a control should show. For most settings the stored value wins and the one in
// memory is the fallback; the master volume, the game options and the colours come from memory
// alone.
int SettingControlValue(Engine& engine, SettingControl control) {
  auto& sound = engine.settings.SoundSettings;
  auto& vars = engine.script.vars;
  switch (control) {
    case C::GraphicsMode:
    case C::TextSpeed:
    case C::ScreenMode:
      return ReadSetting(engine, ValueName(control), 0);
    case C::MasterVolume:
      return FromSoundVolume(sound[0]);
    case C::Volume1:
    case C::Volume2:
    case C::Volume3: {
      const int n = 1 + Offset(control, C::Volume1);
      // The store holds the bar position itself, so only the fallback from memory needs converting
      // from the sound scale.
      return ReadSetting(engine, ValueName(control), FromSoundVolume(sound[n]));
    }
    case C::GameOption6:
    case C::GameOption7:
    case C::GameOption8:
      return vars.G(6 + Offset(control, C::GameOption6));
    default:
      break;
  }
  int32_t* memory = MemorySetting(engine, control);
  if (!memory) return 0;
  // Mirrors the sign change made when a colour bar moves: a red of 200 puts the bar at -200.
  if (IsColorControl(control)) return -*memory;
  const int value = ReadSetting(engine, ValueName(control), *memory);
  // A stored size outside the dialog's range is shown as the nearest one it offers, so 30 shows as
  // 23.
  if (control == C::FontSize) return std::clamp(value, kMinDialogFontSize, kMaxDialogFontSize);
  return value;
}

// Takes a new control position. Controls with special handling return from the switch; the rest
// share the path below it: adjust the value, set memory, write the store, then start the effects
// that need the new value.
void SettingControlChanged(Engine& engine, SettingControl control, int value) {
  auto& sound = engine.settings.SoundSettings;
  const char* name = ValueName(control);
  switch (control) {
    case C::GraphicsMode:
    case C::TextSpeed:
    case C::ScreenMode:
      // Graphics and screen mode take effect at the next start; the text speed when the
      // dialog closes.
      WriteSetting(engine, name, value);
      return;
    case C::MasterVolume:
      // The master volume goes to memory only; nothing is written to the store here.
      sound[0] = ToSoundVolume(value);
      engine.sound.ApplyVolumes();
      return;
    case C::Volume1:
    case C::Volume2:
    case C::Volume3:
      // The raw position is stored and the converted volume kept in memory, so the bar reads back
      // exactly where it was left.
      WriteSetting(engine, name, value);
      sound[1 + Offset(control, C::Volume1)] = ToSoundVolume(value);
      engine.sound.ApplyVolumes();
      return;
    case C::GameOption6:
    case C::GameOption7:
    case C::GameOption8: {
      const int n = Offset(control, C::GameOption6);
      engine.script.vars.G(6 + n) = value;
      WriteSetting(engine, name, value);
      // The option is mirrored in a second script variable: GameOption7 sets both G(7) and V(201).
      engine.script.vars.V(200 + n) = value;
      return;
    }
    default:
      break;
  }
  int32_t* memory = MemorySetting(engine, control);
  if (!memory) return;
  // Limited before both writes, so that memory and store hold the same size.
  if (control == C::FontSize) value = std::clamp(value, kMinDialogFontSize, kMaxDialogFontSize);
  // The colour bars run from -255 to 0 so that the stronger colour sits to the right.
  if (IsColorControl(control)) value = -value;
  *memory = value;
  // By now a colour has its sign turned, so the store gets 0..255 and not the bar position.
  WriteSetting(engine, name, value);
  if (control == C::MusicOn) engine.script.sounds.RestartBgm();
  if (IsFontControl(control)) FontRefresh(engine);
  // A new background colour or alpha leaves the glyph cache alone; the redraw is enough.
  if (IsColorControl(control)) engine.screens.FontRedrawPending = true;
}

// Builds the list of fonts to offer, with names in code page 932 as the message font is stored.
// The order of the families is kept, and list.selected keeps its initial value when no listed
// family matches the current font.
FontList MakeFontList(const std::vector<FontFamily>& families, std::string_view current) {
  FontList list;
  const std::string currentUtf8 = Cp932ToUtf8(current);
  for (const FontFamily& family : families) {
    // On Windows a leading "@" marks the variant of a font for vertical writing.
    if (family.name.empty() || family.name[0] == '@') continue;
    std::string name = Utf8ToCp932(family.name);
    // Converting there and back shows whether the name survives code page 932; a name with
    // characters outside it comes back changed and is left out.
    if (Cp932ToUtf8(name) != family.name) continue;  // could not be stored as the message font
    // Only Japanese names: at least one byte of 0x80 or above.
    if (std::none_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; })) continue;
    // A family can be known by several names, so the current font is looked for among all of them
    // and not just the one listed.
    const bool chosen =
        std::find(family.names.begin(), family.names.end(), currentUtf8) != family.names.end();
    // Taken before the push, the list's size is the index this name is about to get; families
    // skipped above do not count.
    if (chosen || family.name == currentUtf8) list.selected = static_cast<int>(list.names.size());
    list.names.push_back(std::move(name));
  }
  return list;
}

// Memory and store take the name as given, in the encoding MakeFontList returns. The refresh comes
// last, when the new name is already set.
void MessageFontChanged(Engine& engine, std::string_view name) {
  engine.settings.MessageFontName = std::string(name);
  WriteSettingText(engine, "FontName", name);
  FontRefresh(engine);
}

// Puts the text background back to the colour and alpha of the game's configuration, in memory and
// store alike. The separate NovelBackAlpha stays as it is.
void DefaultTextBackColor(Engine& engine) {
  const TGameConfig& c = engine.config;
  auto& color = engine.settings.TextBackColor;
  // Layout values are limited to 0..255, the range the colour bars can show once their sign is
  // turned.
  color.r = std::clamp(c.layout(lv::TXW_COLOR_R), 0, 255);
  color.g = std::clamp(c.layout(lv::TXW_COLOR_G), 0, 255);
  color.b = std::clamp(c.layout(lv::TXW_COLOR_B), 0, 255);
  color.a = std::clamp(c.layout(lv::TXW_ALPHA), 0, 255);
  WriteSetting(engine, "TXBG_R", color.r);
  WriteSetting(engine, "TXBG_G", color.g);
  WriteSetting(engine, "TXBG_B", color.b);
  WriteSetting(engine, "TXBG_A", color.a);
  engine.screens.FontRedrawPending = true;
}

void PlaySampleVoice(Engine& engine) {
  engine.sound.PlayVoiceOrSe("SAMPLECV");
}

}  // namespace qrl
