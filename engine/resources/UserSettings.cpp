/*
 * Moves the player's settings between the settings store and the running engine. Reads go through
 * ReadValue, which looks among the values kept this run before it asks the store; writes go
 * through WriteValue, which keeps whatever the store refuses. The start-up readers copy settings
 * into TUserSettings and the script variables, scaling or clamping some on the way. The key, the
 * section and many defaults come from engine.config, so the config must be loaded first.
 */
#include "engine/resources/UserSettings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Texts.h"
#include "engine/resources/GameConfig.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"

namespace qrl {
namespace {

// A value as the run knows it: kept this run, else the store's.
std::optional<std::string> ReadValue(Engine& engine, std::string_view key, std::string_view section,
                                     std::string_view name) {
  // After a refused write the store may still hold the older value, so the kept one has to win.
  if (auto kept = engine.settings.Unsaved.Find(key, section, name)) return kept;
  return engine.platform.store.readString(key, section, name);
}

// The settings of this game: the store under `_config` MAKER_REG and GAME_ID.
struct GameSettings {
  Engine& engine;

  int Int(std::string_view name, int fallback) const { return ReadSetting(engine, name, fallback); }
  std::string Text(std::string_view name, std::string_view fallback) const {
    const TGameConfig& c = engine.config;
    // Only a missing value gives the fallback; an empty string that was found is returned as it
    // is.
    return ReadValue(engine, c.RegistryKeyPath, c.RegistrySection, name)
        .value_or(std::string(fallback));
  }
};

GameSettings Settings(Engine& engine) {
  return {engine};
}

bool WriteValue(Engine& engine, std::string_view key, std::string_view section,
                std::string_view name, std::string_view value) {
  UnsavedSettings& unsaved = engine.settings.Unsaved;
  // The store is tried on each write, even after earlier failures, so it can take values again
  // once it recovers.
  if (engine.platform.store.writeString(key, section, name, value)) {
    // Without this, ReadValue would go on returning the older kept value in place of the one just
    // stored.
    unsaved.Forget(key, section, name);
    return true;
  }
  unsaved.Keep(key, section, name, value);
  // One flag serves all names, so a later failure of a different setting is kept without a
  // message.
  if (unsaved.FirstFailure()) {
    engine.platform.dialogs.message(texts::kSettingsWriteFailed, texts::kErrorCaption,
                                    DialogIcon::Error, DialogButtons::Ok);
  }
  return false;
}

// A stored volume (-3000..0 on the settings scale) times 2.5, truncated toward zero. Computed
// wide and kept to the range the sound device accepts, so no stored value can overflow it.
int32_t ScaleVolume(int stored) {
  // -3000 gives -7500 and -1 gives -2; -5000 gives -12500, which the clamp raises to -10000, and a
  // positive value ends at 0.
  const int64_t scaled = static_cast<int64_t>(stored) * 5 / 2;
  return static_cast<int32_t>(std::clamp<int64_t>(scaled, kMinVolume, kMaxVolume));
}

// A place for the window's edge on the screen: the whole window on it when it fits, else no
// further off than centring it would put it. A stored place may lie anywhere an int reaches.
int OnScreen(int position, int screenSize, int windowSize) {
  // Negative when the window is larger than the screen, hence the min and max that keep the bounds
  // in order for std::clamp. A window of 808 on a screen of 1024 may stand at 0 to 216; on a
  // screen of 800, at -8 to 0.
  const int last = screenSize - windowSize;
  return std::clamp(position, std::min(0, last), std::max(0, last));
}

int ColorByte(int value) {
  return std::clamp(value, 0, 255);
}

// Undoes the octal escapes (\040 for a blank) of a /proc/self/mounts field.
std::string UnescapeMountField(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // A backslash without three octal digits after it is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view digits = field.substr(i + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        // Each digit gives three bits: \040 is 4 << 3, which is 32, the blank.
        out += static_cast<char>(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) |
                                 (digits[2] - '0'));
        // Skips the digits; the loop's own step passes the backslash.
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

bool PathIsUnder(std::string_view path, std::string_view mountPoint) {
  // The root already ends in the separator, so the boundary test below would wrongly refuse
  // "/home".
  if (mountPoint == "/") return !path.empty() && path[0] == '/';
  if (path.substr(0, mountPoint.size()) != mountPoint) return false;
  // The match must end at a separator: "/mnt/cd" holds "/mnt/cd/data" but not "/mnt/cdrom".
  return path.size() == mountPoint.size() || path[mountPoint.size()] == '/';
}

// True when the last byte of `text` is a character of its own, not the second byte of a
// double-byte character (0x5C, the backslash, is a valid second byte in CP932).
bool LastByteIsCharacter(std::string_view text) {
  // Walks from the start, because a byte's role depends on those before it. A lead byte followed
  // by 0x5C takes i from 0 to 2, past the last index 1, so the answer is false. For empty text
  // size() - 1 wraps to the largest size_t, which also gives false.
  size_t i = 0;
  while (i + 1 < text.size()) i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  return i == text.size() - 1;
}

// If the file cannot be opened the text is empty, and FolderIsOnDisc then finds no disc.
std::string ReadMounts() {
  std::ifstream in("/proc/self/mounts");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Compares paths as text only, so a caller must resolve symbolic links first.
bool FolderIsOnDisc(std::string_view folder, std::string_view mountsText) {
  if (folder.empty() || folder[0] != '/') return false;
  size_t bestLength = 0;
  bool bestIsDisc = false;
  std::istringstream lines{std::string(mountsText)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint, type;
    if (!(fields >> device >> mountPoint >> type)) continue;
    // Unescaped only after the line is split, since a blank restored earlier would break the mount
    // point into two fields.
    mountPoint = UnescapeMountField(mountPoint);
    if (!PathIsUnder(folder, mountPoint)) continue;
    // The deepest mount holding the folder decides; of equal ones the later covers the earlier.
    if (mountPoint.size() >= bestLength) {
      bestLength = mountPoint.size();
      // Overwrites the earlier answer: for "/media/cd/x", "/" sets length 1 and no disc, then an
      // iso9660 mount at "/media/cd" sets length 9 and disc.
      bestIsDisc = type == "iso9660" || type == "udf";
    }
  }
  return bestIsDisc;
}

void ReadCdFolderSetting(Engine& engine) {
  ReadCdFolderSetting(engine, ReadMounts());
}

void ReadCdFolderSetting(Engine& engine, std::string_view mountsText) {
  auto& s = engine.settings;
  std::string folder = Settings(engine).Text("CDDir", "NULL");
  // One trailing separator goes; a root folder keeps its only one.
  if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\') &&
      LastByteIsCharacter(folder))
    folder.pop_back();
  // The folder is kept as configured; the resolved path below serves the disc test alone.
  s.CdFolder = folder;
  // Cleared before the early return, so a repeated read cannot leave an old 1 behind.
  s.CdFolderIsDisc = 0;
  if (folder.empty() || folder[0] != '/') return;
  std::error_code error;
  // Follows links, so a link in the home folder that leads to a disc counts as one, and accepts a
  // path whose tail does not exist. On an error the folder is tested unresolved.
  const auto real = std::filesystem::weakly_canonical(folder, error);
  s.CdFolderIsDisc = FolderIsOnDisc(error ? folder : real.string(), mountsText) ? 1 : 0;
}

void ReadUserSettings(Engine& engine) {
  // With the screen unknown, stored window places are taken without clamping.
  ReadUserSettings(engine, ScreenGeometry{});
}

void ReadUserSettings(Engine& engine, const ScreenGeometry& screen) {
  const GameSettings store = Settings(engine);
  const TGameConfig& c = engine.config;
  TUserSettings& s = engine.settings;
  ScriptVariables& vars = engine.script.vars;
  // Indices 0 and 5 to 7 are not filled here and keep what they hold.
  auto& sound = s.SoundSettings;

  const bool screenKnown = screen.screenWidth > 0 && screen.screenHeight > 0;
  // The default centres the window: (1024 - 808) / 2 is 108.
  s.WindowLeft = store.Int("Left", screenKnown ? (screen.screenWidth - screen.windowWidth) / 2 : 0);
  s.WindowTop = store.Int("Top", screenKnown ? (screen.screenHeight - screen.windowHeight) / 2 : 0);
  if (screenKnown) {
    s.WindowLeft = OnScreen(s.WindowLeft, screen.screenWidth, screen.windowWidth);
    s.WindowTop = OnScreen(s.WindowTop, screen.screenHeight, screen.windowHeight);
  }
  sound[11] = store.Int("BGM_ENA", 1);
  sound[12] = store.Int("SE_ENA", 1);
  // Stored the other way round: 0 or no value turns TextDelayOn on.
  s.TextDelayOn = store.Int("Delay", 0) == 0 ? 1 : 0;
  s.GraphicsMode = store.Int("GMode", 0);
  s.FullScreenSetting = store.Int("SMode", 0);
  // EnterFullScreen returns at once while this is set, so it must start at 0 whatever the stored
  // mode.
  s.FullScreenActive = 0;
  // A screen too small for the 800 x 600 window starts in full screen.
  if (s.FullScreenSetting == 0 && screenKnown && screen.screenWidth <= 600) s.FullScreenSetting = 2;
  s.ClearCount = store.Int("Clear", 0);
  s.StopSkipAtUnread = store.Int("Seen", 1) != 0;
  s.BreakOnSelect = store.Int("BreakonSelect", 1) != 0;
  s.MemorySaveMode = store.Int("MemorySaveMode", 0) != 0;
  s.MessageFontName = store.Text("FontName", c.FontName);
  sound[8] = store.Int("DirectSoundGlobal", 0);
  s.AnimQuality = store.Int("AnimQuality", 0) != 0;
  s.RightClickMode = store.Int("RC_MODE", 0);
  s.WheelMode = store.Int("WHEEL_MODE", 0);
  s.CtrlShiftSwap = store.Int("CS_SWAP", 0);
  s.EffectCutOnSkip = store.Int("EFX_CUT", 1);
  s.UseConfigDialog = store.Int("CONFIG_MODE", 0);
  vars.S(SysVar::DatePanel) = store.Int("DatePanel", 1);
  vars.S(SysVar::TxwStyle) = store.Int("TXWStyle", 1);
  s.VoiceThrough = store.Int("CV_THROUGH", 0) != 0;
  sound[9] = store.Int("CV1", 1);
  sound[10] = store.Int("CV2", 1);
  // Shared by the numbered names below; a new one must fit in 15 characters, or snprintf cuts it
  // short.
  char name[16];
  for (int i = 0; i < 5; ++i) {
    std::snprintf(name, sizeof name, "SE%d", i);
    sound[13 + i] = store.Int(name, 1);
  }
  for (int i = 0; i < 5; ++i) {
    std::snprintf(name, sizeof name, "SE_LVL%d", i);
    sound[18 + i] = store.Int(name, 0);
  }
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, "Vol%d", i + 1);
    // Names count from 1 and i from 0: "Vol1" goes to sound[1]. The config's default is scaled
    // just like a stored value.
    sound[1 + i] = ScaleVolume(store.Int(name, c.layout(lv::VOLUME1 + i)));
  }
  s.FontAntialias = store.Int("FONTAA", 0);
  s.FontSizeSetting =
      std::clamp(store.Int("FONTSIZE", c.layout(lv::FONT_SIZE)), kMinFontSize, kMaxFontSize);
  s.FontBold = store.Int("FONTBold", 0);
  static constexpr const char* kPlayerNameValues[3] = {"PlayerName", "PlayerName2", "PlayerName3"};
  bool namesChanged = false;
  for (int i = 0; i < 3; ++i) {
    s.PlayerNames[i] = store.Text(kPlayerNameValues[i], c.DefaultPlayerNames[i]);
    // Compares the text, so a stored name equal to its default does not count as changed.
    namesChanged = namesChanged || s.PlayerNames[i] != c.DefaultPlayerNames[i];
  }
  vars.S(SysVar::PlayerNamesChanged) = namesChanged ? 1 : 0;
  // A slot number outside the save slots is no slot: it falls back to the default.
  s.LastSaveSlot = store.Int("LastSaveSlot", 0);
  if (s.LastSaveSlot < 0 || s.LastSaveSlot > kMaxSaveSlot) s.LastSaveSlot = 0;
  for (int i = 0; i < 10; ++i) {
    std::snprintf(name, sizeof name, "GV%02d", i);
    vars.G(i) = store.Int(name, 0);
  }
  s.TextBackColor.r = ColorByte(store.Int("TXBG_R", c.layout(lv::TXW_COLOR_R)));
  s.TextBackColor.g = ColorByte(store.Int("TXBG_G", c.layout(lv::TXW_COLOR_G)));
  s.TextBackColor.b = ColorByte(store.Int("TXBG_B", c.layout(lv::TXW_COLOR_B)));
  s.TextBackColor.a = ColorByte(store.Int("TXBG_A", c.layout(lv::TXW_ALPHA)));
  s.NovelBackAlpha = ColorByte(store.Int("TXBG_A2", c.layout(lv::TXW_ALPHA2)));
}

// Uses the store's own name comparison, so a kept value and a stored one match under the same
// spellings.
bool UnsavedSettings::Value::Names(std::string_view k, std::string_view s,
                                   std::string_view n) const {
  return SettingsStore::SameName(key, k) && SettingsStore::SameName(section, s) &&
         SettingsStore::SameName(name, n);
}

std::optional<std::string> UnsavedSettings::Find(std::string_view key, std::string_view section,
                                                 std::string_view name) const {
  for (const Value& v : values_)
    if (v.Names(key, section, name)) return v.value;
  return std::nullopt;
}

void UnsavedSettings::Keep(std::string_view key, std::string_view section, std::string_view name,
                           std::string_view value) {
  // Leaves at most one entry per name; otherwise Find would return the oldest. The arguments must
  // not view strings inside values_, as erasing moves or destroys them.
  Forget(key, section, name);
  values_.push_back(
      {std::string(key), std::string(section), std::string(name), std::string(value)});
}

void UnsavedSettings::Forget(std::string_view key, std::string_view section,
                             std::string_view name) {
  std::erase_if(values_, [&](const Value& v) { return v.Names(key, section, name); });
}

// Asking uses up the answer, so call it only where the player is then told.
bool UnsavedSettings::FirstFailure() {
  const bool first = !told_;
  told_ = true;
  return first;
}

// The matching TUserSettings field is not changed here; callers set it themselves, as
// ForceWindowed does before writing "SMode".
bool WriteSetting(Engine& engine, std::string_view name, int value) {
  return WriteSettingText(engine, name, std::to_string(value));
}

bool WriteSettingText(Engine& engine, std::string_view name, std::string_view value) {
  const TGameConfig& c = engine.config;
  return WriteValue(engine, c.RegistryKeyPath, c.RegistrySection, name, value);
}

bool WriteSettingAt(Engine& engine, std::string_view key, std::string_view section,
                    std::string_view name, int value) {
  return WriteValue(engine, key, section, name, std::to_string(value));
}

int ReadSetting(Engine& engine, std::string_view name, int fallback) {
  const TGameConfig& c = engine.config;
  return ReadSettingAt(engine, c.RegistryKeyPath, c.RegistrySection, name, fallback);
}

// Returns the number without the start-up scaling or clamping: a "Vol1" of -3000 comes back as
// -3000, while SoundSettings holds -7500.
int ReadSettingAt(Engine& engine, std::string_view key, std::string_view section,
                  std::string_view name, int fallback) {
  const std::optional<std::string> value = ReadValue(engine, key, section, name);
  return value ? SettingsStore::ParseInt(*value, fallback) : fallback;
}

}  // namespace qrl
